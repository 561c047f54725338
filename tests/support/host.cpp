/*
 * Gives the tests their scratch files and runs programs for them. A command is started with its
 * output sent to two scratch files, waited for, and returned as status and text; the make helpers
 * build on that. Failures to read, write or start something are thrown, while a program's own
 * failure stays in the status for the caller to judge.
 */
#include "tests/support/host.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

Words operator+(Words first, const Words& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

std::string scratch(const std::string& name) {
    std::string path = SCRATCH_FOLDER "/" + name;
    // Creates the parent folders but not the path itself, so nested names work at once.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

std::string linux_kernel() {
    return LINUX_KERNEL;
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream contents;
    // An empty file sets failbit on `contents`, but str() still gives an empty string.
    contents << file.rdbuf();
    return std::move(contents).str();
}

std::string write_file(const std::string& path, const std::string& contents) {
    // Without the flush, a late write error would arise in the destructor, after the check.
    if (!(std::ofstream(path, std::ios::binary) << contents << std::flush)) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

Finished run_program(const Words& command) {
    Words words = Words{"timeout", "--foreground", "--kill-after=5", "300"} + command;
    std::vector<char*> argv;
    for (std::string& word : words) {
        // The pointers lead into `words`, which must stay unchanged until the spawn.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // These names are the same for each run, so two runs at once would overwrite each other's
    // output.
    const std::string out = scratch("stdout");
    const std::string err = scratch("stderr");
    constexpr int rewrite = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), rewrite, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), rewrite, 0644);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);

    int status = 0;
    // The program spawned is timeout, so a missing command shows as timeout's exit status and not
    // as an error here.
    if (error != 0 || waitpid(child, &status, 0) != child) {
        throw std::runtime_error("cannot run " + command.front());
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
}

Finished succeeded(Finished finished) {
    if (finished.status != 0) {
        throw std::runtime_error("status " + std::to_string(finished.status) + " after\n" +
                                 finished.out + finished.err);
    }
    return finished;
}

Finished make(const Words& arguments) {
    Words command = {"env"};
    // The literals join into one list of names, and what an outer make exported under them is
    // removed from the environment.
    std::istringstream names("MAKEFLAGS MFLAGS MAKELEVEL O V " USER_VALUES);
    for (std::string name; names >> name;) {
        command.push_back("--unset=" + name);
    }
    return run_program(command + Words{"make", "-j8", "--no-print-directory"} + arguments);
}
