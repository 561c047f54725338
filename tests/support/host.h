// Files and programs. Tests run from the top of the tree.
#pragma once

#include <string>
#include <vector>

using Words = std::vector<std::string>;

Words operator+(Words first, const Words& more);

// A path in a folder that each 'make test' starts afresh.
std::string scratch(const std::string& name);

// Debian's flat Linux kernel for the Malta board.
std::string linux_kernel();

std::string read_file(const std::string& path);

// Returns `path`.
std::string write_file(const std::string& path, const std::string& contents);

struct Finished {
    int status;
    std::string out;
    std::string err;
};

// No shell is involved. A program that takes more than five minutes is killed.
Finished run_program(const Words& command);

// Throws unless the program succeeded.
Finished succeeded(Finished finished);

// Make, as a user would call it: unaffected by the settings of the 'make test' around us.
Finished make(const Words& arguments);
