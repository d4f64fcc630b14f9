// The render tool's file layer: WAV and AIFF bytes exactly as the
// framework's writers make them, FLAC holding the same integers, metadata
// carried across formats, and the formats' limits.
#include "tools/AudioFile.h"
#include "tools/Loudness.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace
{
// Values where rounding and clamping differ between libraries: past full
// scale both ways, exactly full scale, halfway between steps of 16 and 24
// bits, the smallest steps, and a stretch of ordinary noise.
juce::AudioBuffer<float> awkwardSamples (int channels)
{
    const float edges[] = { 1.2f,         -1.3f,         1.0f,         -1.0f,          0.99999994f,     -0.99999994f,
                            0.5f / 32767, -0.5f / 32767, 1.5f / 32767, 0.5f / 8388607, -1.5f / 8388607, 0.0f,
                            1.0e-9f,      -0.0f,         0.25f,        -0.7071f };
    const int count = static_cast<int> (std::size (edges));
    juce::AudioBuffer<float> audio (channels, count + 2000);
    // The fixed seed makes each call with the same channel count return the same samples.
    juce::Random random (7);
    for (int ch = 0; ch < channels; ++ch)
    {
        // The second channel runs the list backwards with the sign turned, so it starts at 0.7071
        // where the first starts at 1.2. Swapped or doubled channels would show in a comparison.
        for (int i = 0; i < count; ++i)
            audio.setSample (ch, i, ch == 0 ? edges[i] : -edges[count - 1 - i]);
        // Noise from -1.1 to 1.1, so some of it can pass full scale as well.
        for (int i = count; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, random.nextFloat() * 2.2f - 1.1f);
    }
    return audio;
}

// What the tool's earlier versions did: the framework's writer on a file.
juce::MemoryBlock frameworkFile (juce::AudioFormat& format, const juce::AudioBuffer<float>& audio, double rate,
                                 int bits)
{
    juce::TemporaryFile temporary;
    {
        // The inner block ends the writer before the file is read back: its destructor completes
        // the header and closes the stream.
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            stream.get(), rate, static_cast<unsigned int> (audio.getNumChannels()), bits, {}, 0));
        EXPECT_NE (writer, nullptr);
        if (writer == nullptr)
            return {};
        // The writer owns the stream once it exists, so the smart pointer lets go to avoid a
        // second delete. When no writer could be made, the stream is still held here and is freed
        // on return.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    juce::MemoryBlock bytes;
    temporary.getFile().loadFileAsData (bytes);
    return bytes;
}

// Reads the samples, interleaved, as 32-bit integers. libsndfile puts narrower samples in the top
// bits, so a 16-bit value comes back times 65536 and a 24-bit value times 256. A file that does
// not open gives an empty list.
std::vector<int> integersOf (const juce::File& file)
{
    SF_INFO info{};
    SNDFILE* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    EXPECT_NE (handle, nullptr) << file.getFullPathName();
    if (handle == nullptr)
        return {};
    std::vector<int> samples (static_cast<size_t> (info.frames * info.channels));
    sf_readf_int (handle, samples.data(), info.frames);
    sf_close (handle);
    return samples;
}

// The caller has to delete the file; the extension includes its dot.
juce::File saved (const juce::MemoryBlock& bytes, const juce::String& extension)
{
    auto file = juce::File::createTempFile (extension);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace

TEST (RenderFiles, WavAndAiffAreTheFrameworkWritersBytes)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    struct Case
    {
        AudioFileFormat format;
        juce::AudioFormat* framework;
        int bits, channels;
        double rate;
    };
    // The 32-bit WAV case is the one where JUCE's writer stores floats, so values past full scale
    // stay as they are instead of being clamped.
    for (const auto& c :
         { Case{ AudioFileFormat::wav, &wav, 16, 2, 44100 }, Case{ AudioFileFormat::wav, &wav, 24, 2, 48000 },
           Case{ AudioFileFormat::wav, &wav, 32, 2, 96000 }, Case{ AudioFileFormat::wav, &wav, 24, 1, 22050 },
           Case{ AudioFileFormat::aiff, &aiff, 16, 2, 44100 }, Case{ AudioFileFormat::aiff, &aiff, 24, 1, 48000 } })
    {
        SCOPED_TRACE (audioFormatName (c.format) + " " + juce::String (c.bits) + "-bit, " + juce::String (c.channels) +
                      " ch");
        const auto audio = awkwardSamples (c.channels);
        juce::MemoryBlock ours;
        juce::String error;
        ASSERT_TRUE (encodeAudio (audio, { c.format, c.bits, c.rate, c.channels }, {}, ours, error)) << error;
        const auto reference = frameworkFile (*c.framework, audio, c.rate, c.bits);
        // A reference that could not be written is empty; the smallest real one has 2016 frames of
        // 3 bytes, so 1000 is far below it.
        EXPECT_GT (reference.getSize(), 1000u);
        EXPECT_TRUE (ours == reference);
    }
}

