#include <gmock/gmock.h>

#include "tests/support/image.h"

namespace {

// A kernel, a boot monitor and an emulator that all know nothing of this loader. Linux can find
// its command line only through the boot argument words.
TEST(Linux, BootsOnQemuAndFindsItsCommandLine) {
    // Malta's monitor keeps its data below 1 MiB, and it has flash where the SoC has its UART.
    const Image image = build_image({"KERNEL=" + linux_kernel(), "LOAD_ADDRESS=0x80100000",
                                     "KERNEL_LOAD_ADDRESS=0x80100000", "UART_BASE=0xBF000900"});

    // With no root file system Linux panics and resets, which ends QEMU.
    const std::string command_line = "console=ttyS0 panic=-1 handed.over=by-brenvak";
    const std::string log = write_file(scratch("serial"), "");
    const Finished qemu = run_program(
        Words{"qemu-system-mipsel", "-M", "malta", "-m", "256", "-no-reboot"} +
        Words{"-nodefaults", "-display", "none", "-kernel", image.path, "-append", command_line} +
        // Linux speaks on the first UART and the loader on the third; one log keeps their order.
        Words{"-chardev", "file,id=log,mux=on,path=" + log} +
        Words{"-serial", "chardev:log", "-serial", "null", "-serial", "chardev:log"} +
        // That UART's registers lie 8 bytes apart. What the loader takes for the line status is
        // the interrupt identification, whose bit 6 is set once the FIFO is on.
        Words{"-device", "loader,addr=0x1f000910,data=1,data-len=1"});

    EXPECT_EQ(qemu.status, 0) << qemu.err;
    const std::string serial = read_file(log);
    EXPECT_THAT(serial, testing::StartsWith(success_transcript("80100000")));
    EXPECT_THAT(serial, testing::HasSubstr("Kernel command line: " + command_line));
}

}  // namespace
