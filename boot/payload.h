// The payload: an LZMA-alone stream, which is a header and then the coded data.
//
//     offset 0    properties byte: lc + 9 * lp + 45 * pb
//            1    dictionary size; ignored, since the whole output is the dictionary
//            5    decoded size, little-endian: the low word
//            9    decoded size: the high word; dropped
//           13    coded data
//
// The image build compiles this for the host too, so it knows no address of the board.
#pragma once

#include <stdint.h>

#include "boot/decoder.h"

constexpr uint32_t payload_header_size = 13;

extern "C" {

extern uint32_t payload_remaining;
extern const uint8_t* payload_cursor;
extern CLzmaDecoderState decoder_state;
extern uint32_t kernel_size;

// Tests no bound: call it only while payload_remaining is above zero.
uint32_t payload_next_byte();

// Reads the header of the stream [start, end), which must hold all of it, into kernel_size and
// decoder_state, and leaves the cursor at the coded data. False for an invalid properties byte.
bool read_payload_header(const uint8_t* start, const uint8_t* end);

// Decodes up to kernel_size bytes to `kernel`. `workspace` has room for lzma_workspace_cells().
// False for a data error.
bool decode_payload(uint8_t* kernel, uint32_t* workspace);
}

// A size of 0 would send the cache write-back round the address space, and one above `room` would
// have the kernel overwrite the running loader.
inline bool kernel_fits(uint32_t room) {
    return kernel_size >= 1 && kernel_size <= room;
}
