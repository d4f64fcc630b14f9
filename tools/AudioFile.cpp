/*
 * Decodes audio files into a float buffer plus metadata, and encodes such a buffer into a complete
 * file image in memory. Reading tries the framework's WAV and AIFF readers first and turns to
 * libsndfile when neither recognises the file; metadata comes from libsndfile on both paths, so a
 * build without it reads none. Writing checks the encoding first, then picks the framework's
 * writer or libsndfile by format and depth. Static tables tie the format enum to names, extensions
 * and libsndfile codes, and the lookups walk them in either direction. A failure returns false and
 * leaves its message in the caller's error string.
 */
#include "tools/AudioFile.h"

#include "engine/ExactlyEqual.h"

#include <array>
#include <cstring>
#include <mutex>

#if GRISH_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace
{
// What the name, extension and lossy queries know about a format. A format added to the enum needs
// a row in the table below, or rowOf will report it as WAV.
struct FormatRow
{
    AudioFileFormat format;
    const char* name;
    // The extension handed out by audioFormatExtension, without a dot; the list after it is for
    // lookups and may hold several spellings.
    const char* extension;
    std::initializer_list<const char*> names; // extensions and --format names
    bool lossy;
};

// WAV must stay first, because rowOf falls back to row 0. The row order is also the order in which
// availableAudioFormats lists the names.
const std::array<FormatRow, 7> formatTable{ {
    { AudioFileFormat::wav, "WAV", "wav", { "wav", "wave", "bwf" }, false },
    { AudioFileFormat::rf64, "RF64", "rf64", { "rf64" }, false },
    { AudioFileFormat::aiff, "AIFF", "aiff", { "aiff", "aif", "aifc" }, false },
    { AudioFileFormat::flac, "FLAC", "flac", { "flac" }, false },
    { AudioFileFormat::ogg, "Ogg Vorbis", "ogg", { "ogg", "oga", "vorbis" }, true },
    { AudioFileFormat::opus, "Opus", "opus", { "opus" }, true },
    { AudioFileFormat::mp3, "MP3", "mp3", { "mp3" }, true },
} };

// Returns a reference into the static table, so it stays valid for the life of the program.
const FormatRow& rowOf (AudioFileFormat format)
{
    for (const auto& row : formatTable)
        if (row.format == format)
            return row;
    // Reached just for a value that has no row; the caller still gets a usable reference.
    return formatTable[0];
}

// Whole rates print without decimals and others with one: 44100 gives "44100 Hz", 22050.5 gives
// "22050.5 Hz".
juce::String rateText (double rate)
{
    return juce::String (rate, exactlyEqual (rate, std::floor (rate)) ? 0 : 1) + " Hz";
}

// Both ends are included, so 8000 and 384000 pass. A NaN rate fails both comparisons and is
// refused.
bool fitsRenderRange (double rate)
{
    return rate >= minRenderRate && rate <= maxRenderRate;
}

// Sample rates the lossy encoders take (libsndfile passes them on unchanged).
constexpr std::array<double, 5> opusRates{ 8000, 12000, 16000, 24000, 48000 };
constexpr std::array<double, 9> mp3Rates{ 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };

// Compares exactly, with no tolerance: 44100 is found among the MP3 rates, 44100.5 is not.
template <size_t n>
bool contains (const std::array<double, n>& rates, double rate)
{
    return std::any_of (rates.begin(), rates.end(), [rate] (double r) { return exactlyEqual (r, rate); });
}

// The limits shared by both readers, tested before any sample memory is allocated. On refusal it
// fills error and returns false; on success it leaves error untouched, which readAudioFile relies
// on.
bool checkShape (const juce::File& file, int channels, double rate, juce::int64 length, juce::String& error)
{
    const auto path = file.getFullPathName();
    if (channels < 1 || channels > 2)
        error = path + " has " + juce::String (channels) + " channels; only mono and stereo are supported";
    else if (! fitsRenderRange (rate))
        error = path + " has an unsupported sample rate (" + rateText (rate) +
                "); files are processed at their own rate, from " + juce::String (minRenderRate, 0) + " to " +
                rateText (maxRenderRate) + " (resample it first)";
    else if (length > std::numeric_limits<int>::max())
        error = path + " is too long";
    else
        return true;
    return false;
}

// The framework's readers: WAV (and RF64) and AIFF, as every earlier version
// of the tool read them.
bool readWithFramework (const juce::File& file, AudioFileContents& contents, juce::String& error, bool& recognised)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    for (juce::AudioFormat* format :
         { static_cast<juce::AudioFormat*> (&wav), static_cast<juce::AudioFormat*> (&aiff) })
    {
        // Each format gets a fresh stream: createReaderFor takes ownership, and passing true makes
        // it delete the stream when the format does not match.
        std::unique_ptr<juce::AudioFormatReader> reader (
            format->createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            continue;
        // Set before the shape check, so that a WAV with six channels, for example, ends with its
        // own message instead of going on to libsndfile.
        recognised = true;
        const auto channels = static_cast<int> (reader->numChannels);
        if (! checkShape (file, channels, reader->sampleRate, reader->lengthInSamples, error))
            return false;
        contents.audio.setSize (channels, static_cast<int> (reader->lengthInSamples));
        reader->read (&contents.audio, 0, contents.audio.getNumSamples(), 0, true, true);
        contents.rate = reader->sampleRate;
        contents.bits = static_cast<int> (reader->bitsPerSample);
        contents.floatSamples = reader->usesFloatingPointData;
        if (format == &aiff)
            contents.format = AudioFileFormat::aiff;
        else
        {
            // The framework's WAV reader takes both the RIFF and the RF64 form without saying
            // which it met, so the first four bytes are read again from a new stream to tell them
            // apart.
            char magic[4] = {};
            file.createInputStream()->read (magic, 4);
            contents.format = std::memcmp (magic, "RF64", 4) == 0 ? AudioFileFormat::rf64 : AudioFileFormat::wav;
        }
        return true;
    }
    return false;
}

#if GRISH_HAVE_SNDFILE
// Each format as libsndfile names it, both ways: its container and, for the
// compressed ones, its codec (0: the samples' depth says it).
struct SndfileKind
{
    AudioFileFormat format;
    int major, codec;
};
// The order matters for Ogg: an Ogg file with a codec that is not listed falls to the first row of
// that container, which is ogg and not opus.
constexpr SndfileKind sndfileKinds[] = {
    { AudioFileFormat::wav, SF_FORMAT_WAV, 0 },
    { AudioFileFormat::rf64, SF_FORMAT_RF64, 0 },
    { AudioFileFormat::aiff, SF_FORMAT_AIFF, 0 },
    { AudioFileFormat::flac, SF_FORMAT_FLAC, 0 },
    { AudioFileFormat::ogg, SF_FORMAT_OGG, SF_FORMAT_VORBIS },
    { AudioFileFormat::opus, SF_FORMAT_OGG, SF_FORMAT_OPUS },
    { AudioFileFormat::mp3, SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III },
};

// The format of a file libsndfile read: its container and codec, else the
// first format in that container; any other container is written as WAV.
AudioFileFormat formatOfSndfile (int major, int minor)
{
    for (const auto& kind : sndfileKinds)
        if (kind.major == major && (kind.codec == 0 || kind.codec == minor))
            return kind.format;
    for (const auto& kind : sndfileKinds)
        if (kind.major == major)
            return kind.format;
    return AudioFileFormat::wav;
}

// Loop modes: libsndfile's, ours (anything unknown plays forward).
AudioMetadata::Loop::Mode loopModeOfSndfile (int mode)
{
    return mode == SF_LOOP_BACKWARD      ? AudioMetadata::Loop::backward
           : mode == SF_LOOP_ALTERNATING ? AudioMetadata::Loop::alternating
                                         : AudioMetadata::Loop::forward;
}

int sndfileLoopMode (AudioMetadata::Loop::Mode mode)
{
    return mode == AudioMetadata::Loop::backward      ? SF_LOOP_BACKWARD
           : mode == AudioMetadata::Loop::alternating ? SF_LOOP_ALTERNATING
                                                      : SF_LOOP_FORWARD;
}

// Used for reading and for writing, so a text kind added here travels both ways through
// libsndfile. The framework's WAV writer has its own list in wavMetadata, which must be extended
// as well.
constexpr std::array<std::pair<int, int>, 7> sndfileTexts{ {
    { AudioMetadata::title, SF_STR_TITLE },
    { AudioMetadata::artist, SF_STR_ARTIST },
    { AudioMetadata::comment, SF_STR_COMMENT },
    { AudioMetadata::date, SF_STR_DATE },
    { AudioMetadata::album, SF_STR_ALBUM },
    { AudioMetadata::genre, SF_STR_GENRE },
    { AudioMetadata::copyright, SF_STR_COPYRIGHT },
} };

// Lets unique_ptr close the handle on every return path. For a file being written, closing is also
// what completes the header.
struct SndfileCloser
{
    void operator() (SNDFILE* file) const { sf_close (file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// libsndfile writes why an open failed into one buffer for the whole
// process: opens, and the reading of that reason, take turns between the
// files rendered at once. Everything after the open has its own state.
template <typename Open>
SndfilePtr openInTurn (Open&& open, juce::String* failure = nullptr)
{
    static std::mutex turns;
    const std::lock_guard<std::mutex> lock (turns);
    SndfilePtr handle{ open() };
    if (handle == nullptr && failure != nullptr)
        *failure = sf_strerror (nullptr);
    return handle;
}

// Appends to the vectors and does not clear them, so it expects metadata that is still empty.
// Items that the file lacks are skipped without an error.
void readMetadata (SNDFILE* file, AudioMetadata& metadata)
{
    for (auto [kind, code] : sndfileTexts)
        if (const char* text = sf_get_string (file, code); text != nullptr && *text != 0)
            metadata.texts.push_back ({ kind, juce::String::fromUTF8 (text) });

    SF_INSTRUMENT instrument{};
    if (sf_command (file, SFC_GET_INSTRUMENT, &instrument, sizeof (instrument)) == SF_TRUE)
        for (int i = 0; i < std::min (instrument.loop_count, 16); ++i)
        {
            const auto& loop = instrument.loops[i];
            metadata.loops.push_back ({ loopModeOfSndfile (loop.mode), loop.start, loop.end });
        }

    // On the heap because the struct is large: 100 points of 280 bytes each, about 28 kB.
    auto cues = std::make_unique<SF_CUES>();
    juce::uint32 cueCount = 0;
    if (sf_command (file, SFC_GET_CUE_COUNT, &cueCount, sizeof (cueCount)) == SF_TRUE && cueCount > 0 &&
        sf_command (file, SFC_GET_CUE, cues.get(), sizeof (SF_CUES)) == SF_TRUE)
        for (juce::uint32 i = 0; i < std::min<juce::uint32> (cues->cue_count, 100); ++i)
        {
            const auto& cue = cues->cue_points[i];
            // The name is a fixed field of 256 bytes; strnlen stops at its end even if no
            // terminator is found there.
            metadata.cues.push_back ({ cue.indx, cue.sample_offset,
                                       juce::String::fromUTF8 (cue.name, static_cast<int> (strnlen (cue.name, 256))) });
        }

    SF_BROADCAST_INFO broadcast{};
    if (sf_command (file, SFC_GET_BROADCAST_INFO, &broadcast, sizeof (broadcast)) == SF_TRUE)
        metadata.timeReference = static_cast<juce::int64> (
            (static_cast<juce::uint64> (broadcast.time_reference_high) << 32) | broadcast.time_reference_low);
}

// The counterpart of readMetadata for files that libsndfile writes. It must run before the first
// sample is written, because a broadcast chunk cannot be added once audio data is in the file.
void writeMetadata (SNDFILE* file, const AudioMetadata& metadata)
{
    // Each call fails quietly where the container has no place for it.
    for (const auto& text : metadata.texts)
        for (auto [kind, code] : sndfileTexts)
            if (kind == text.kind)
                sf_set_string (file, code, text.value.toRawUTF8());
    if (! metadata.loops.empty())
    {
        SF_INSTRUMENT instrument{};
        // The metadata keeps loops but no key or velocity data, so these fields get fixed values.
        // The struct starts zeroed, which gives both ranges 0 to 127; without this line their
        // upper ends would be 0 too.
        instrument.basenote = 60;
        instrument.velocity_hi = instrument.key_hi = 127;
        // Loops beyond the sixteenth are dropped, since the struct has no room for them.
        instrument.loop_count = static_cast<int> (std::min<size_t> (metadata.loops.size(), 16));
        for (int i = 0; i < instrument.loop_count; ++i)
        {
            const auto& loop = metadata.loops[static_cast<size_t> (i)];
            instrument.loops[i].mode = sndfileLoopMode (loop.mode);
            instrument.loops[i].start = loop.start;
            instrument.loops[i].end = loop.end;
        }
        sf_command (file, SFC_SET_INSTRUMENT, &instrument, sizeof (instrument));
    }
    if (! metadata.cues.empty())
    {
        auto cues = std::make_unique<SF_CUES>();
        cues->cue_count = static_cast<juce::uint32> (std::min<size_t> (metadata.cues.size(), 100));
        for (juce::uint32 i = 0; i < cues->cue_count; ++i)
        {
            const auto& cue = metadata.cues[i];
            auto& point = cues->cue_points[i];
            point.indx = cue.id;
            // Both fields get the position; readMetadata takes sample_offset back, so a cue
            // survives a round trip.
            point.position = point.sample_offset = cue.position;
            std::memcpy (&point.fcc_chunk, "data", 4);
            // Cuts a long label to the size of the field, terminator included, without splitting a
            // UTF-8 character.
            cue.label.copyToUTF8 (point.name, sizeof (point.name));
        }
        sf_command (file, SFC_SET_CUE, cues.get(), sizeof (SF_CUES));
    }
    // Tests whether a reference is present, not its value: a reference of 0, midnight, is still
    // written.
    if (metadata.timeReference)
    {
        SF_BROADCAST_INFO broadcast{};
        broadcast.version = 1;
        const auto reference = static_cast<juce::uint64> (*metadata.timeReference);
        broadcast.time_reference_low = static_cast<juce::uint32> (reference & 0xffffffffu);
        broadcast.time_reference_high = static_cast<juce::uint32> (reference >> 32);
        sf_command (file, SFC_SET_BROADCAST_INFO, &broadcast, sizeof (broadcast));
    }
}

// Opens the file a second time for its metadata alone, after the framework has read the samples.
// If libsndfile cannot open it, the metadata stays empty and the read still counts as a success.
void readMetadataOf (const juce::File& file, AudioMetadata& metadata)
{
    SF_INFO info{};
    if (auto handle = openInTurn ([&] { return sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info); }))
        readMetadata (handle.get(), metadata);
}

// Returns false with error untouched when libsndfile cannot open the file, and false with a
// message for later failures; readAudioFile tells the two apart by that.
bool readWithSndfile (const juce::File& file, AudioFileContents& contents, juce::String& error)
{
    SF_INFO info{};
    auto handle = openInTurn ([&] { return sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info); });
    if (handle == nullptr)
        return false;
    const int channels = info.channels;
    // An MP3's length is an estimate until it is read to the end.
    const bool lengthKnown = (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG;
    // A length of 0 passes the length test, so an MP3 is admitted here on channels and rate, and
    // its real length is checked while it is decoded.
    if (! checkShape (file, channels, info.samplerate, lengthKnown ? info.frames : 0, error))
        return false;

    std::vector<float> interleaved;
    // Saves regrowing the vector; it sets no limit, and the loop below keeps whatever the decoder
    // delivers.
    if (lengthKnown)
        interleaved.reserve (static_cast<size_t> (info.frames) * static_cast<size_t> (channels));
    std::vector<float> chunk (8192 * static_cast<size_t> (channels));
    for (;;)
    {
        const auto frames = sf_readf_float (handle.get(), chunk.data(), 8192);
        // The end of the file and a decoding error both stop the loop here; the sf_error check
        // after it separates them.
        if (frames <= 0)
            break;
        interleaved.insert (interleaved.end(), chunk.begin(), chunk.begin() + frames * channels);
        // The vector counts samples, so it is divided by the channels to get frames. Checking
        // after each chunk stops an overlong file early and keeps the later cast to int in range.
        if (interleaved.size() / static_cast<size_t> (channels) > static_cast<size_t> (std::numeric_limits<int>::max()))
        {
            error = file.getFullPathName() + " is too long";
            return false;
        }
    }
    if (sf_error (handle.get()) != SF_ERR_NO_ERROR)
    {
        error = "reading " + file.getFullPathName() + " failed: " + sf_strerror (handle.get());
        return false;
    }
    const int length = static_cast<int> (interleaved.size() / static_cast<size_t> (channels));
    contents.audio.setSize (channels, length);
    // Splits the interleaved frames into channels: in stereo, the right sample of frame 2 sits at
    // 2 * 2 + 1 = 5.
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = contents.audio.getWritePointer (ch);
        for (int i = 0; i < length; ++i)
            out[i] = interleaved[static_cast<size_t> (i * channels + ch)];
    }
    contents.rate = info.samplerate;

    const int major = info.format & SF_FORMAT_TYPEMASK, minor = info.format & SF_FORMAT_SUBMASK;
    contents.format = formatOfSndfile (major, minor);
    contents.floatSamples = minor == SF_FORMAT_FLOAT || minor == SF_FORMAT_DOUBLE;
    // The depth comes from the sample subtype, so a 24-bit FLAC gives 24. A subtype outside this
    // list, such as Vorbis, gives 0.
    contents.bits = minor == SF_FORMAT_PCM_S8 || minor == SF_FORMAT_PCM_U8  ? 8
                    : minor == SF_FORMAT_PCM_16                             ? 16
                    : minor == SF_FORMAT_PCM_24                             ? 24
                    : minor == SF_FORMAT_PCM_32 || minor == SF_FORMAT_FLOAT ? 32
                    : minor == SF_FORMAT_DOUBLE                             ? 64
                                                                            : 0;
    readMetadata (handle.get(), contents.metadata);
    return true;
}

// libsndfile's file calls, on a growing block of memory.
struct MemoryFile
{
    std::vector<char> data;
    sf_count_t position = 0;

    static MemoryFile& of (void* user) { return *static_cast<MemoryFile*> (user); }
    static SF_VIRTUAL_IO calls()
    {
        SF_VIRTUAL_IO io{};
        io.get_filelen = [] (void* user) { return static_cast<sf_count_t> (of (user).data.size()); };
        io.seek = [] (sf_count_t offset, int whence, void* user)
        {
            auto& file = of (user);
            const sf_count_t base = whence == SEEK_CUR   ? file.position
                                    : whence == SEEK_END ? static_cast<sf_count_t> (file.data.size())
                                                         : 0;
            // A seek before the start stops at 0. Seeking past the end is allowed; a later write
            // there fills the gap with zeros.
            file.position = std::max<sf_count_t> (0, base + offset);
            return file.position;
        };
        io.read = [] (void* destination, sf_count_t count, void* user)
        {
            auto& file = of (user);
            // Never negative, even when the position lies past the end, so such a read returns 0
            // bytes.
            const auto available = std::max<sf_count_t> (0, static_cast<sf_count_t> (file.data.size()) - file.position);
            const auto n = std::min (count, available);
            std::memcpy (destination, file.data.data() + file.position, static_cast<size_t> (n));
            file.position += n;
            return n;
        };
        io.write = [] (const void* source, sf_count_t count, void* user)
        {
            auto& file = of (user);
            const auto end = static_cast<size_t> (file.position + count);
            // Grows the block just as far as needed: with 100 bytes held, writing 20 at position
            // 90 resizes it to 110. Writes inside the block overwrite in place, which is how the
            // header is updated after the samples.
            if (end > file.data.size())
                file.data.resize (end);
            std::memcpy (file.data.data() + file.position, source, static_cast<size_t> (count));
            file.position += count;
            return count;
        };
        io.tell = [] (void* user) { return of (user).position; };
        return io;
    }
};

// Receives the framework writer's samples (already rounded and clamped to
// 32-bit integers, or floats) and hands them to libsndfile, which keeps the
// top bits for 16 and 24-bit files as the framework's writers do.
class SndfileSink : public juce::AudioFormatWriter
{
public:
    // The base class gets no stream, because the output goes through the handle, which the sink
    // borrows and does not close. The depth of 32 makes the framework deliver full-scale integers,
    // or plain floats when the flag is set.
    SndfileSink (SNDFILE* target, const AudioEncoding& encoding, bool floats)
        : juce::AudioFormatWriter (nullptr, "libsndfile", encoding.rate, static_cast<unsigned int> (encoding.channels),
                                   32)
        , file (target)
    {
        usesFloatingPointData = floats;
    }

    // Reads one pointer per channel of the encoding, so the audio passed in must have at least
    // that many channels.
    bool write (const int** samples, int count) override
    {
        const auto channels = static_cast<int> (numChannels);
        interleaved.resize (static_cast<size_t> (count * channels));
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < count; ++i)
                interleaved[static_cast<size_t> (i * channels + ch)] = samples[ch][i];
        const auto written = usesFloatingPointData
                                 ? sf_writef_float (file, reinterpret_cast<const float*> (interleaved.data()), count)
                                 : sf_writef_int (file, interleaved.data(), count);
        // A short write counts as failure, which ends the framework's writing and reaches
        // encodeWithSndfile as false.
        return written == count;
    }

private:
    SNDFILE* file;
    std::vector<int> interleaved;
};

// Joins container and codec, or container and depth: 24-bit FLAC gives SF_FORMAT_FLAC with
// SF_FORMAT_PCM_24, while Ogg Vorbis ignores the depth. Any depth other than 16 or 24 selects
// floats.
int sndfileFormat (const AudioEncoding& encoding)
{
    const int depth = encoding.bits == 16 ? SF_FORMAT_PCM_16 : encoding.bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
    for (const auto& kind : sndfileKinds)
        if (kind.format == encoding.format)
            return kind.major | (kind.codec != 0 ? kind.codec : depth);
    return 0;
}

// Changes bytes just on success; on failure the caller's block stays as it was.
bool encodeWithSndfile (const juce::AudioBuffer<float>& audio, const AudioEncoding& encoding,
                        const AudioMetadata& metadata, juce::MemoryBlock& bytes, juce::String& error)
{
    // Declared before the handle so that it is destroyed after it: closing the handle still writes
    // into this memory, also on the early returns.
    MemoryFile memory;
    auto io = MemoryFile::calls();
    SF_INFO info{};
    info.samplerate = static_cast<int> (encoding.rate);
    info.channels = encoding.channels;
    info.format = sndfileFormat (encoding);
    juce::String failure;
    auto handle = openInTurn ([&] { return sf_open_virtual (&io, SFM_WRITE, &info, &memory); }, &failure);
    if (handle == nullptr)
    {
        error =
            "cannot write " + audioFormatName (encoding.format) + " at " + rateText (encoding.rate) + ": " + failure;
        return false;
    }
    if (encoding.format == AudioFileFormat::flac)
    {
        // The fastest of FLAC's levels: files about 3 % larger than at its
        // default level 5, which takes half as long again.
        double level = 0.0;
        sf_command (handle.get(), SFC_SET_COMPRESSION_LEVEL, &level, sizeof (level));
    }
    writeMetadata (handle.get(), metadata);
    {
        // Lossy encoders and 32-bit files receive the floats unclamped; 16 and 24-bit files get
        // the framework's rounded and clamped integers.
        SndfileSink sink (handle.get(), encoding, audioFormatIsLossy (encoding.format) || encoding.bits == 32);
        if (! sink.writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            error = juce::String ("encoding failed: ") + sf_strerror (handle.get());
            return false;
        }
    }
    // Must come before the copy, which would otherwise take a file whose header and last blocks
    // are not final.
    handle.reset(); // finishes the stream and its header
    bytes.replaceAll (memory.data.data(), memory.data.size());
    return true;
}
#endif

// The framework's WAV metadata names for what the tool carries over.
juce::StringPairArray wavMetadata (const AudioMetadata& metadata)
{
    juce::StringPairArray values;
    const std::pair<int, const char*> infoNames[] = {
        { AudioMetadata::title, juce::WavAudioFormat::riffInfoTitle },
        { AudioMetadata::artist, juce::WavAudioFormat::riffInfoArtist },
        { AudioMetadata::comment, juce::WavAudioFormat::riffInfoComment2 },
        { AudioMetadata::date, juce::WavAudioFormat::riffInfoDateCreated },
        { AudioMetadata::album, juce::WavAudioFormat::riffInfoProductName },
        { AudioMetadata::genre, juce::WavAudioFormat::riffInfoGenre },
        { AudioMetadata::copyright, juce::WavAudioFormat::riffInfoCopyright },
    };
    for (const auto& text : metadata.texts)
        for (auto [kind, name] : infoNames)
            if (kind == text.kind)
                values.set (name, text.value);
    if (! metadata.loops.empty())
    {
        values.set ("MidiUnityNote", "60");
        values.set ("NumSampleLoops", juce::String (metadata.loops.size()));
        for (size_t i = 0; i < metadata.loops.size(); ++i)
        {
            const auto& loop = metadata.loops[i];
            const auto prefix = "Loop" + juce::String (i);
            // smpl's loop types: 0 forward, 1 alternating, 2 backward.
            values.set (prefix + "Identifier", juce::String (i));
            values.set (prefix + "Type", loop.mode == AudioMetadata::Loop::alternating ? "1"
                                         : loop.mode == AudioMetadata::Loop::backward  ? "2"
                                                                                       : "0");
            values.set (prefix + "Start", juce::String (loop.start));
            // Our end is one past the last sample, so an end of 1000 is written as 999. An end of
            // 0 stays 0, since the unsigned subtraction would wrap around.
            values.set (prefix + "End",
                        juce::String (loop.end > 0 ? loop.end - 1 : 0)); // smpl's end is the last sample
        }
    }
    // Labels are numbered apart from cues, because cues without a label are skipped: if just the
    // second cue has one, it becomes CueLabel0 and points to its cue through the identifier.
    int labels = 0;
    values.set ("NumCuePoints", juce::String (metadata.cues.size()));
    for (size_t i = 0; i < metadata.cues.size(); ++i)
    {
        const auto& cue = metadata.cues[i];
        const auto prefix = "Cue" + juce::String (i);
        values.set (prefix + "Identifier", juce::String (cue.id));
        values.set (prefix + "Order", juce::String (i));
        values.set (prefix + "Offset", juce::String (cue.position));
        if (cue.label.isNotEmpty())
        {
            const auto label = "CueLabel" + juce::String (labels++);
            values.set (label + "Identifier", juce::String (cue.id));
            values.set (label + "Text", cue.label);
        }
    }
    if (labels > 0)
        values.set ("NumCueLabels", juce::String (labels));
    if (metadata.cues.empty())
        values.remove ("NumCuePoints");
    if (metadata.timeReference)
        values.set (juce::WavAudioFormat::bwavTimeReference, juce::String (*metadata.timeReference));
    return values;
}

// Handles WAV, and AIFF at integer depths. The block is emptied at the start, so after a failure
// it must not be taken for a complete file.
bool encodeWithFramework (const juce::AudioBuffer<float>& audio, const AudioEncoding& encoding,
                          const AudioMetadata& metadata, juce::MemoryBlock& bytes, juce::String& error)
{
    bytes.reset();
    auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    // Exactly the call of the tool's earlier versions when there is no
    // metadata; AIFF output carries none.
    const auto values = encoding.format == AudioFileFormat::wav ? wavMetadata (metadata) : juce::StringPairArray();
    juce::AudioFormat& format = encoding.format == AudioFileFormat::wav ? static_cast<juce::AudioFormat&> (wav) : aiff;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        stream.get(), encoding.rate, static_cast<unsigned int> (encoding.channels), encoding.bits, values, 0));
    // No writer means that the format refused the rate, channels or depth; the stream is then
    // still ours and is freed on return.
    if (writer == nullptr)
    {
        error = "cannot write " + audioFormatName (encoding.format) + " at " + rateText (encoding.rate);
        return false;
    }
    stream.release(); // the writer owns it now
    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "encoding failed";
        return false;
    }
    writer.reset(); // writes the header's sizes, and trims the block
    return true;
}
} // namespace

