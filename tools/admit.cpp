// The gate of the image build: it admits settings and inputs into the build folder, or refuses them
// in one line. It rewrites a file only when the contents change, so Make follows what the inputs
// hold and not how old they are.
//
//     admit settings HEADER                 write the settings as a header
//     admit kernel COPY                     copy the file that KERNEL names
//     admit stream COPY PACKED              copy the file that PAYLOAD names, or else PACKED
//     admit layout STREAM SYMBOLS RAM_SIZE  write the RAM that is needed, and print the summary

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/payload.h"
#include "tools/build_settings.h"
#include "tools/input_check.h"
#include "tools/layout_check.h"
#include "tools/refusal.h"

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// On failure errno says why. Stops at what no board can hold, in case the file has no end.
std::optional<std::string> try_read(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        return std::nullopt;
    }
    std::string contents;
    char block[1 << 16];
    while (const size_t size = std::fread(block, 1, sizeof block, file.get())) {
        contents.append(block, size);
        if (contents.size() > segment_size) {
            errno = EFBIG;
            return std::nullopt;
        }
    }
    if (std::ferror(file.get()) != 0) {
        return std::nullopt;
    }
    return contents;
}

std::string read_input(const std::string& subject, const std::string& path) {
    std::optional<std::string> contents = try_read(path);
    if (!contents) {
        const std::string reason = std::strerror(errno);
        throw Refusal(subject, "cannot be read (" + reason + ")", "name a readable file");
    }
    if (contents->empty()) {
        throw Refusal(subject, "the file is empty (0 bytes), and a kernel has at least 1 byte",
                      "check the step that made it");
    }
    return std::move(*contents);
}

// The file appears whole or not at all.
void write_file(const std::string& path, const std::string& contents) {
    const std::string draft = path + ".draft";
    File file(std::fopen(draft.c_str(), "wb"), std::fclose);
    if (!file || std::fwrite(contents.data(), 1, contents.size(), file.get()) != contents.size() ||
        std::fclose(file.release()) != 0 || std::rename(draft.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(draft.c_str());
        throw Refusal(path, "cannot be written (" + reason + ")", "make room, or choose another O");
    }
}

void write_if_changed(const std::string& path, const std::string& contents) {
    if (try_read(path) != contents) {
        write_file(path, contents);
    }
}

// The one input that the user named, as the subject of a refusal.
std::string named_input() {
    const bool has_payload = !setting_text("PAYLOAD").empty();
    const bool has_kernel = !setting_text("KERNEL").empty();
    if (has_payload && has_kernel) {
        throw Refusal(as_given("PAYLOAD") + " and " + as_given("KERNEL"), "an image has one input",
                      "give only one of them");
    }
    if (!has_payload && !has_kernel) {
        throw Refusal("no input", "an image needs one",
                      "give KERNEL=<flat kernel binary> or PAYLOAD=<LZMA-alone stream>");
    }
    return as_given(has_payload ? "PAYLOAD" : "KERNEL");
}

void admit_kernel(const std::string& copy, const Settings& settings) {
    const std::string subject = named_input();
    const std::string kernel = read_input(subject, setting_text("KERNEL"));
    check_kernel(subject, kernel, settings);
    write_if_changed(copy, kernel);
}

void admit_stream(const std::string& copy, const std::string& packed, const Settings& settings) {
    const std::string subject = named_input();
    const std::string payload = setting_text("PAYLOAD");
    const std::string stream = read_input(subject, payload.empty() ? packed : payload);
    check_header(subject, stream, settings);
    // An earlier copy was decoded before it was written, and no setting bears on that.
    if (try_read(copy) != stream) {
        check_coded_data(subject);
        write_file(copy, stream);
    }
}

void admit_layout(const std::string& stream_path, const std::string& symbols_path,
                  const std::string& ram_size_path, const Settings& settings) {
    const std::string stream = read_input(stream_path, stream_path);
    check_header(stream_path, stream, settings);
    const Layout layout = read_layout(read_input(symbols_path, symbols_path));
    const uint32_t workspace_size =
        lzma_workspace_cells(decoder_state) * uint32_t{sizeof(uint32_t)};
    const uint32_t ram_size = check_layout(layout, workspace_size, settings);
    write_file(ram_size_path, hex(ram_size) + "\n");

    constexpr uint32_t mebibyte = 1 << 20;
    std::printf("  loader  %9u bytes, loaded at 0x%08X, runs at 0x%08X\n",
                layout.payload_start - settings.link_address, settings.load_address,
                settings.link_address);
    std::printf("  stream  %9zu bytes\n", stream.size());
    std::printf("  kernel  %9u bytes once decoded, entered at 0x%08X\n", kernel_size,
                settings.kernel_load_address);
    std::printf("  RAM must reach 0x%08X (%u MiB)\n", kseg0 + ram_size,
                (ram_size + mebibyte - 1) / mebibyte);
}

void admit(const std::vector<std::string>& words) {
    const Settings settings = read_settings();
    if (words.size() == 2 && words[0] == "settings") {
        write_if_changed(words[1], settings_header(settings));
    } else if (words.size() == 2 && words[0] == "kernel") {
        admit_kernel(words[1], settings);
    } else if (words.size() == 3 && words[0] == "stream") {
        admit_stream(words[1], words[2], settings);
    } else if (words.size() == 4 && words[0] == "layout") {
        admit_layout(words[1], words[2], words[3], settings);
    } else {
        throw std::runtime_error("admit is a step of 'make image', and was called wrongly");
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        admit({argv + 1, argv + argc});
        return 0;
    } catch (const std::exception& error) {
        std::string line = error.what();
        std::replace(line.begin(), line.end(), '\n', '?');  // a file name may hold one
        std::fprintf(stderr, "error: %s\n", line.c_str());
        return 1;
    }
}
