/* The loader at its link address. The raw image ends with the stream; the rest is only RAM.
 *
 *     code | strings | stream | reserve | zeroed data | stack | probability workspace ...
 *     <---- the start-up copies this --->
 */

#include "boot/cache.h"
#include "settings.h"

#define RESERVE_SIZE 0x80000

/* In the o32 ABI these bytes above the stack pointer are the called routine's to use. */
#define ARGUMENT_AREA_SIZE 16

OUTPUT_FORMAT("elf32-tradlittlemips")
OUTPUT_ARCH(mips)
ENTRY(startup)

SECTIONS
{
    .text LINK_ADDRESS : {
        image_start = .;
        KEEP(*(.text.entry))
        *(.text .text.*)
    }

    .strings : {
        *console/format.o(.strings)
        . = ALIGN(4);
        *boot/main.o(.strings)
        . = ALIGN(4);
    }

    .payload : {
        payload_start = .;
        KEEP(*stream.lzma(.data))
        payload_end = .;
    }

    relocation_end = ALIGN(payload_end, CACHE_LINE_SIZE) + RESERVE_SIZE;

    .bss relocation_end (NOLOAD) : {
        zeroed_start = .;
        *(.bss.payload_remaining)
        *(.bss.payload_cursor)
        *(.bss.decoder_state)
        *(.bss.kernel_size)
        *(.bss.kernel_load_address)
        zeroed_end = .;
    }

    .stack (NOLOAD) : {
        . += STACK_SIZE;
        stack_top = .;
    }

    initial_stack_pointer = stack_top - ARGUMENT_AREA_SIZE;
    prob_workspace = stack_top;

    /DISCARD/ : {
        *(.reginfo .MIPS.abiflags .gnu.attributes .pdr .mdebug.* .comment .note.* .eh_frame)
    }

    /* Must stay empty: constructors, initialised data, literals, jump tables, another global. */
    .unplaced : { KEEP(*(.init_array* .ctors*)) *(*) }
}

ASSERT(SIZEOF(.unplaced) == 0, "the loader has data that its layout has no place for: see .unplaced in obj/mips/loader.map")
ASSERT(startup == LINK_ADDRESS, "the image must begin with its entry, at the link address")
ASSERT(ADDR(.strings) == ADDR(.text) + SIZEOF(.text), "the strings must follow the code directly")
ASSERT(payload_start == ADDR(.strings) + SIZEOF(.strings), "the stream must follow the strings directly")
ASSERT(payload_end - payload_start == _binary_stream_lzma_size, "the stream must not be padded")
ASSERT(image_start % CACHE_LINE_SIZE == 0, "the start-up's cache loop must begin on a line")
ASSERT(payload_remaining == relocation_end && payload_cursor == relocation_end + 4 &&
       decoder_state == relocation_end + 8 && kernel_size == relocation_end + 24 &&
       kernel_load_address == relocation_end + 28 && zeroed_end == relocation_end + 32,
       "the zeroed data must be the eight words, in order")
ASSERT(stack_top == zeroed_end + STACK_SIZE && stack_top % CACHE_LINE_SIZE == 0,
       "the stack must follow the zeroed data and end on a line")
