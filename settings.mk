# The loader's build-time settings and their defaults. 'make help' says what each one means.

LOAD_ADDRESS        ?= 0x80001000
LINK_ADDRESS        ?= 0x82000000
KERNEL_LOAD_ADDRESS ?= 0x80001000
UART_BASE           ?= 0xBE000C00
STACK_SIZE          ?= 8192