// Returns the first entry of that kind, or an empty string when there is none.
juce::String AudioMetadata::text (int kind) const
{
    for (const auto& entry : texts)
        if (entry.kind == kind)
            return entry.value;
    return {};
}

std::optional<AudioFileFormat> audioFormatFromName (const juce::String& name)
{
    // Accepts file extensions and typed names alike: " .WAV " becomes "wav" and matches the first
    // row.
    const auto key = name.trim().trimCharactersAtStart (".").toLowerCase();
    for (const auto& row : formatTable)
        for (const char* candidate : row.names)
            if (key == candidate)
                return row.format;
    return std::nullopt;
}

juce::String audioFormatName (AudioFileFormat format)
{
    return rowOf (format).name;
}

juce::String audioFormatExtension (AudioFileFormat format)
{
    return rowOf (format).extension;
}

bool audioFormatIsLossy (AudioFileFormat format)
{
    return rowOf (format).lossy;
}

bool audioFormatAvailable (AudioFileFormat format)
{
#if GRISH_HAVE_SNDFILE
    juce::ignoreUnused (format);
    return true;
#else
    // The two formats that the framework writes without libsndfile.
    return format == AudioFileFormat::wav || format == AudioFileFormat::aiff;
#endif
}

juce::String availableAudioFormats()
{
    juce::StringArray names;
    for (const auto& row : formatTable)
        if (audioFormatAvailable (row.format))
            names.add (row.name);
    return names.joinIntoString (", ");
}

