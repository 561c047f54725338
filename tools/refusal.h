// How the image build says no.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

// Its text is the one line that the user gets: what is wrong, the limit, and what to do.
struct Refusal : std::runtime_error {
    Refusal(const std::string& subject, const std::string& problem, const std::string& remedy)
        : std::runtime_error(subject + ": " + problem + "; " + remedy) {}
};

inline std::string hex(uint64_t value) {
    char text[sizeof "0x" + 2 * sizeof value];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

inline std::string bytes(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}
