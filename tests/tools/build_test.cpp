// 'make image', as users run it.

#include <gmock/gmock.h>

#include <filesystem>

#include "tests/support/image.h"
#include "tests/support/streams.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// Each test gets its own fixture object, with a build folder named by scratch() and inputs written
// on demand. The static helpers return NAME=value words ready for Make's command line, or the path
// behind one.
class Build : public testing::Test {
  protected:
    // Leaves the status to the caller, so a refused build can be examined; built() demands success
    // before it reads the image.
    Finished build(const Words& settings) { return make(Words{"image", "O=" + folder} + settings); }

    Image built(const Words& settings) {
        succeeded(build(settings));
        return Image(folder);
    }

    static std::string input(const std::string& name, const std::string& contents) {
        return write_file(scratch("inputs/" + name), contents);
    }
    static std::string payload(const std::string& name, const std::string& stream) {
        return "PAYLOAD=" + input(name, stream);
    }
    static std::string kernel(const std::string& name, const std::string& bytes) {
        return "KERNEL=" + input(name, bytes);
    }
    static std::string setting(const std::string& name, uint32_t value) {
        return name + "=" + std::to_string(value);
    }

    const std::string folder = scratch("build");
    const std::string& stream = sample().stream;
    // Members are initialised in the order declared, so this line must stay below stream.
    const std::string good = payload("good", stream);
    // The switches replace pack's defaults, so only -eos is given; the stream ends with a mark,
    // while its header still states the size.
    const std::string marked = pack(sample().kernel, {"-eos"});
    const uint32_t copy_size = sample().image["relocation_end"] - link_address;
};

