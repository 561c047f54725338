/*
 * Boots the sample image from several run addresses and looks at the board when boot_main is
 * reached. By then the code must have set up CP0, moved itself to the link address, zeroed the 32
 * bytes after the moved range and set the stack pointer, all without touching the UART. Memory is
 * captured before the boot and compared inside the watch, before later stages can change it.
 */
#include <gtest/gtest.h>

#include "tests/support/image.h"

namespace {

// Lists the CP0 writes in the order that start-up makes them. Enumerators without a value continue
// the count, so Status is 12, Cause 13 and WatchHi 19.
std::vector<Operation> cpu_setup(uint32_t status) {
    enum : uint32_t { count = 9, compare = 11, status_register, cause, watch_lo = 18, watch_hi };
    return {
        {Operation::mtc0, watch_lo, 0},
        {Operation::mtc0, watch_hi, 0},
        {Operation::mtc0, cause, 0},
        {Operation::mtc0, status_register, status},
        {Operation::ehb},
        {Operation::mtc0, count, 0},
        {Operation::mtc0, compare, 0},
        {Operation::ehb},
    };
}

// Boots, and has `inspect` look at the board at the moment that boot_main is reached.
void boot_to_main(Board& board, const std::function<void()>& inspect) {
    // If boot_main were not reached, the checks in `inspect` would not run and so could not fail;
    // the count catches that.
    int arrivals = 0;
    board.watch(sample().image["boot_main"], [&] {
        ++arrivals;
        inspect();
    });
    EXPECT_EQ(board.enter(boot_arguments, test_limit).ending, Ending::kernel_entered);
    EXPECT_EQ(arrivals, 1);
}

TEST(Startup, ReachesTheSameStateFromEveryRunAddress) {
    const Image& image = sample().image;
    const auto image_size = static_cast<uint32_t>(image.raw.size());
    // The moved range is the image rounded up to 32-byte lines plus 0x80000 bytes: an image of 33
    // bytes would give 64 + 524,288.
    const uint32_t range = (image_size + 31) / 32 * 32 + 0x80000;
    const uint32_t zeroed = link_address + range;
    const uint32_t stack_top = zeroed + 32 + 8192;

    for (const uint32_t run_address : {
             load_address,
             link_address,          // in place
             link_address - range,  // the closest below
             zeroed + 32,           // the closest above
             0xA0100004,            // uncached, and only word-aligned
         }) {
        SCOPED_TRACE(testing::Message() << "run address " << std::hex << run_address);
        Board board(default_wiring);
        board.load(image.boot, run_address - load_address);
        // Marks the last word of the range, so that a copy ending one word early shows.
        board.write(run_address + range - 4, "last");
        const std::string source = board.read(run_address, range);
        // With the closest run address above, the image itself lies here, and the zeroing must
        // stop short of it.
        const std::string above_zeroed = board.read(zeroed + 32, 8192);

        std::vector<Operation> operations = cpu_setup(0x10000000);
        // In place there is nothing to copy, so neither cache operations nor a sync are due.
        if (run_address != link_address) {
            const std::vector<Operation> lines = cache_maintenance(link_address, range / 32);
            operations.insert(operations.end(), lines.begin(), lines.end());
            operations.push_back({Operation::sync});
        }

        board.set(UC_MIPS_REG_CP0_STATUS, 0);
        boot_to_main(board, [&] {
            EXPECT_TRUE(board.read(link_address, range) == source);
            EXPECT_EQ(board.read(zeroed, 32), std::string(32, '\0'));
            EXPECT_TRUE(board.read(zeroed + 32, 8192) == above_zeroed);
            EXPECT_TRUE(board.operations == operations);
            EXPECT_EQ(board.argument_registers(), boot_arguments);
            EXPECT_EQ(board.get(UC_MIPS_REG_SP), stack_top - 16);
            EXPECT_EQ(board.uart.accesses, 0U);
        });
    }
}

TEST(Startup, ChangesOnlyTheModeAndCu0BitsOfStatus) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x00400004, 0x10400000},
        {0x0000FF01, 0x1000FF00},
        {0xFFFFFFFF, 0xFFFFFFE0},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(testing::Message() << "status " << std::hex << before);
        Board board(default_wiring);
        // At the link address no move happens, so the record holds the CP0 set-up alone.
        board.load(sample().image.boot, link_address - load_address);
        board.set(UC_MIPS_REG_CP0_STATUS, before);
        const std::vector<Operation> expected = cpu_setup(after);
        boot_to_main(board, [&] { EXPECT_EQ(board.operations, expected); });
    }
}

}  // namespace