// Appends metadata to contents and tests error for text, so both are expected to come in fresh and
// empty.
bool readAudioFile (const juce::File& file, AudioFileContents& contents, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + (file.isDirectory() ? ": it is a folder" : ": no such file");
        return false;
    }
    bool recognised = false;
    if (readWithFramework (file, contents, error, recognised))
    {
#if GRISH_HAVE_SNDFILE
        readMetadataOf (file, contents.metadata);
#endif
        return true;
    }
    // The framework opened the file but its shape was refused, and error already says why;
    // libsndfile would meet the same limits.
    if (recognised)
        return false;
#if GRISH_HAVE_SNDFILE
    if (readWithSndfile (file, contents, error))
        return true;
    // Text here means that the file was opened and then refused or failed to decode. An empty
    // error means that it could not be opened at all, and the general message below applies.
    if (error.isNotEmpty())
        return false;
#endif
    error = file.getFullPathName() + " is not a readable audio file (this build reads " + availableAudioFormats() + ")";
    return false;
}

// The missing library is reported first, so that nobody is told to change a rate or depth for a
// format this build cannot write anyway. For example, Opus at 44100 is refused and at 48000
// accepted.
juce::String checkEncoding (const AudioEncoding& encoding)
{
    const auto name = audioFormatName (encoding.format);
    if (! audioFormatAvailable (encoding.format))
        return name + " needs libsndfile, which this build lacks; it writes " + availableAudioFormats();
    if (encoding.format == AudioFileFormat::opus && ! contains (opusRates, encoding.rate))
        return "Opus holds 8, 12, 16, 24 or 48 kHz, not " + rateText (encoding.rate) + " (choose another --format)";
    if (encoding.format == AudioFileFormat::mp3 && ! contains (mp3Rates, encoding.rate))
        return "MP3 holds up to 48 kHz (8, 11.025, 12, 16, 22.05, 24, 32, 44.1 or 48), not " +
               rateText (encoding.rate) + " (choose another --format)";
    if (encoding.format == AudioFileFormat::flac && encoding.bits == 32)
        return "FLAC holds 16 or 24-bit integers, not 32-bit floats (use --bits 16 or 24)";
#if ! GRISH_HAVE_SNDFILE
    if (encoding.format == AudioFileFormat::aiff && encoding.bits == 32)
        return "AIFF holds 16 or 24-bit integers in this build (use --bits 16 or 24, or WAV)";
#endif
    return {};
}

