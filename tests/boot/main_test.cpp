/*
 * Boots complete images on the emulated board and checks what the loader's main sequence leaves
 * behind: serial text, registers, memory, stack use and cache operations. A test builds an image
 * or takes the shared sample, loads it into a board, may overwrite the compressed stream in RAM,
 * boots, and compares the ending and the traces. Patching saves a build per case, but a case with
 * another kernel address needs its own image and a wiring with the same entry.
 */
#include <gtest/gtest.h>

#include "tests/support/image.h"
#include "tests/support/streams.h"
#include "tools/build_settings.h"

namespace {

// Keeps only the operations of the main sequence, and counts its calls of the decoder.
struct MainBoard : LoadedBoard {
    explicit MainBoard(const Image& loaded, const Wiring& wiring = default_wiring)
        : LoadedBoard(loaded, wiring) {
        // Start-up does cache work of its own when it moves the image, and that would otherwise
        // sit at the front of the record.
        watch(image["boot_main"], [this] { operations.clear(); });
        watch(image["LzmaDecode"], [this] { ++decodes; });
    }

    int decodes = 0;
};

TEST(Boot, HandsOverToTheDecodedKernel) {
    const auto& [kernel, stream, image] = sample();
    MainBoard board(image);
    board.set(UC_MIPS_REG_CP0_STATUS, 0x0040FF05);
    // Read before the boot, so that a decoder writing past the kernel's 20,000 bytes shows in the
    // 64 bytes that follow.
    const std::string after_kernel = board.read(kernel_address + 20'000, 64);

    ASSERT_EQ(board.boot().ending, Ending::kernel_entered);
    EXPECT_EQ(board.uart.line, success_transcript());
    EXPECT_TRUE(board.uart.empty());
    EXPECT_TRUE(board.read(kernel_address, kernel.size() + 64) == kernel + after_kernel);
    EXPECT_EQ(board.argument_registers(), boot_arguments);
    // Bits 0 to 4 of 0x0040FF05 are cleared and bit 28, CU0, is set, which gives 0x1040FF00.
    EXPECT_EQ(board.get(UC_MIPS_REG_CP0_STATUS), 0x1040FF00U);

    const uint32_t stack_top = image["stack_top"];
    EXPECT_EQ(board.get(UC_MIPS_REG_SP), stack_top - 16);
    // The 16 bytes between the handed-over stack pointer and stack_top must still hold the fill
    // pattern.
    EXPECT_EQ(board.read(stack_top - 16, 16), dirt(16));
    EXPECT_LE(stack_top - board.lowest_stack_pointer, min_stack_size);

    // The decoder's workspace starts at stack_top. The last of its 7990 words must have been
    // written, and the word after it must not.
    const uint32_t workspace_end = stack_top + 7990 * 4;
    EXPECT_NE(board.read(workspace_end - 4, 4), dirt(4));
    EXPECT_EQ(board.read(workspace_end, 4), dirt(4));

    // The eight words that start-up zeroed, in memory order: input left and input cursor, both
    // past the 13-byte header, then the properties 1, 2 and 2, stack_top, the kernel's size and
    // its address.
    std::string zeroed_words;
    for (const size_t word :
         std::initializer_list<size_t>{stream.size() - 13, image["payload_start"] + 13, 1, 2, 2,
                                       stack_top, kernel.size(), kernel_address}) {
        zeroed_words += little_endian(word, 4);
    }
    EXPECT_EQ(board.read(stack_top - 8192 - 32, 32), zeroed_words);
}

// The stream holds more than these sizes, which is no error.
TEST(Boot, WritesBackExactlyTheKernelsLines) {
    // Lines are 32 bytes long and count from the entry rounded down: 4 bytes at offset 28 end with
    // the first line, and a fifth byte touches the second.
    const struct {
        uint32_t entry, size, lines;
    } cases[] = {
        {kernel_address, 1, 1},        {kernel_address, 32, 1},     {kernel_address, 33, 2},
        {kernel_address, 20'000, 625}, {kernel_address + 28, 4, 1}, {kernel_address + 28, 5, 2},
    };
    for (const auto& [entry, size, lines] : cases) {
        const Image image =
            image_around(sample().stream, {"KERNEL_LOAD_ADDRESS=" + std::to_string(entry)});
        Wiring wiring = default_wiring;
        wiring.kernel_entry = entry;
        MainBoard board(image, wiring);
        board.patch_stream(with_size(sample().stream, size));
        ASSERT_EQ(board.boot().ending, Ending::kernel_entered);
        EXPECT_EQ(board.operations, cache_maintenance(kernel_address, lines)) << size;
    }
}

TEST(Boot, AnEarlyEndMarkStillWritesBackTheStatedSize) {
    MainBoard board(sample().image);
    // The image was loaded where the kernel goes, so behind the 5 decoded bytes its own bytes from
    // offset 5 remain. The stated size still gives 33,550,336 / 32 = 1,048,448 lines.
    board.patch_stream(with_size(pack("short", {"-eos"}), kernel_room));
    ASSERT_EQ(board.boot().ending, Ending::kernel_entered);
    EXPECT_EQ(board.uart.line, success_transcript());
    EXPECT_EQ(board.read(kernel_address, 64), "short" + sample().image.raw.substr(5, 59));
    EXPECT_TRUE(board.operations == cache_maintenance(kernel_address, kernel_room / 32));
}

TEST(Boot, StopsWithAMessage) {
    const std::string& good = sample().stream;
    // A decode count of 0 shows that the header alone was refused. Properties 255 with size 0
    // gives the properties message, so that check comes first. In the last row the stream of a
    // 30,000-byte kernel is cut to the length of the sample's stream, so the decoder starts and
    // then lacks input.
    const struct {
        const char* name;
        std::string stream;
        std::string transcript;
        int decodes;
    } cases[] = {
        {"properties 225", with_properties(good, 225), properties_transcript, 0},
        {"properties before size", with_size(with_properties(good, 255), 0), properties_transcript,
         0},
        {"size 0", with_size(good, 0), data_error_transcript, 0},
        {"size open", with_size(good, UINT64_MAX), data_error_transcript, 0},
        {"size above the room", with_size(good, kernel_room + 1), data_error_transcript, 0},
        {"input runs out", pack(sample_kernel(30'000)), data_error_transcript, 1},
    };
    for (const auto& [name, stream, transcript, decodes] : cases) {
        SCOPED_TRACE(name);
        MainBoard board(sample().image);
        board.patch_stream(stream);
        EXPECT_EQ(board.boot().ending, Ending::halted);
        EXPECT_EQ(board.uart.line, transcript);
        EXPECT_EQ(board.decodes, decodes);
        EXPECT_TRUE(board.operations.empty());
    }
}

TEST(Boot, AKernelThatFillsTheRoomLeavesTheLoaderIntact) {
    // 0x81FF7000 + 0x9000 is 0x82000000, the link address, so the kernel ends right where the
    // moved loader begins.
    const std::string kernel(0x9000, 'k');
    const Image image = image_around(pack(kernel), {"KERNEL_LOAD_ADDRESS=0x81FF7000"});
    Wiring wiring = default_wiring;
    wiring.kernel_entry = 0x81FF7000;
    LoadedBoard board(image, wiring);
    ASSERT_EQ(board.boot().ending, Ending::kernel_entered);
    EXPECT_EQ(board.uart.line, success_transcript("81ff7000"));
    EXPECT_TRUE(board.read(0x81FF7000, kernel.size() + image.raw.size()) == kernel + image.raw);
}

}  // namespace
