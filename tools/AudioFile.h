#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

// The sample rates the tool renders at, for the demo and for files alike.
inline constexpr double minRenderRate = 8000.0, maxRenderRate = 384000.0;

// The file formats grish-render reads and writes. WAV and AIFF go through the
// framework's own reader and writer everywhere, so their samples are those of
// the tool's earlier versions to the bit; the others go through libsndfile,
// which only the Linux build has (GRISH_HAVE_SNDFILE).
enum class AudioFileFormat
{
    wav,
    rf64,
    aiff,
    flac,
    ogg,
    opus,
    mp3
};

// "wav", "flac", "aif", ... (an extension or a --format name, any case).
std::optional<AudioFileFormat> audioFormatFromName (const juce::String& name);
juce::String audioFormatName (AudioFileFormat format);      // "FLAC"
juce::String audioFormatExtension (AudioFileFormat format); // "flac"
bool audioFormatAvailable (AudioFileFormat format);         // in this build
bool audioFormatIsLossy (AudioFileFormat format);
// The formats of this build, for --help and for errors: "WAV, RF64, AIFF, ...".
juce::String availableAudioFormats();

// What the library carries along from the input to the output.
struct AudioMetadata
{
    struct Text
    {
        int kind; // AudioMetadata::title, ...
        juce::String value;
    };
    enum TextKind
    {
        title,
        artist,
        comment,
        date,
        album,
        genre,
        copyright
    };
    struct Loop
    {
        enum Mode
        {
            forward,
            backward,
            alternating
        } mode = forward;
        juce::uint32 start = 0, end = 0; // end: one past the loop's last sample
    };
    struct Cue
    {
        juce::int32 id = 0;
        juce::uint32 position = 0; // in samples from the start
        juce::String label;
    };
    std::vector<Text> texts;
    std::vector<Loop> loops;
    std::vector<Cue> cues;
    std::optional<juce::int64> timeReference; // broadcast time reference, samples since midnight

    juce::String text (int kind) const;
};

// A decoded input file.
struct AudioFileContents
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    AudioFileFormat format = AudioFileFormat::wav;
    int bits = 0;              // 8 … 32 for PCM, 32 or 64 for float, 0 for lossy
    bool floatSamples = false; // the file held floating-point samples
    AudioMetadata metadata;
};

// Reads a mono or stereo file at 8 to 384 kHz; fails with a message naming
// what is supported.
bool readAudioFile (const juce::File& file, AudioFileContents& contents, juce::String& error);

// How a file is written: 16 or 24-bit integers or 32-bit floats (lossy
// formats take floats and ignore the depth).
struct AudioEncoding
{
    AudioFileFormat format = AudioFileFormat::wav;
    int bits = 24;
    double rate = 48000.0;
    int channels = 2;
};

// Empty when the format can hold such a file, else why not and what it can.
juce::String checkEncoding (const AudioEncoding& encoding);

// True for outputs whose samples are clamped at full scale (integer PCM).
bool encodingClips (const AudioEncoding& encoding);

// The whole file in memory, as it will be written. The samples of integer
// outputs are rounded and clamped by the framework's writer, as the tool has
// always done, also where libsndfile writes the container.
bool encodeAudio (const juce::AudioBuffer<float>& audio, const AudioEncoding& encoding, const AudioMetadata& metadata,
                  juce::MemoryBlock& bytes, juce::String& error);
