/* The stand-in kernel: a flat binary that is entered at its first byte. */

#include "settings.h"

ENTRY(stand_in_main)

SECTIONS
{
    .text KERNEL_LOAD_ADDRESS : { *(.text.stand_in_main) *(.text.* .rodata*) }
    /DISCARD/ : { *(*) }
}

ASSERT(stand_in_main == KERNEL_LOAD_ADDRESS, "the stand-in must begin with its entry")
