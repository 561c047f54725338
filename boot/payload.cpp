#include "boot/payload.h"

uint32_t payload_remaining;
const uint8_t* payload_cursor;
CLzmaDecoderState decoder_state;
uint32_t kernel_size;

namespace {

uint32_t payload_next_word() {
    uint32_t word = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        word |= payload_next_byte() << shift;
    }
    return word;
}

}  // namespace

[[gnu::noinline]] uint32_t payload_next_byte() {
    --payload_remaining;
    return *payload_cursor++;
}

bool read_payload_header(const uint8_t* start, const uint8_t* end) {
    payload_cursor = start;
    payload_remaining = static_cast<uint32_t>(end - start);

    LzmaPropertiesRecord record;
    for (uint8_t& byte : record) {
        byte = static_cast<uint8_t>(payload_next_byte());
    }
    kernel_size = payload_next_word();
    payload_next_word();  // the size's high word

    return LzmaDecodeProperties(&decoder_state, record) == LZMA_RESULT_OK;
}

bool decode_payload(uint8_t* kernel, uint32_t* workspace) {
    decoder_state.workspace = workspace;
    uint32_t consumed;
    uint32_t produced;
    return LzmaDecode(&decoder_state, payload_cursor, payload_remaining, &consumed, kernel,
                      kernel_size, &produced) == LZMA_RESULT_OK;
}
