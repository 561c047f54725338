/*
 * Checks the emulated board itself and the 'make run' command that uses it. Short machine-code
 * programs provoke several ways in which a run can end without entering a kernel, and the reported
 * text is compared. Then make builds and runs images with various settings, and the output must
 * end with the loader's transcript and the board's report. The last test covers failures, which
 * must give a nonzero status.
 */
#include <gmock/gmock.h>

#include "tests/support/image.h"
#include "tests/support/streams.h"

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The other tests rely on the board to notice these.
TEST(Board, SaysHowARunEnded) {
    constexpr uint32_t t0_uart = 0x3C08BE00;        // lui  t0, 0xBE00
    // 0x88000000 is physical address 128 MiB, past the 64 MiB of RAM in the default wiring.
    constexpr uint32_t t0_beyond_ram = 0x3C088800;  // lui  t0, 0x8800
    constexpr uint32_t nop = 0;
    // Word i lies at 0x80001000 + 4 * i, so the third is at 0x80001008. A branch to itself counts
    // as a halt, while one to the nop before it loops until the limit. For jr the fault is
    // reported at the delay slot, not at the target. The UART starts busy, so the very first store
    // is a misuse.
    const struct {
        std::vector<uint32_t> code;
        std::string text;
    } cases[] = {
        {{nop, 0x1000FFFF, nop}, "halted at 0x80001004"},               // b .
        {{nop, 0x1000FFFE, nop}, "stopped at the instruction limit"},   // b . - 4
        {{nop, nop, 0x0000000D}, "CPU fault at 0x80001008"},            // break
        {{nop, nop, 0x7D09400A}, "CPU fault at 0x80001008"},            // lwx: the DSP is off
        {{nop, nop, 0x8C090000}, "CPU fault at 0x80001008"},            // lw t1, 0(zero)
        {{nop, t0_beyond_ram, 0x8D090000}, "CPU fault at 0x80001008"},  // lw t1, 0(t0)
        {{t0_beyond_ram, 0x01000008, nop}, "CPU fault at 0x80001008"},  // jr t0
        {{t0_uart, 0xAD000C00}, "UART misused"},                        // sw while busy
        {{t0_uart, 0xAD000C0C}, "UART misused"},                        // sw to line control
        {{t0_uart, 0x91090C14}, "UART misused"},                        // lbu of line status
    };
    for (const auto& [code, text] : cases) {
        Board board(default_wiring);
        // Status 0 keeps the DSP disabled, which the lwx row needs in order to fault.
        board.set(UC_MIPS_REG_CP0_STATUS, 0);
        for (uint32_t i = 0; i < code.size(); ++i) {
            board.write_word(load_address + 4 * i, code[i]);
        }
        EXPECT_THAT(board.call(load_address, 0, {}, 10'000).text, StartsWith(text));
    }
}

Finished make_run(const Words& settings) {
    return make(Words{"run", "O=" + scratch("run")} + settings);
}

TEST(MakeRun, BootsTheStandInWithAnySettings) {
    const struct {
        Words settings;
        std::string entry;
    } cases[] = {
        {{}, "80001000"},
        {{"LOAD_ADDRESS=0x82000000", "STACK_SIZE=1024"}, "80001000"},
        {{"LOAD_ADDRESS=0x80000000", "KERNEL_LOAD_ADDRESS=0x80000100"}, "80000100"},
        {{"LOAD_ADDRESS=0xA1000000", "LINK_ADDRESS=0x80400020", "KERNEL_LOAD_ADDRESS=0x80200004",
          "UART_BASE=0xB0000FF8"},
         "80200004"},
        {{"LINK_ADDRESS=0x8FFFF000"}, "80001000"},  // the code crosses a 256 MiB boundary
    };
    for (const auto& [settings, entry] : cases) {
        // Output from make itself may come first, so the end alone is compared.
        EXPECT_THAT(succeeded(make_run(settings)).out,
                    EndsWith(success_transcript(entry) +
                             "Stand-in kernel: a0=a0a0a0a0 a1=a1a1a1a1 a2=a2a2a2a2 a3=a3a3a3a3\n\r"
                             "board: kernel entered at 0x" +
                             entry + "\n"));
    }
}

TEST(MakeRun, RunsANamedPayloadOnlyToItsEntry) {
    const Finished run = make_run({"PAYLOAD=" + write_file(scratch("named"), sample().stream)});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, EndsWith(success_transcript() + "board: kernel entered at 0x80001000\n"));
}

TEST(MakeRun, FailsUnlessTheKernelIsEntered) {
    // This is physical address 16 MiB, inside the board's RAM.
    const Finished unwirable = make_run({"UART_BASE=0xA1000000"});
    EXPECT_NE(unwirable.status, 0);
    EXPECT_THAT(unwirable.err, HasSubstr("this board cannot run the image"));

    const Image& image = sample().image;
    std::string file = image.file;
    // The image starts at offset 0x1000 of the file, and the stream follows the loader. 255 is
    // above 224, the highest valid value.
    file[0x1000 + image.loader_size()] = '\xFF';  // the properties byte
    // Uses the runner that make_run leaves in its folder, so the call above must come first. The
    // numbers are RAM size, UART, link address and kernel entry, as in default_wiring.
    const Finished halted =
        run_program({scratch("run/obj/host/run"), write_file(scratch("bad.elf"), file), "0x4000000",
                     "0xBE000C00", "0x82000000", "0x80001000"});
    EXPECT_NE(halted.status, 0);
    EXPECT_THAT(halted.out, StartsWith(properties_transcript + "board: halted at 0x8200"));
}

}  // namespace
