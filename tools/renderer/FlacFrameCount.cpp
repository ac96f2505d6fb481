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
};

extern "C" FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*, void* client)
{
    static_cast<Decoded*> (client)->frames += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

extern "C" void keepStreamInfo (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
    {
        const auto& info = metadata->data.stream_info;
        static_cast<Decoded*> (client)->info = FlacStreamInfo { (int) info.channels, (double) info.sample_rate, (int) info.bits_per_sample };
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
    Decoded decoded;
    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr
        || FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), countFrames, keepStreamInfo, ignoreError, &decoded) !=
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

juce::int64 countFlacFrames (const juce::File& file)
{
    return decode (file, true).frames;
}

} // namespace velloran::render
