// libpng's and libjpeg's interfaces as JUCE uses them (png.h, jpeglib.h), made
// with the stb decoders and PNG encoder: every image is decoded to 8-bit RGBA
// (PNG) or RGB (JPEG) in one go, as JUCE asks for anyway.
extern "C"
{
#include "jpeglib.h"
#include "png.h"
}

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>

// Empty because the decoded image lives in png_codec_state; callers only need a pointer to pass
// around.
struct png_info_def
{
};

// What a png_struct keeps between calls, for reading or for writing.
struct png_codec_state
{
    // Lent out by png_create_info_struct, so it lives exactly as long as this state.
    png_info info;
    // reading
    int width = 0, height = 0, channels = 0;
    // stb allocates the pixels, so its own function must free them.
    std::unique_ptr<unsigned char, decltype (&stbi_image_free)> pixels { nullptr, stbi_image_free };
    // writing
    int writeChannels = 4;
    // Packed rows, gathered until png_write_end because the encoder takes the whole image at once.
    std::vector<unsigned char> written;
};

// Owns all memory handed out through the memory manager. Nothing is freed singly; it all goes in
// destroyJpeg.
struct jpeg_codec_state
{
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::vector<std::unique_ptr<JSAMPROW[]>> rowTables;
    std::unique_ptr<unsigned char, decltype (&stbi_image_free)> pixels { nullptr, stbi_image_free };
    // info->mem points here, so it is valid only until destroyJpeg.
    jpeg_memory_mgr memory {};
};