TEST_F(Build, RefusesInOneLineAndKeepsTheLastGoodImage) {
    std::string flipped = stream;
    // Byte 100 lies past the 13-byte header, so the header still passes and only decoding can find
    // the damage.
    flipped[100] ^= 0x10;
    const std::string flat = input("flat", sample().kernel);
    const std::string by_xz = succeeded(run_program({"xz", "--format=lzma", "-c", flat})).out;

    // Each row pairs settings with texts that must all occur in the error. Many numbers sit just
    // past a limit: kernel_room is 33550336, so one byte more gives 33550337, and a kernel address
    // 19'996 below the link address leaves four bytes too few for the 20'000-byte kernel.
    const struct {
        Words settings;
        Words says;
    } cases[] = {
        {{}, {"no input", "KERNEL=", "PAYLOAD="}},
        {{good, "KERNEL=" + flat}, {good, flat, "only one"}},
        {{"PAYLOAD=no\nsuch"}, {"PAYLOAD=no?such", "No such file"}},
        {{"KERNEL=tests"}, {"KERNEL=tests", "Is a directory"}},
        {{payload("empty", "")}, {"/empty:", "0 bytes"}},
        {{kernel("empty", "")}, {"/empty:", "0 bytes"}},
        {{kernel("elf", sample().image.file)}, {"/elf:", "objcopy -O binary"}},
        {{kernel("big", std::string(kernel_room + 1, 'k'))}, {"/big:", "33550337", "33550336"}},
        {{payload("short", stream.substr(0, 12))}, {"/short:", "12 bytes", "13 bytes"}},
        {{payload("225", with_properties(stream, 225))}, {"/225:", "is 225", "below 225"}},
        {{payload("xz", by_xz)}, {"/xz:", "open", "KERNEL="}},
        {{payload("high", with_size(stream, 0x100000000 + 20'000))}, {"/high:", "high word"}},
        {{payload("zero", with_size(stream, 0))}, {"/zero:", "is 0", "33550336"}},
        {{payload("over", with_size(stream, kernel_room + 1))}, {"33550337", "33550336"}},
        {{good, setting("KERNEL_LOAD_ADDRESS", link_address - 19'996)}, {good, "20000", "19996"}},
        {{payload("header", stream.substr(0, 13))}, {"/header:", "cut short", "0 of the 20000"}},
        {{payload("cut", stream.substr(0, stream.size() - 1))}, {"/cut:", "cut short"}},
        {{payload("flipped", flipped)}, {"/flipped:", "damaged"}},
        {{payload("early", with_size(marked, 20'001))}, {"/early:", "mark", "20000 of the 20001"}},
        {{payload("more", with_size(stream, 19'999))}, {"/more:", "more than the 19999"}},
        {{payload("more2", with_size(marked, 19'999))}, {"/more2:", "more than the 19999"}},
        {{good, "STACK_SIZE=8K"}, {"STACK_SIZE=8K", "not a number"}},
        {{good, "UART_BASE="}, {"UART_BASE=", "not a number"}},
        {{good, "LINK_ADDRESS=0x182000000"}, {"LINK_ADDRESS=0x182000000", "not a number"}},
        {{good, "LINK_ADDRESS=$(error)`exit`"}, {"LINK_ADDRESS=$(error)`exit`", "not a number"}},
        {{good, "LOAD_ADDRESS=0x80001800"}, {"LOAD_ADDRESS=0x80001800", "multiple of 4096"}},
        {{good, "LINK_ADDRESS=0x82000010"}, {"LINK_ADDRESS=0x82000010", "multiple of 32"}},
        {{good, "KERNEL_LOAD_ADDRESS=0x80001002"}, {"=0x80001002", "multiple of 4"}},
        {{good, "UART_BASE=0xBE000C01"}, {"UART_BASE=0xBE000C01", "multiple of 4"}},
        {{good, "STACK_SIZE=8200"}, {"STACK_SIZE=8200", "multiple of 32"}},
        {{good, "STACK_SIZE=992"}, {"STACK_SIZE=992", "1024"}},
        {{good, "LOAD_ADDRESS=0x1000"}, {"LOAD_ADDRESS=0x1000", "0x80000000"}},
        {{good, "LINK_ADDRESS=0xC0000000"}, {"LINK_ADDRESS=0xC0000000", "kseg0"}},
        {{good, "KERNEL_LOAD_ADDRESS=0xA0001000"}, {"=0xA0001000", "kseg0"}},
        {{good, "UART_BASE=0x9E000C00"}, {"UART_BASE=0x9E000C00", "kseg1"}},
        {{good, "KERNEL_LOAD_ADDRESS=0x82000000"}, {"KERNEL_LOAD_ADDRESS=0x82000000", "no room"}},
        {{good, "LINK_ADDRESS=0x9FFF0000"}, {"LINK_ADDRESS=0x9FFF0000", "0xA0000000"}},
        {{good, "LOAD_ADDRESS=0xBFFF0000"}, {"LOAD_ADDRESS=0xBFFF0000", "0xC0000000"}},
        {{good, "LOAD_ADDRESS=0xA2000000"}, {"LOAD_ADDRESS=0xA2000000", "overlaps"}},
        // One cache line too close, from below and from above.
        {{good, setting("LINK_ADDRESS", load_address + copy_size - 32)}, {"overlaps"}},
        {{good, "LOAD_ADDRESS=0x83000000", setting("LINK_ADDRESS", 0x83000000 - copy_size)},
         {"LOAD_ADDRESS=0x83000000", "overlaps"}},
        {{good, "CROSS_COMPILE=absent-"}, {"absent-gcc is missing"}},
    };

    const Image before = built({good});
    for (const auto& [settings, says] : cases) {
        SCOPED_TRACE(testing::PrintToString(settings));
        // Twice, in case the first call left something behind that the second would trust; and both
        // ways, since Make cleans up after a failure differently.
        for (const std::string jobs : {"-j8", "-j1"}) {
            const Finished refusal = build(settings + Words{jobs});
            EXPECT_NE(refusal.status, 0);
            // MatchesRegex must match the whole text, so there is exactly one error line, in two
            // parts split by a semicolon, and after it nothing but Make's own failure lines.
            EXPECT_THAT(refusal.err, testing::MatchesRegex(
                                         "error: [^\n]+; [^\n]+\n(make: \\*\\*\\* [^\n]+\n)+"));
            for (const std::string& text : says) {
                EXPECT_THAT(refusal.err, HasSubstr(text));
            }
        }
        const Image after(folder);
        EXPECT_TRUE(after.file == before.file && after.raw == before.raw &&
                    after.linked.symbols == before.linked.symbols);
    }
    // A good build after all the refusals must still give the same bytes, so nothing they left
    // behind finds its way in.
    EXPECT_TRUE(built({good}).file == before.file);
}

TEST_F(Build, AcceptsWhatBoots) {
    const std::string far_matches = sample_kernel(150'000);
    // Inputs at the edges of what is admitted. The switches lc8, lp4 and pb4 make the properties
    // byte (4 * 5 + 4) * 9 + 8 = 224, the highest below the limit of 225. The dictionary field of
    // 0 goes with matches that may reach 100'000 bytes back, so the loader must not rely on that
    // field.
    const struct {
        std::string setting;
        std::string kernel;
    } cases[] = {
        {payload("marked", marked), sample().kernel},
        {payload("trailing", stream + "trailing bytes"), sample().kernel},
        {payload("dictionary", with_dictionary(pack(far_matches), 0)), far_matches},
        {payload("widest", pack("x", {"-lc8", "-lp4", "-pb4"})), "x"},
        {kernel("one byte", "x"), "x"},
        {kernel("largest", std::string(kernel_room, 'k')), std::string(kernel_room, 'k')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const Image image = built({c.setting});
        LoadedBoard board(image);
        EXPECT_EQ(board.boot(10 * test_limit).ending, Ending::kernel_entered);
        // EXPECT_TRUE on a comparison keeps a mismatch from printing kernels of nearly 32 MiB.
        EXPECT_TRUE(board.read(kernel_address, c.kernel.size()) == c.kernel);
    }
}

TEST_F(Build, AcceptsACopyThatJustClearsItsDestination) {
    // When the loader moves up, source and destination may touch: the destination starts at the
    // byte after the source. An address 32 bytes lower is among the refusals above.
    EXPECT_EQ(build({good, setting("LINK_ADDRESS", load_address + copy_size)}).status, 0);
    // Moving down takes a gap of one cache line: a destination that ends exactly at 0x83000000 is
    // refused above, and one 32 bytes lower passes.
    EXPECT_EQ(build({good, "LOAD_ADDRESS=0x83000000",
                     setting("LINK_ADDRESS", 0x83000000 - copy_size - 32)})
                  .status,
              0);
}

TEST_F(Build, PacksAKernelAndSumsUp) {
    const std::string out = succeeded(build({kernel("summed", sample_kernel(70'000))})).out;
    const Image image(folder);
    // 0x6D is 109 = (2 * 5 + 2) * 9 + 1, that is pb 2, lp 2 and lc 1. The dictionary is 128 KiB,
    // the first power of two that holds 70'000 bytes.
    EXPECT_EQ(image.raw.substr(image.loader_size(), 13),
              "\x6D" + little_endian(128 << 10, 4) + little_endian(70'000, 8));

    // The leading space keeps a number from matching the tail of a longer one.
    const auto size = [](size_t bytes) { return " " + std::to_string(bytes) + " bytes"; };
    std::ostringstream workspace_end;
    // The decoder's workspace starts at stack_top; at these properties it takes 7990 cells of four
    // bytes, 31'960 bytes in all.
    workspace_end << "reach 0x" << std::hex << std::uppercase << image["stack_top"] + 31'960;
    for (const std::string& text :
         Words{"packing", image.path + ":" + size(image.file.size()), size(image.loader_size()),
               size(image.stream_size()), size(70'000), workspace_end.str()}) {
        EXPECT_THAT(out, HasSubstr(text));
    }
}

TEST_F(Build, FollowsItsInputsAndNotTheirAge) {
    const std::string flat = kernel("flat", "a kernel");
    const std::string old = input("old", marked);
    // Both versions of this input are dated long before the build's outputs, so a build that went
    // by age would miss the change.
    const auto long_ago = fs::last_write_time(old) - std::chrono::hours(1000);
    fs::last_write_time(old, long_ago);

    const std::string packed = built({flat}).file;
    EXPECT_TRUE(built({"PAYLOAD=" + old}).raw.ends_with(marked));
    fs::last_write_time(write_file(old, stream), long_ago);
    EXPECT_TRUE(built({"PAYLOAD=" + old}).raw.ends_with(stream));
    EXPECT_TRUE(built({flat, "UART_BASE=0xBE000D00"}).file != packed);
    EXPECT_TRUE(built({flat}).file == packed);

    const auto made = fs::last_write_time(folder + "/boot.elf");
    EXPECT_EQ(succeeded(build({flat})).out, "");
    EXPECT_EQ(fs::last_write_time(folder + "/boot.elf"), made);
}

TEST_F(Build, TakesAnyFileNameAsData) {
    // Characters that the shell, Make or a pattern would act on if the name were ever expanded;
    // $(error no), for one, would stop Make.
    const std::string name = "it's \"a\" `exit` $(error no) $HOME; #1 *%: \\ =";
    EXPECT_TRUE(built({payload(name, marked)}).raw.ends_with(marked));
    // The same contents under a plain name must give the same image, so the name leaves no trace
    // in it.
    EXPECT_TRUE(built({kernel(name, "abc")}).file == built({kernel("plain", "abc")}).file);
}

TEST_F(Build, GivesTheSameBytesFromAnotherFolderAndWritesOnlyToO) {
    const std::string tree = scratch("another tree/");
    succeeded(run_program({"cp", "-r", "Makefile", "settings.mk", "boot", "console", "emulator",
                           "tests", "tools", tree}));
    write_file(tree + "stream.lzma", marked);  // a namesake of the build's own copy
    write_file(tree + "input", stream);
    // Paths with modification times, directories included, so a file added, removed or rewritten
    // in the tree changes the listing.
    const Words list = {"find", tree, "-printf", "%p %T@\n"};
    const std::string before = succeeded(run_program(list)).out;

    // PAYLOAD and O are relative to the tree that -C enters, so ../elsewhere is the sibling folder
    // read below.
    succeeded(make({"-C", tree, "image", "PAYLOAD=input", "O=../elsewhere"}));
    EXPECT_TRUE(Image(scratch("elsewhere")).file == sample().image.file);
    EXPECT_EQ(run_program(list).out, before);
}

}  // namespace
