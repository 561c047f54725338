// How the LZMA SDK is built. Its LzmaDec.c and decoder.cpp both see this first, so they agree.
#pragma once

// 32-bit probability cells.
#define _LZMA_PROB32  // NOLINT(bugprone-reserved-identifier): the SDK's own switch

// The SDK's LzmaDecode allocates, and is never linked in. Ours takes its name.
#define LzmaDecode LzmaDecodeAllocating