// True for a 24-bit WAV or a 16-bit FLAC; false for a 32-bit WAV and for Ogg, MP3 and Opus at any
// depth.
bool encodingClips (const AudioEncoding& encoding)
{
    return ! audioFormatIsLossy (encoding.format) && encoding.bits != 32;
}

bool encodeAudio (const juce::AudioBuffer<float>& audio, const AudioEncoding& encoding, const AudioMetadata& metadata,
                  juce::MemoryBlock& bytes, juce::String& error)
{
    // This also clears any earlier text, so error is empty after a successful call.
    error = checkEncoding (encoding);
    if (error.isNotEmpty())
        return false;
    // A 32-bit float AIFF goes to libsndfile, while its integer depths stay with the framework;
    // RF64 and the compressed formats go to libsndfile at any depth.
    const bool framework =
        encoding.format == AudioFileFormat::wav || (encoding.format == AudioFileFormat::aiff && encoding.bits != 32);
    if (framework)
        return encodeWithFramework (audio, encoding, metadata, bytes, error);
#if GRISH_HAVE_SNDFILE
    return encodeWithSndfile (audio, encoding, metadata, bytes, error);
#else
    // In a build without libsndfile, checkEncoding has already refused whatever the framework does
    // not take, so this serves as a closing return.
    error = "cannot write " + audioFormatName (encoding.format);
    return false;
#endif
}
