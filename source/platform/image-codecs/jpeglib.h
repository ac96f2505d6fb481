// The part of libjpeg's interface that JUCE's JPEG reader and writer use, for
// builds where no libjpeg exists (Debian ships none for MinGW). ImageCodecs.cpp
// reads JPEG with the stb decoder; writing JPEG is not available there (the
// product writes PNG only), so a written JPEG stream stays empty.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
// C linkage keeps the names unmangled, so a declaration seen here and the definition that
// implements it agree at link time whether each is compiled as C or C++.
extern "C"
{
#endif

    typedef unsigned char boolean;
    typedef unsigned char JSAMPLE;
    typedef JSAMPLE* JSAMPROW;
    // One pointer for each row, so rows need not lie next to each other in memory; a caller with a
    // single row passes the address of its JSAMPROW and a count of 1.
    typedef JSAMPROW* JSAMPARRAY;
    typedef unsigned int JDIMENSION;
    typedef unsigned char JOCTET;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define JPOOL_PERMANENT 0
#define JPOOL_IMAGE 1

    typedef enum
    {
        JCS_UNKNOWN,
        JCS_GRAYSCALE,
        JCS_RGB
    } J_COLOR_SPACE;
    typedef enum
    {
        JDCT_ISLOW,
        JDCT_IFAST,
        JDCT_FLOAT
    } J_DCT_METHOD;

    // Declared ahead of the structs because the two refer to each other: the callbacks below take
    // these pointers, and the structs hold pointers to the callback tables.
    typedef struct jpeg_common_struct* j_common_ptr;
    typedef struct jpeg_decompress_struct* j_decompress_ptr;
    typedef struct jpeg_compress_struct* j_compress_ptr;

    // The handlers take the common pointer so that one table can serve reading and writing alike.
    // libjpeg's contract is that error_exit does not return to the codec, so a handler has to
    // leave by a jump or an exception.
    struct jpeg_error_mgr
    {
        void (*error_exit) (j_common_ptr);
        void (*emit_message) (j_common_ptr, int);
        void (*output_message) (j_common_ptr);
        void (*format_message) (j_common_ptr, char*);
        void (*reset_error_mgr) (j_common_ptr);
    };

    struct jpeg_memory_mgr
    {
        void* (*alloc_small) (j_common_ptr, int pool, size_t size);
        JSAMPARRAY (*alloc_sarray) (j_common_ptr, int pool, JDIMENSION width, JDIMENSION rows);
    };

    // The pointer and the count move together: skipping 30 bytes of a 100-byte buffer moves
    // next_input_byte on by 30 and leaves bytes_in_buffer at 70.
    struct jpeg_source_mgr
    {
        const JOCTET* next_input_byte;
        size_t bytes_in_buffer;
        void (*init_source) (j_decompress_ptr);
        boolean (*fill_input_buffer) (j_decompress_ptr);
        void (*skip_input_data) (j_decompress_ptr, long);
        boolean (*resync_to_restart) (j_decompress_ptr, int);
        void (*term_source) (j_decompress_ptr);
    };

    struct jpeg_destination_mgr
    {
        JOCTET* next_output_byte;
        size_t free_in_buffer;
        void (*init_destination) (j_compress_ptr);
        boolean (*empty_output_buffer) (j_compress_ptr);
        void (*term_destination) (j_compress_ptr);
    };

// The fields both structs start with, in the same order.
#define JPEG_COMMON_FIELDS                                                                                                                                     \
    struct jpeg_error_mgr* err;                                                                                                                                \
    struct jpeg_memory_mgr* mem;                                                                                                                               \
    void* client_data;                                                                                                                                         \
    struct jpeg_codec_state* state

    // A pointer to either codec struct can be cast to j_common_ptr for the shared handlers, which
    // works just as long as these fields come first in both; a new field belongs after them.
    struct jpeg_common_struct
    {
        JPEG_COMMON_FIELDS;
    };

    struct jpeg_decompress_struct
    {
        JPEG_COMMON_FIELDS;
        struct jpeg_source_mgr* src;
        // In libjpeg, output_scanline counts the rows delivered so far, so a reading loop ends
        // when it reaches output_height.
        JDIMENSION image_width, image_height, output_width, output_height, output_scanline;
        J_COLOR_SPACE out_color_space;
    };

    struct jpeg_compress_struct
    {
        JPEG_COMMON_FIELDS;
        struct jpeg_destination_mgr* dest;
        JDIMENSION image_width, image_height, next_scanline;
        int input_components;
        J_COLOR_SPACE in_color_space;
        boolean write_JFIF_header, optimize_coding;
        unsigned short X_density, Y_density;
        J_DCT_METHOD dct_method;
    };

    void jpeg_create_decompress (j_decompress_ptr);
    int jpeg_read_header (j_decompress_ptr, boolean requireImage);
    void jpeg_calc_output_dimensions (j_decompress_ptr);
    boolean jpeg_start_decompress (j_decompress_ptr);
    JDIMENSION jpeg_read_scanlines (j_decompress_ptr, JSAMPARRAY rows, JDIMENSION count);
    boolean jpeg_finish_decompress (j_decompress_ptr);
    void jpeg_destroy_decompress (j_decompress_ptr);
    boolean jpeg_resync_to_restart (j_decompress_ptr, int);

    void jpeg_create_compress (j_compress_ptr);
    // In libjpeg the defaults depend on in_color_space, so that field is set before this call;
    // quality and other changes come after it, or the defaults would overwrite them.
    void jpeg_set_defaults (j_compress_ptr);
    void jpeg_set_quality (j_compress_ptr, int quality, boolean baseline);
    void jpeg_start_compress (j_compress_ptr, boolean writeAllTables);
    JDIMENSION jpeg_write_scanlines (j_compress_ptr, JSAMPARRAY rows, JDIMENSION count);
    void jpeg_finish_compress (j_compress_ptr);
    void jpeg_destroy_compress (j_compress_ptr);

#ifdef __cplusplus
}
#endif