TEST (RenderFiles, FlacHoldsTheSameIntegersAsWav)
{
    // libsndfile's own float conversion would wrap 1.2 and round -1.3 to
    // another integer; the tool hands it the framework's integers.
    const auto audio = awkwardSamples (2);
    for (int bits : { 16, 24 })
    {
        SCOPED_TRACE (bits);
        juce::MemoryBlock wavBytes, flacBytes;
        juce::String error;
        ASSERT_TRUE (encodeAudio (audio, { AudioFileFormat::wav, bits, 48000, 2 }, {}, wavBytes, error)) << error;
        ASSERT_TRUE (encodeAudio (audio, { AudioFileFormat::flac, bits, 48000, 2 }, {}, flacBytes, error)) << error;
        const auto wavFile = saved (wavBytes, ".wav"), flacFile = saved (flacBytes, ".flac");
        const auto fromWav = integersOf (wavFile);
        // Two files that both failed to open would give equal, empty lists, so the length is
        // checked too.
        EXPECT_EQ (fromWav.size(), static_cast<size_t> (audio.getNumSamples() * 2));
        EXPECT_EQ (fromWav, integersOf (flacFile));
        // Full scale exactly where the framework's writer puts it.
        EXPECT_EQ (fromWav[0], bits == 16 ? 32767 * 65536 : 8388607 * 256); // 1.2
        // Samples are interleaved, so index 2 is the first channel's second frame. The lowest
        // value is the same at both depths: -32768 * 65536 and -8388608 * 256 are both -2^31.
        EXPECT_EQ (fromWav[2], std::numeric_limits<int>::min());            // -1.3
        wavFile.deleteFile();
        flacFile.deleteFile();
    }
}

TEST (RenderFiles, MetadataTravelsBetweenFormats)
{
    AudioMetadata metadata;
    metadata.texts = { { AudioMetadata::title, "Kick 04" },
                       { AudioMetadata::artist, "Tolvane" },
                       { AudioMetadata::comment, "dusty" } };
    metadata.loops = { { AudioMetadata::Loop::forward, 100, 1900 } };
    metadata.cues = { { 1, 250, {} }, { 2, 1200, {} } };
    // Counted in samples: 48000 * 3600, one hour at this rate.
    metadata.timeReference = 172800000;
    const auto audio = awkwardSamples (2);
    for (auto format : { AudioFileFormat::wav, AudioFileFormat::flac, AudioFileFormat::rf64 })
    {
        SCOPED_TRACE (audioFormatName (format));
        juce::MemoryBlock bytes;
        juce::String error;
        ASSERT_TRUE (encodeAudio (audio, { format, 24, 48000, 2 }, metadata, bytes, error)) << error;
        const auto file = saved (bytes, "." + audioFormatExtension (format));
        AudioFileContents back;
        ASSERT_TRUE (readAudioFile (file, back, error)) << error;
        // RF64 has to come back as RF64, not as plain WAV.
        EXPECT_EQ (back.format, format);
        EXPECT_EQ (back.metadata.text (AudioMetadata::title), "Kick 04");
        EXPECT_EQ (back.metadata.text (AudioMetadata::artist), "Tolvane");
        EXPECT_EQ (back.metadata.text (AudioMetadata::comment), "dusty");
        // Loops, cues and the time reference have their chunks in WAV only.
        if (format == AudioFileFormat::wav)
        {
            // Stops the test if a cue is missing, before the index below would read past the end.
            ASSERT_EQ (back.metadata.cues.size(), 2u);
            EXPECT_EQ (back.metadata.cues[1].position, 1200u);
            EXPECT_EQ (back.metadata.timeReference.value_or (0), 172800000);
            ASSERT_EQ (back.metadata.loops.size(), 1u);
            EXPECT_EQ (back.metadata.loops[0].start, 100u);
            EXPECT_EQ (back.metadata.loops[0].end, 1900u);
        }
        file.deleteFile();
    }
}

