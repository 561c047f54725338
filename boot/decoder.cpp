#include "boot/decoder.h"

#include "boot/sdk_config.h"

#include <lzma/LzmaDec.h>
#undef LzmaDecode

namespace {

// What the SDK leaves in remainLen after an end-of-stream mark: one more than the longest match.
constexpr unsigned remain_after_end_mark = 274;

LzmaEnding feed(CLzmaDec& sdk, const uint8_t* input, SizeT& size) {
    ELzmaStatus status;
    const SRes result =
        LzmaDec_DecodeToDic(&sdk, sdk.dicBufSize, input, &size, LZMA_FINISH_ANY, &status);

    // Asked first, because the SDK calls a mark an error unless the range coder ends on 0.
    if (sdk.remainLen == remain_after_end_mark) {
        return LzmaEnding::end_mark;
    }
    if (result != SZ_OK) {
        return LzmaEnding::bad_distance;
    }
    if (status == LZMA_STATUS_NEEDS_MORE_INPUT) {
        return LzmaEnding::out_of_input;
    }
    return status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK ? LzmaEnding::complete
                                                             : LzmaEnding::output_full;
}

}  // namespace

LzmaResult LzmaDecodeProperties(CLzmaDecoderState* state, const LzmaPropertiesRecord record) {
    uint32_t rest = record[0];
    if (rest >= lzma_properties_limit) {
        return LZMA_RESULT_DATA_ERROR;
    }
    for (state->pb = 0; rest >= 9 * 5; rest -= 9 * 5) {
        ++state->pb;
    }
    for (state->lp = 0; rest >= 9; rest -= 9) {
        ++state->lp;
    }
    state->lc = rest;
    return LZMA_RESULT_OK;
}

LzmaEnding lzma_decode_until_end(const CLzmaDecoderState* state, const uint8_t* input,
                                 uint32_t input_size, uint32_t* consumed, uint8_t* output,
                                 uint32_t output_size, uint32_t* produced) {
    *consumed = 0;
    *produced = 0;
    if (input_size == 0) {
        return LzmaEnding::out_of_input;
    }

    // The largest dictionary size lets a match reach back to the first output byte.
    CLzmaDec sdk;
    sdk.prop = {.lc = state->lc, .lp = state->lp, .pb = state->pb, .dicSize = UINT32_MAX};
    sdk.probs = state->workspace;
    sdk.dic = output;
    sdk.dicBufSize = output_size;
    LzmaDec_Init(&sdk);

    // The first coded byte carries no information, yet the SDK refuses any but 0: give it a 0.
    const uint8_t zero = 0;
    SizeT size = 1;
    feed(sdk, &zero, size);

    size = input_size - 1;
    const LzmaEnding ending = feed(sdk, input + 1, size);
    *consumed = static_cast<uint32_t>(1 + size);
    *produced = static_cast<uint32_t>(sdk.dicPos);
    return ending;
}

LzmaResult LzmaDecode(const CLzmaDecoderState* state, const uint8_t* input, uint32_t input_size,
                      uint32_t* consumed, uint8_t* output, uint32_t output_size,
                      uint32_t* produced) {
    const LzmaEnding ending =
        lzma_decode_until_end(state, input, input_size, consumed, output, output_size, produced);
    const bool failed = ending == LzmaEnding::out_of_input || ending == LzmaEnding::bad_distance;
    return failed ? LZMA_RESULT_DATA_ERROR : LZMA_RESULT_OK;
}
