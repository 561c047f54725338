// Kernels and LZMA-alone streams to test with.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/host.h"

// Repeatable bytes in which literals, near and far matches and runs all occur.
std::string sample_kernel(size_t size);

// Packed by lzma_alone with the given switches. The header states the size, with "-eos" too.
std::string pack(const std::string& kernel, const Words& switches = {"-lc1", "-lp2", "-pb2"});

// The stream with one field of its header replaced.
std::string with_properties(std::string stream, uint8_t properties);
std::string with_dictionary(std::string stream, uint32_t size);
std::string with_size(std::string stream, uint64_t size);

std::string coded_data(const std::string& stream);

std::string little_endian(uint64_t value, size_t width);
