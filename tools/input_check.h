// What the build demands of the file that an image is made from. The loader itself is far more
// trusting, so this is the last place where a user can be told before a board hangs.
#pragma once

#include <string>

#include "tools/build_settings.h"

// Each of these throws a Refusal that begins with `subject`, or returns.

void check_kernel(const std::string& subject, const std::string& kernel, const Settings& settings);

// Leaves what the header says in the loader's kernel_size and decoder_state.
void check_header(const std::string& subject, const std::string& stream, const Settings& settings);

// Decodes the stream that check_header() has just accepted.
void check_coded_data(const std::string& subject);
