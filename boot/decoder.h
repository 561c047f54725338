// A single-call LZMA decoder without an allocator: a thin layer over the LZMA SDK.
#pragma once

#include <stdint.h>

enum LzmaResult { LZMA_RESULT_OK, LZMA_RESULT_DATA_ERROR };

struct CLzmaDecoderState {
    uint32_t lc;          // literal context bits, 0 to 8
    uint32_t lp;          // literal position bits, 0 to 4
    uint32_t pb;          // position bits, 0 to 4
    uint32_t* workspace;  // lzma_workspace_cells() probability cells; their contents don't matter
};

constexpr uint32_t lzma_workspace_cells(const CLzmaDecoderState& state) {
    return 1846 + (768U << (state.lc + state.lp));
}

// The properties byte and the dictionary size, as they stand in a stream.
using LzmaPropertiesRecord = uint8_t[5];

// The first properties byte that is not valid.
constexpr uint32_t lzma_properties_limit = 9 * 5 * 5;

// Why a decode stopped. The loader is content with any of the first three; the image build is
// stricter, and tells its user which it was.
enum class LzmaEnding {
    complete,      // the output is full, and the coded data close there
    output_full,   // the output is full, and the coded data go on
    end_mark,      // at an end-of-stream mark, before the output was full
    out_of_input,  // another coded byte was needed
    bad_distance,  // a match reached back beyond the first output byte
};

extern "C" {

// Sets lc, lp and pb from the properties byte; leaves `state` alone if the byte is invalid.
LzmaResult LzmaDecodeProperties(CLzmaDecoderState* state, const LzmaPropertiesRecord record);

// Decodes the coded data at `input` into `output`, which is also the dictionary, until that is full
// or an end-of-stream mark comes. Touches nothing outside the input, the output and the workspace.
// The format has no checksum: damaged data may well decode, to the wrong bytes.
//
// After a bad distance the two counts may fall short of what was read and written.
LzmaEnding lzma_decode_until_end(const CLzmaDecoderState* state, const uint8_t* input,
                                 uint32_t input_size, uint32_t* consumed, uint8_t* output,
                                 uint32_t output_size, uint32_t* produced);

// The same, with the ending reduced to success or a data error.
LzmaResult LzmaDecode(const CLzmaDecoderState* state, const uint8_t* input, uint32_t input_size,
                      uint32_t* consumed, uint8_t* output, uint32_t output_size,
                      uint32_t* produced);
}
