// The main sequence: from the banner to the kernel, or to a message and a halt.

#include <stdint.h>

#include "boot/cache.h"
#include "boot/payload.h"
#include "console/console.h"
#include "settings.h"

extern "C" {

// Placed by loader.ld.
extern const uint8_t payload_start[];
extern const uint8_t payload_end[];
extern uint32_t prob_workspace[];

// In startup.S.
[[noreturn]] void enter_kernel(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t entry);

uint32_t kernel_load_address;
}

namespace {

IMAGE_STRING banner[] = "\n\nBrenvak kernel loader for MIPS based SoC\n";
IMAGE_STRING purpose[] = "Unpacks an LZMA-compressed kernel and then enters it\n";
IMAGE_STRING bad_properties[] = "Incorrect LZMA stream properties!\n";
IMAGE_STRING halted[] = "\nSystem halted!\n";
IMAGE_STRING decompressing[] = "Decompressing kernel... ";
IMAGE_STRING done[] = "done!\n";
IMAGE_STRING failed[] = "failed, ";
IMAGE_STRING data_error[] = "data error!\n";
IMAGE_STRING starting_kernel[] = "Starting kernel at %08x...\n\n";

}  // namespace

extern "C" [[noreturn, gnu::noinline]] void halt_system() {
    console_printf(halted);
    for (;;) {
        asm volatile("");  // C++ lets the compiler drop an endless loop that does nothing
    }
}

// The start-up jumps here with the boot monitor's four argument words.
extern "C" [[noreturn]] void boot_main(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    console_printf(banner);
    console_printf(purpose);

    kernel_load_address = KERNEL_LOAD_ADDRESS;
    if (!read_payload_header(payload_start, payload_end)) {
        console_printf(bad_properties);
        halt_system();
    }

    console_printf(decompressing);
    if (!kernel_fits(KERNEL_ROOM) ||
        !decode_payload(reinterpret_cast<uint8_t*>(KERNEL_LOAD_ADDRESS), prob_workspace)) {
        console_printf(failed);
        console_printf(data_error);
        halt_system();
    }
    console_printf(done);

    const uint32_t entry = kernel_load_address;
    writeback_caches(entry, kernel_size);
    console_printf(starting_kernel, entry);
    enter_kernel(a0, a1, a2, a3, entry);
}
