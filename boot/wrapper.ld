/* For the boot monitor: the raw image as opaque bytes, in one segment at the load address. */

#include "settings.h"

OUTPUT_FORMAT("elf32-tradlittlemips")
OUTPUT_ARCH(mips)
ENTRY(startup)

SECTIONS
{
    .text LOAD_ADDRESS : {
        startup = .;
        *(.data)
    }
}
