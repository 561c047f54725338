/*
 * Checks the built image byte for byte: the ELF file around it, the order of code, strings and
 * stream inside it, and the memory layout that follows from its length. The expected ELF file is
 * put together here from plain numbers, independently of the build, so that a change in any field
 * shows. Most tests wrap the sample's stream, lengthened where a certain size is needed.
 */
#include <gtest/gtest.h>

#include "tests/support/image.h"
#include "tests/support/streams.h"

using namespace std::string_literals;

namespace {

std::string fields(size_t width, std::initializer_list<size_t> values) {
    std::string bytes;
    for (const size_t value : values) {
        bytes += little_endian(value, width);
    }
    return bytes;
}

std::string padded(std::string bytes, size_t multiple) {
    // Rounds up and fills with zeros: 5 bytes become 8 for a multiple of 4, and 8 stay 8.
    bytes.resize((bytes.size() + multiple - 1) / multiple * multiple);
    return bytes;
}

// The file that boot monitors are known to get, written out by hand.
std::string wrapped(const std::string& raw, uint32_t address) {
    const size_t size = raw.size();
    // The raw image starts at file offset 0x1000, and the symbol table follows at the next
    // multiple of 4.
    const size_t symtab = 0x1000 + padded(raw, 4).size();
    const auto symbol = [](size_t name, size_t value, size_t info, size_t section) {
        // Sixteen bytes with a size of 0. Written as two bytes, info also fills the zero byte that
        // follows it in the format.
        return fields(4, {name, value, 0}) + fields(2, {info, section});
    };

    // The section headers start 212 bytes after the symbol table: 6 symbols of 16 bytes are 96,
    // the two string tables are 81 and 33, and the sum of 210 is padded to 212.
    const std::string header = padded("\177ELF\1\1\1", 16) + fields(2, {2, 8}) +
                               fields(4, {1, address, 52, symtab + 212, 0}) +
                               fields(2, {52, 32, 1, 40, 5, 4});
    const std::string segment = fields(4, {1, 0x1000, address, address, size, size, 5, 0x1000});
    // The first number of each is an offset into the names below, so the two must change together.
    // Section 0xFFF1 marks an absolute value: that symbol's value is the size itself, not an
    // address.
    const std::string symbols = symbol(0, 0, 0, 0) + symbol(0, address, 0x03, 1) +
                                symbol(1, address, 0x10, 1) + symbol(9, size, 0x10, 0xFFF1) +
                                symbol(33, address, 0x10, 1) + symbol(58, address + size, 0x10, 1);
    const std::string names =
        "\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0_binary_loader_bin_end\0"
        "\0.symtab\0.strtab\0.shstrtab\0.text\0"s;
    const std::string sections = std::string(40, '\0') +
                                 fields(4, {27, 1, 6, address, 0x1000, size, 0, 0, 1, 0}) +
                                 fields(4, {1, 2, 0, 0, symtab, 96, 3, 2, 4, 16}) +
                                 fields(4, {9, 3, 0, 0, symtab + 96, 81, 0, 0, 1, 0}) +
                                 fields(4, {17, 3, 0, 0, symtab + 177, 33, 0, 0, 1, 0});
    return padded(header + segment, 0x1000) + padded(raw, 4) + padded(symbols + names, 4) +
           sections;
}

TEST(ImageFile, IsExactForEachLengthModulo4) {
    // Four lengths in a row leave each remainder once, whatever the sample's own length is.
    for (size_t extra = 0; extra < 4; ++extra) {
        const std::string stream = sample().stream + std::string(extra, 'x');
        const Image image = image_around(stream);
        EXPECT_TRUE(image.raw.ends_with(stream)) << extra;
        EXPECT_TRUE(image.file == wrapped(image.raw, load_address)) << extra;
    }
}

TEST(ImageFile, OnlyTheWrapperKnowsTheLoadAddress) {
    const Image image = image_around(sample().stream, {"LOAD_ADDRESS=0xA0400000"});
    // The raw part is the sample's, built for the usual address, so a load address that had got
    // into the code would show here.
    EXPECT_TRUE(image.file == wrapped(sample().image.raw, 0xA0400000));
}

TEST(RawImage, IsCodeThenTheStringsThenTheStream) {
    std::string strings;
    for (const std::string text : {
             "",
             "fatal error in lp_Print!",
             "\n\nBrenvak kernel loader for MIPS based SoC\n",
             "Unpacks an LZMA-compressed kernel and then enters it\n",
             "Incorrect LZMA stream properties!\n",
             "\nSystem halted!\n",
             "Decompressing kernel... ",
             "done!\n",
             "failed, ",
             "data error!\n",
             "Starting kernel at %08x...\n\n",
         }) {
        // Each string ends in a zero and is filled up to a word: "done!\n" takes 7 bytes and so 8,
        // the empty one 4.
        strings += padded(text + '\0', 4);
    }
    ASSERT_EQ(strings.size(), 284U);

    const auto& [kernel, stream, image] = sample();
    // The strings are the last thing in the loader, right before the stream.
    EXPECT_EQ(image.raw.substr(image.loader_size() - strings.size(), strings.size()), strings);
    EXPECT_TRUE(image.raw.substr(image.loader_size()) == stream);
    EXPECT_LE(image.loader_size(), 11U * 1024);
}

TEST(RawImage, ItsLengthDecidesTheMemoryMap) {
    // The file is 4508 bytes longer than the padded image: 4096 before it, 212 of symbols and
    // names, and 5 section headers of 40. So 0x8000 gives 32768 + 4508 = 37276. One byte more
    // moves the stack pointer up by 0x20.
    const struct {
        size_t length, file_length;
        uint32_t stack_pointer;
    } cases[] = {
        {6'997'131, 7'001'640, 0x8272E4B0},
        {0x8000, 37'276, 0x8208A010},  // ends on a cache line
        {0x8001, 37'280, 0x8208A030},
    };
    for (const auto& [length, file_length, stack_pointer] : cases) {
        std::string stream = sample().stream;
        // Fills up with zeros after the sample's stream, which the decoder does not mind. A length
        // too small for that stream would cut it, and the boot would fail.
        stream.resize(length - sample().image.loader_size());
        const Image image = image_around(stream);
        EXPECT_EQ(image.file.size(), file_length);

        LoadedBoard board(image);
        ASSERT_EQ(board.boot().ending, Ending::kernel_entered);
        EXPECT_EQ(board.get(UC_MIPS_REG_SP), stack_pointer);
    }
}

}  // namespace