namespace
{
// 2^28 bytes (256 MiB), which also keeps the file size within the int that stb's loader takes.
constexpr std::size_t largestImageFile = std::size_t { 1 } << 28;

// Callers rely on this never returning. The abort covers a missing handler and one that returns.
[[noreturn]] void fail (png_structp png, const char* message)
{
    if (png->error_fn != nullptr)
        png->error_fn (png, message); // JUCE's handler jumps back to its caller
    std::abort();
}

// Clearing first means that a read which delivers too little leaves zeros. At the end of a
// truncated stream the next chunk type is then four zero bytes, which isChunkType refuses, so
// readPngFile stops instead of looping on.
void readExactly (png_structp png, unsigned char* data, std::size_t size)
{
    std::memset (data, 0, size);
    png->read_fn (png, data, size);
}

// Bytes 0, 0, 1, 2 give 258. Each is widened before its shift, since a byte of 0x80 or more
// shifted by 24 would not fit a signed int.
std::uint32_t bigEndian (const unsigned char* p)
{
    return (std::uint32_t { p[0] } << 24) | (std::uint32_t { p[1] } << 16) | (std::uint32_t { p[2] } << 8) | p[3];
}

bool isChunkType (const unsigned char* type)
{
    for (int i = 0; i < 4; ++i)
        if (! ((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
            return false;
    return true;
}

// Reads one whole PNG file from the stream: the signature, then chunk by chunk
// up to IEND, so not a byte past its end is taken.
std::vector<unsigned char> readPngFile (png_structp png)
{
    // The signature is not compared here; the decoder receives it with the rest of the file.
    std::vector<unsigned char> file (8);
    readExactly (png, file.data(), 8);
    for (;;)
    {
        // An offset, not a pointer, because each resize may move the buffer.
        const auto at = file.size();
        file.resize (at + 8);
        readExactly (png, file.data() + at, 8);
        const auto length = bigEndian (file.data() + at);
        // Checked before the buffer grows, so a corrupt length cannot ask for a huge allocation.
        // file.size() already counts the 8 header bytes; the 4 added are the checksum.
        if (! isChunkType (file.data() + at + 4) || length > 0x7fffffffu || file.size() + length + 4 > largestImageFile)
            fail (png, "not a PNG stream");
        // A chunk is length, type, data and checksum: IEND, with no data, takes 4 + 4 + 0 + 4 = 12
        // bytes.
        file.resize (at + 8 + length + 4);
        readExactly (png, file.data() + at + 8, length + 4);
        if (std::memcmp (file.data() + at + 4, "IEND", 4) == 0)
            return file;
    }
}

// Ignores the pool, as every block lives until destroyJpeg. A size of 0 still gets one byte.
void* allocSmall (j_common_ptr info, int, size_t size)
{
    auto& blocks = info->state->blocks;
    blocks.push_back (std::make_unique<unsigned char[]> (size == 0 ? 1 : size));
    return blocks.back().get();
}

// The width counts samples, not pixels: a row of 100 RGB pixels needs 300.
JSAMPARRAY allocRows (j_common_ptr info, int pool, JDIMENSION width, JDIMENSION rows)
{
    auto table = std::make_unique<JSAMPROW[]> (rows);
    for (JDIMENSION i = 0; i < rows; ++i)
        table[i] = static_cast<JSAMPROW> (allocSmall (info, pool, width));
    // Moving the unique_ptr leaves the array where it is, so tables handed out earlier stay valid
    // when the vector grows.
    info->state->rowTables.push_back (std::move (table));
    return info->state->rowTables.back().get();
}

// A template because the compress and decompress structs are different types that share the state
// and mem members.
template <typename Info>
void createJpeg (Info* info)
{
    info->state = new jpeg_codec_state();
    info->state->memory.alloc_small = allocSmall;
    info->state->memory.alloc_sarray = allocRows;
    info->mem = &info->state->memory;
}

template <typename Info>
void destroyJpeg (Info* info)
{
    // Also frees the row buffers callers got from allocRows, so those must not be used afterwards.
    // The null lets a second call pass without effect.
    delete info->state;
    info->state = nullptr;
}
} // namespace

// The order of calls matters. For reading, png_read_info decodes the whole image, and png_get_IHDR
// and png_read_image then hand out what it stored. For writing, png_set_IHDR fixes the row size,
// png_write_rows gathers rows, and png_write_end encodes them and calls the write function.
extern "C"
{
    //==============================================================================
    png_structp png_create_read_struct (png_const_charp, void* errorPtr, png_error_ptr errorFn, png_error_ptr)
    {
        auto* png = new png_struct {};
        png->state = new png_codec_state();
        png_set_error_fn (png, errorPtr, errorFn, nullptr);
        return png;
    }

    png_structp png_create_write_struct (png_const_charp version, void* errorPtr, png_error_ptr errorFn, png_error_ptr warningFn)
    {
        // Both directions use the same struct; they differ only in whether read_fn or write_fn is
        // set later.
        return png_create_read_struct (version, errorPtr, errorFn, warningFn);
    }

    png_infop png_create_info_struct (png_structp png)
    {
        return &png->state->info;
    }

    void png_destroy_read_struct (png_structpp png, png_infopp info, png_infopp)
    {
        // The info belongs to the state, so only the caller's pointer is cleared, not deleted.
        if (info != nullptr)
            *info = nullptr;
        if (png != nullptr && *png != nullptr)
        {
            // The state is reached through the struct and has to go first.
            delete (*png)->state;
            delete *png;
            *png = nullptr;
        }
    }

    void png_destroy_write_struct (png_structpp png, png_infopp info)
    {
        png_destroy_read_struct (png, info, nullptr);
    }

    // The warning handler is dropped, since nothing here raises warnings.
    void png_set_error_fn (png_structp png, void* errorPtr, png_error_ptr errorFn, png_error_ptr)
    {
        png->error_ptr = errorPtr;
        png->error_fn = errorFn;
    }

    void* png_get_io_ptr (png_structp png)
    {
        return png->io_ptr;
    }

    //==============================================================================
    void png_set_read_fn (png_structp png, void* io, png_rw_ptr read)
    {
        png->io_ptr = io;
        png->read_fn = read;
    }

    void png_read_info (png_structp png, png_infop)
    {
        const auto file = readPngFile (png);
        auto& state = *png->state;
        // The final 4 forces RGBA pixels, while state.channels still receives the file's own
        // channel count, which png_get_IHDR reports.
        state.pixels.reset (stbi_load_from_memory (file.data(), static_cast<int> (file.size()), &state.width, &state.height, &state.channels, 4));
        if (state.pixels == nullptr)
            fail (png, stbi_failure_reason());
    }

    png_uint_32 png_get_IHDR (png_structp png, png_infop, png_uint_32* width, png_uint_32* height, int* bitDepth, int* colourType, int* interlace,
                              int* compression, int* filter)
    {
        const auto& state = *png->state;
        // Indexed by channel count, from 1 (grey) to 4 (RGB with alpha); entry 0 serves any count
        // outside that range.
        static constexpr int types[] = { PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA };
        *width = static_cast<png_uint_32> (state.width);
        *height = static_cast<png_uint_32> (state.height);
        *bitDepth = 8;
        *colourType = types[state.channels >= 1 && state.channels <= 4 ? state.channels : 0];
        if (interlace != nullptr)
            *interlace = PNG_INTERLACE_NONE;
        if (compression != nullptr)
            *compression = PNG_COMPRESSION_TYPE_BASE;
        if (filter != nullptr)
            *filter = PNG_FILTER_TYPE_BASE;
        return 1;
    }

    // The decoder already gives 8-bit RGBA whatever the file holds.
    void png_set_strip_16 (png_structp) {}
    void png_set_expand (png_structp) {}
    void png_set_gray_to_rgb (png_structp) {}
    void png_set_add_alpha (png_structp, png_uint_32, int) {}
    // Reports no optional chunk as present, as transparency is already in the decoded alpha
    // channel.
    png_uint_32 png_get_valid (png_structp, png_infop, png_uint_32)
    {
        return 0;
    }

    png_uint_32 png_get_tRNS (png_structp, png_infop, png_bytep* alpha, int* count, png_color_16p* colour)
    {
        if (alpha != nullptr)
            *alpha = nullptr;
        if (count != nullptr)
            *count = 0;
        if (colour != nullptr)
            *colour = nullptr;
        return 0;
    }

    // Needs png_read_info first, and one pointer per image row with room for width * 4 bytes: 400
    // for 100 pixels.
    void png_read_image (png_structp png, png_bytepp rows)
    {
        const auto& state = *png->state;
        const auto stride = static_cast<std::size_t> (state.width) * 4;
        for (int y = 0; y < state.height; ++y)
            std::memcpy (rows[y], state.pixels.get() + stride * static_cast<std::size_t> (y), stride);
    }

    // Nothing is left to read, because readPngFile already went through IEND.
    void png_read_end (png_structp, png_infop) {}

    //==============================================================================
    void png_set_write_fn (png_structp png, void* io, png_rw_ptr write, png_flush_ptr)
    {
        png->io_ptr = io;
        png->write_fn = write;
    }

    // The height is not kept; png_write_end works it out from the rows that really arrived.
    void png_set_IHDR (png_structp png, png_infop, png_uint_32 width, png_uint_32, int, int colourType, int, int, int)
    {
        auto& state = *png->state;
        state.width = static_cast<int> (width);
        state.writeChannels = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ? 4 : 3;
        state.written.clear();
    }

    void png_set_sBIT (png_structp, png_infop, png_color_8p) {}
    void png_set_shift (png_structp, png_color_8p) {}
    void png_set_packing (png_structp) {}
    void png_write_info (png_structp, png_infop) {}

    // May be called repeatedly; each call appends its rows below the earlier ones.
    void png_write_rows (png_structp png, png_bytepp rows, png_uint_32 count)
    {
        auto& state = *png->state;
        const auto stride = static_cast<std::size_t> (state.width) * static_cast<std::size_t> (state.writeChannels);
        for (png_uint_32 i = 0; i < count; ++i)
            state.written.insert (state.written.end(), rows[i], rows[i] + stride);
    }

    void png_write_end (png_structp png, png_infop)
    {
        auto& state = *png->state;
        const auto stride = state.width * state.writeChannels;
        // 2400 bytes at 200 pixels of 3 channels make a stride of 600 and a height of 4. A stride
        // of 0 gives height 0 instead of a division by zero.
        const auto height = stride > 0 ? static_cast<int> (state.written.size() / static_cast<std::size_t> (stride)) : 0;
        // stb takes a plain function pointer, so the lambda captures nothing and gets the png
        // struct through the context argument.
        stbi_write_png_to_func (
            [] (void* context, void* data, int size)
            {
                auto* target = static_cast<png_structp> (context);
                target->write_fn (target, static_cast<png_bytep> (data), static_cast<png_size_t> (size));
            },
            png, state.width, height, state.writeChannels, state.written.data(), stride);
    }

    //==============================================================================
    void jpeg_create_decompress (j_decompress_ptr info)
    {
        createJpeg (info);
    }
    void jpeg_destroy_decompress (j_decompress_ptr info)
    {
        destroyJpeg (info);
    }
    // Decoding runs inside stb, which does not call this.
    boolean jpeg_resync_to_restart (j_decompress_ptr, int)
    {
        return FALSE;
    }

    // JUCE hands over the whole file in one buffer.
    int jpeg_read_header (j_decompress_ptr info, boolean)
    {
        auto& state = *info->state;
        int width = 0, height = 0, channels = 0;
        const auto size = info->src->bytes_in_buffer;
        // A larger size would not fit stb's int. It skips decoding, so a fresh struct still has
        // null pixels and takes the error path below.
        if (size < 0x7fffffff)
            state.pixels.reset (stbi_load_from_memory (info->src->next_input_byte, static_cast<int> (size), &width, &height, &channels, 3));
        if (state.pixels == nullptr)
        {
            info->err->error_exit (reinterpret_cast<j_common_ptr> (info));
            // Reached only if the error handler returns.
            return 0;
        }
        // Output and image size are equal because the decoder does no scaling, which leaves
        // jpeg_calc_output_dimensions nothing to do.
        info->image_width = info->output_width = static_cast<JDIMENSION> (width);
        info->image_height = info->output_height = static_cast<JDIMENSION> (height);
        info->output_scanline = 0;
        return 1;
    }

    void jpeg_calc_output_dimensions (j_decompress_ptr) {}
    boolean jpeg_start_decompress (j_decompress_ptr info)
    {
        return info->state->pixels != nullptr ? TRUE : FALSE;
    }

    JDIMENSION jpeg_read_scanlines (j_decompress_ptr info, JSAMPARRAY rows, JDIMENSION count)
    {
        const auto stride = static_cast<std::size_t> (info->output_width) * 3;
        JDIMENSION done = 0;
        // output_scanline is the read position and carries over between calls. At row 8 of 10, a
        // request for 4 rows copies 2 and returns 2.
        for (; done < count && info->output_scanline < info->output_height; ++done, ++info->output_scanline)
            std::memcpy (rows[done], info->state->pixels.get() + stride * info->output_scanline, stride);
        return done;
    }

    boolean jpeg_finish_decompress (j_decompress_ptr info)
    {
        // Marks the whole buffer as used, including any bytes after the image.
        info->src->next_input_byte += info->src->bytes_in_buffer;
        info->src->bytes_in_buffer = 0;
        return TRUE;
    }

    void jpeg_create_compress (j_compress_ptr info)
    {
        createJpeg (info);
    }
    void jpeg_destroy_compress (j_compress_ptr info)
    {
        destroyJpeg (info);
    }
    void jpeg_set_defaults (j_compress_ptr) {}
    void jpeg_set_quality (j_compress_ptr, int, boolean) {}
    void jpeg_start_compress (j_compress_ptr info, boolean)
    {
        // Starts at the end, so that a loop running while next_scanline is below image_height
        // stops at once. jpeg_write_scanlines takes no rows and never advances the position, so
        // such a loop would otherwise not finish.
        info->next_scanline = info->image_height;
    }
    JDIMENSION jpeg_write_scanlines (j_compress_ptr, JSAMPARRAY, JDIMENSION)
    {
        return 0;
    }
    void jpeg_finish_compress (j_compress_ptr) {}
}
