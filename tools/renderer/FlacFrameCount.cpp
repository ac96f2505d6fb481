/*
 * Runs the FLAC library's stream decoder over a file to learn its stream info and, when asked, how
 * many frames really decode. Both public functions go through decode(), which hands the callbacks
 * a Decoded to fill in. The metadata is processed first, because countFrames() checks each block
 * of audio against the stream info that keepStreamInfo() stored. The decoded samples are checked
 * and counted, not kept.
 */
#include "FlacFrameCount.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace velloran::render
{

namespace
{
struct Decoded
{
    std::optional<FlacStreamInfo> info;
    juce::int64 frames = 0;
    bool consistent = true;
};

// JUCE's reader takes every frame to have the stream info's channels and
// sample size: it shifts each sample up by 32 bits less that size.
bool matchesStreamInfo (const FLAC__Frame& frame, const FLAC__int32* const* samples, const FlacStreamInfo& info)
{
    if ((int) frame.header.channels != info.numChannels || (int) frame.header.bits_per_sample != info.bitsPerSample)
        return false;

    // The limits of a signed sample: 16 bits give 32768, so -32768 to 32767 pass.
    const auto largest = (FLAC__int64) 1 << (info.bitsPerSample - 1);
    for (unsigned channel = 0; channel < frame.header.channels; ++channel)
        for (unsigned i = 0; i < frame.header.blocksize; ++i)
            if (samples[channel][i] < -largest || samples[channel][i] >= largest)
                return false;
    return true;
}

extern "C" FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const* samples, void* client)
{
    auto& decoded = *static_cast<Decoded*> (client);
    if (! decoded.info.has_value() || ! matchesStreamInfo (*frame, samples, *decoded.info))
    {
        // Aborting ends the decoding at once, and the cleared flag turns the count into nothing.
        decoded.consistent = false;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }

    // blocksize counts samples per channel, so a stereo block of 4096 adds 4096 frames, not 8192.
    decoded.frames += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

extern "C" void keepStreamInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
    {
        const auto& info = metadata->data.stream_info;
        static_cast<Decoded*> (client)->info =
            FlacStreamInfo { (int) info.channels, (double) info.sample_rate, (int) info.bits_per_sample, (juce::int64) info.total_samples };
    }
}

// The decoder finds its way past damaged frames by itself.
extern "C" void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
};

// Decodes the metadata, and the audio too when asked.
Decoded decode (const juce::File& file, bool audioToo)
{
    // Declared before the decoder, which holds a pointer to it, so that it outlives the decoder.
    // If the decoder cannot be set up it is returned as it stands: no info, zero frames and still
    // consistent, so countFlacFrames() then gives 0, not nothing.
    Decoded decoded;
    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr ||
        FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), countFrames, keepStreamInfo, ignoreError, &decoded) !=
            FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return decoded;

    if (FLAC__stream_decoder_process_until_end_of_metadata (decoder.get()) && audioToo)
        FLAC__stream_decoder_process_until_end_of_stream (decoder.get());

    FLAC__stream_decoder_finish (decoder.get());
    return decoded;
}
}

std::optional<FlacStreamInfo> readFlacStreamInfo (const juce::File& file)
{
    return decode (file, false).info;
}

std::optional<juce::int64> countFlacFrames (const juce::File& file)
{
    const auto decoded = decode (file, true);
    if (! decoded.consistent)
        return std::nullopt;
    return decoded.frames;
}

} // namespace velloran::render
