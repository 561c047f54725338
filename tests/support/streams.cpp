/*
 * Makes repeatable test kernels, packs them by running lzma_alone, and overwrites single fields of
 * the 13-byte header: properties at 0, dictionary size at 1, kernel size at 5, the numbers in
 * little-endian order.
 */
#include "tests/support/streams.h"

#include <random>

std::string sample_kernel(size_t size) {
    std::mt19937 random(1);
    std::string kernel;
    while (kernel.size() < size) {
        if (kernel.empty() || random() % 4 != 0) {
            kernel += static_cast<char>(random());
            continue;
        }
        // Both limits apply in turn, so the distance runs from 1 to at most the number of bytes so
        // far.
        const size_t distance = 1 + random() % (random() % 2 == 0 ? 8 : 100'000) % kernel.size();
        for (size_t length = 2 + random() % 24; length > 0; --length) {
            // Copying byte by byte while the string grows lets a match overlap itself: distance 1
            // repeats the last byte as a run.
            kernel += kernel[kernel.size() - distance];
        }
    }
    kernel.resize(size);
    return kernel;
}

std::string pack(const std::string& kernel, const Words& switches) {
    const std::string packed = scratch("packed");
    succeeded(run_program(
        Words{"lzma_alone", "e", write_file(scratch("unpacked"), kernel), packed, "-d18"} +
        switches));
    return with_size(read_file(packed), kernel.size());
}

std::string with_properties(std::string stream, uint8_t properties) {
    return stream.replace(0, 1, little_endian(properties, 1));
}

std::string with_dictionary(std::string stream, uint32_t size) {
    return stream.replace(1, 4, little_endian(size, 4));
}

std::string with_size(std::string stream, uint64_t size) {
    return stream.replace(5, 8, little_endian(size, 8));
}

std::string coded_data(const std::string& stream) {
    return stream.substr(13);
}

std::string little_endian(uint64_t value, size_t width) {
    std::string bytes;
    for (; bytes.size() < width; value >>= 8) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}