TEST (RenderFiles, FormatsSayWhatTheyCanHold)
{
    struct Case
    {
        AudioEncoding encoding;
        const char* says; // empty: fits
    };
    // Cases from both sides of a limit: Opus refuses 44.1 kHz and takes 48, MP3 refuses 96 kHz and
    // takes 22.05, FLAC refuses 32 bits and takes 16 even at 384 kHz.
    for (const auto& c :
         { Case{ { AudioFileFormat::opus, 24, 44100, 2 }, "8, 12, 16, 24 or 48 kHz" },
           Case{ { AudioFileFormat::opus, 24, 48000, 1 }, "" },
           Case{ { AudioFileFormat::mp3, 24, 96000, 2 }, "up to 48 kHz" },
           Case{ { AudioFileFormat::mp3, 24, 22050, 2 }, "" },
           Case{ { AudioFileFormat::flac, 32, 48000, 2 }, "16 or 24-bit" },
           Case{ { AudioFileFormat::flac, 16, 384000, 2 }, "" }, Case{ { AudioFileFormat::aiff, 32, 48000, 2 }, "" } })
    {
        const auto error = checkEncoding (c.encoding);
        SCOPED_TRACE (audioFormatName (c.encoding.format) + " " + juce::String (c.encoding.rate) + ": " + error);
        // The fitting cases need their own branch, since a search for an empty text succeeds in
        // any message.
        if (*c.says == 0)
            EXPECT_TRUE (error.isEmpty());
        else
            EXPECT_TRUE (error.contains (c.says));
    }
}

// libebur128 oversamples 4 times below 96 kHz, 2 times below 192 kHz and not at all from there, so
// the three rates reach each path.
TEST (RenderLevels, TruePeakIsTheWholeFileMetersFigure)
{
    // The report runs libebur128's oversampling only where the peak can be;
    // its figure must be that of one run over everything. Sparse clicks
    // (most blocks skipped), a dense tone near a quarter of the rate (whose
    // peaks fall between samples), and noise, mono and stereo, at each of
    // the meter's oversampling factors.
    for (double rate : { 44100.0, 96000.0, 192000.0 })
        for (int channels : { 1, 2 })
            for (int kind = 0; kind < 3; ++kind)
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (channels) + " ch, kind " +
                              juce::String (kind));
                juce::AudioBuffer<float> audio (channels, 30000);
                audio.clear();
                juce::Random random (kind + 11 * channels);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < audio.getNumSamples(); ++i)
                    {
                        // Kind 0 has about 33 clicks per channel in 30000 samples. Kind 1 turns
                        // almost a quarter cycle per sample and rises from 0.54 to 0.9 for the
                        // first 200 of every 5000 samples. Kind 2 stays within 0.15 up to sample
                        // 20000 and then reaches up to 0.8, so its peak comes late.
                        const float s = kind == 0 ? (random.nextInt (900) == 0 ? random.nextFloat() * 2 - 1 : 0.0f)
                                        : kind == 1
                                            ? 0.9f * std::sin (i * 1.5707f + 0.7f + ch) * (i % 5000 < 200 ? 1.0f : 0.6f)
                                            : (random.nextFloat() - 0.5f) * (i > 20000 ? 1.6f : 0.3f);
                        audio.setSample (ch, i, s);
                    }
                const double whole = truePeakOverAll (audio, rate);
                // An exact match, not a near one: skipping blocks must not change the figure at
                // all. The reference is a linear gain, so it is converted to dB first.
                EXPECT_EQ (measureLevels (audio, rate).truePeakDb, gainToDb (whole));
                // A true peak cannot be below the samples' own peak; the first channel is enough
                // for this lower bound.
                EXPECT_GE (whole, audio.getMagnitude (0, 0, audio.getNumSamples()));
            }
}
