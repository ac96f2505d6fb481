// The part of libpng's interface that JUCE's PNG reader and writer use, for
// builds where no libpng exists (Debian ships none for MinGW). ImageCodecs.cpp
// implements it with the stb decoders and encoder.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C"
{
#endif

    typedef unsigned char png_byte;
    typedef png_byte* png_bytep;
    typedef png_bytep* png_bytepp;
    typedef unsigned int png_uint_32;
    typedef size_t png_size_t;
    typedef const char* png_const_charp;

    // Left incomplete here, so callers can hold a png_info pointer but cannot read its fields or
    // make one themselves; png_create_info_struct hands it out.
    typedef struct png_struct_def png_struct;
    typedef png_struct* png_structp;
    typedef png_structp* png_structpp;
    typedef struct png_info_def png_info;
    typedef png_info* png_infop;
    typedef png_infop* png_infopp;

    typedef struct png_color_16_struct
    {
        png_byte index;
        unsigned short red, green, blue, gray;
    } png_color_16;
    typedef png_color_16* png_color_16p;

    typedef struct png_color_8_struct
    {
        png_byte red, green, blue, gray, alpha;
    } png_color_8;
    typedef png_color_8* png_color_8p;

    // One signature serves reading and writing. It carries no user pointer, so a callback gets at
    // its stream by calling png_get_io_ptr on the struct it is handed.
    typedef void (*png_rw_ptr) (png_structp, png_bytep, png_size_t);
    typedef void (*png_flush_ptr) (png_structp);
    typedef void (*png_error_ptr) (png_structp, png_const_charp);

    // JUCE's error handler jumps back through error_ptr, so the struct is public.
    struct png_struct_def
    {
        void* error_ptr;
        png_error_ptr error_fn;
        void* io_ptr;
        png_rw_ptr read_fn;
        png_rw_ptr write_fn;
        // Named but not defined here, so the codec's working data can change without touching code
        // that includes this header.
        struct png_codec_state* state;
    };

#define PNG_LIBPNG_VER_STRING "1.6"
// The colour types below are sums of these bits: RGB_ALPHA is 2 + 4 = 6 and PALETTE is 1 + 2 = 3,
// so a single mask test tells whether an image has colour or alpha.
#define PNG_COLOR_MASK_PALETTE 1
#define PNG_COLOR_MASK_COLOR 2
#define PNG_COLOR_MASK_ALPHA 4
#define PNG_COLOR_TYPE_GRAY 0
#define PNG_COLOR_TYPE_RGB 2
#define PNG_COLOR_TYPE_PALETTE 3
#define PNG_COLOR_TYPE_GRAY_ALPHA 4
#define PNG_COLOR_TYPE_RGB_ALPHA 6
#define PNG_INFO_tRNS 0x0010
#define PNG_FILLER_AFTER 1
#define PNG_INTERLACE_NONE 0
#define PNG_COMPRESSION_TYPE_BASE 0
#define PNG_FILTER_TYPE_BASE 0

    png_structp png_create_read_struct (png_const_charp, void*, png_error_ptr, png_error_ptr);
    png_structp png_create_write_struct (png_const_charp, void*, png_error_ptr, png_error_ptr);
    png_infop png_create_info_struct (png_structp);
    // Takes the addresses of the pointers, which in libpng lets the call set the caller's copies
    // to null.
    void png_destroy_read_struct (png_structpp, png_infopp, png_infopp);
    void png_destroy_write_struct (png_structpp, png_infopp);
    void png_set_error_fn (png_structp, void* errorPtr, png_error_ptr errorFn, png_error_ptr warningFn);
    void* png_get_io_ptr (png_structp);

    void png_set_read_fn (png_structp, void* io, png_rw_ptr);
    void png_read_info (png_structp, png_infop);
    png_uint_32 png_get_IHDR (png_structp, png_infop, png_uint_32* width, png_uint_32* height, int* bitDepth, int* colourType, int* interlace, int* compression,
                              int* filter);
    // libpng's order is to request conversions after png_read_info, once the image type is known,
    // and before png_read_image, since they change the layout of the rows.
    void png_set_strip_16 (png_structp);
    void png_set_expand (png_structp);
    void png_set_gray_to_rgb (png_structp);
    void png_set_add_alpha (png_structp, png_uint_32 filler, int flags);
    png_uint_32 png_get_valid (png_structp, png_infop, png_uint_32 flag);
    png_uint_32 png_get_tRNS (png_structp, png_infop, png_bytep* alpha, int* count, png_color_16p* colour);
    // Needs one pointer for each image row, each with room for the converted row: 10 pixels of
    // 8-bit RGBA take 40 bytes.
    void png_read_image (png_structp, png_bytepp rows);
    void png_read_end (png_structp, png_infop);

    void png_set_write_fn (png_structp, void* io, png_rw_ptr, png_flush_ptr);
    void png_set_IHDR (png_structp, png_infop, png_uint_32 width, png_uint_32 height, int bitDepth, int colourType, int interlace, int compression, int filter);
    void png_set_sBIT (png_structp, png_infop, png_color_8p);
    void png_set_shift (png_structp, png_color_8p);
    void png_set_packing (png_structp);
    void png_write_info (png_structp, png_infop);
    void png_write_rows (png_structp, png_bytepp rows, png_uint_32 count);
    void png_write_end (png_structp, png_infop);

#ifdef __cplusplus
}
#endif
