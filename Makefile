# The Brenvak kernel loader. 'make help' lists targets and settings.

include settings.mk

O             ?= build
CROSS_COMPILE ?= mipsel-linux-gnu-
HOSTCC        ?= gcc
HOSTCXX       ?= g++

define HELP
Targets:
  image   build $(O)/boot.elf from KERNEL or PAYLOAD
  run     build an image, by default around a stand-in kernel, and boot it on the emulated board
  test    run every test
  bench   count the instructions of a boot of Linux on the emulated board
  lint    check formatting and run clang-tidy
  setup   install the missing packages of packages.txt; run, test, bench and lint do so themselves
  clean   remove what was built

The input, one of:
  KERNEL=file    a flat kernel binary, which the build packs
  PAYLOAD=file   an LZMA-alone stream with the size in its header, embedded unchanged

Settings of the loader:
  LOAD_ADDRESS=$(LOAD_ADDRESS)          where the boot monitor puts the image
  LINK_ADDRESS=$(LINK_ADDRESS)          where the loader moves itself; the kernel must end below
  KERNEL_LOAD_ADDRESS=$(KERNEL_LOAD_ADDRESS)   where the kernel is decoded to and entered
  UART_BASE=$(UART_BASE)             the console: a 16550 with its registers 4 bytes apart
  STACK_SIZE=$(STACK_SIZE)                  in bytes

Settings of the build:
  O=dir                  the folder for all output
  CROSS_COMPILE=prefix   of the MIPS toolchain, now $(CROSS_COMPILE)
  V=1                    show each command
endef

MAKEFLAGS += --no-builtin-rules
.DELETE_ON_ERROR:
.PHONY: help image setup clean tools-present FORCE

help:
	$(info $(HELP))@:

ifneq ($(words $(O)),1)
$(error O=$(O): Make needs a folder whose path is not empty and has no spaces; choose another)
endif

# What the user wrote is data. It is taken without expansion and travels to tools/admit.cpp in the
# environment, so neither Make nor a shell ever reads it as code.
USER_VALUES := KERNEL PAYLOAD LOAD_ADDRESS LINK_ADDRESS KERNEL_LOAD_ADDRESS UART_BASE STACK_SIZE
$(foreach name,$(USER_VALUES),$(eval override export $(name) := $$(value $(name))))

# Only the finished files lie in O itself.
OBJ   := $(O)/obj
CROSS := $(OBJ)/mips
HOST  := $(OBJ)/host

# A recipe begins with $(call step,VERB,what), and its commands with $(Q).
Q    := $(if $(filter 1,$(V)),,@)
step  = @mkdir -p $(@D); printf '  %-7s %s\n' '$1' '$2'

SDK_INCLUDE := /usr/include
SDK_DECODER := $(SDK_INCLUDE)/lzma/LzmaDec.c
SDK_FLAGS   := -include boot/sdk_config.h -Wall -Werror
CXX_FLAGS   := -std=c++20 -Wall -Wextra -Wconversion -Wshadow -Werror

# ---- Tools ---------------------------------------------------------------------------------------

setup:
	$(Q)tools/install-packages packages.txt

NEEDED_TOOLS = $(addprefix $(CROSS_COMPILE),gcc g++ ld nm objcopy) $(HOSTCC) $(HOSTCXX) \
               $(if $(KERNEL),lzma_alone)

# Every step waits for this.
tools-present: $(if $(filter setup run test bench lint,$(MAKECMDGOALS)),setup)
	@missing() { echo "error: $$1 is missing; 'make setup' installs packages.txt" >&2; exit 1; }; \
	for tool in $(NEEDED_TOOLS); do command -v $$tool >/dev/null || missing $$tool; done; \
	test -r $(SDK_DECODER) || missing $(SDK_DECODER)

$(SDK_DECODER): | tools-present ;

# The gate of the build decodes with the loader's own code, compiled for the host.
DECODE_OBJECTS := boot/payload.o boot/decoder.o sdk/LzmaDec.o
ADMIT          := $(HOST)/admit
HOST_FLAGS     := -pipe -O2 -I.
HOST_INPUTS    := Makefile $(wildcard boot/*.h tools/*.h)

$(HOST)/%.o: %.cpp $(HOST_INPUTS) | tools-present
	$(call step,HOSTCXX,$<)
	$(Q)$(HOSTCXX) $(HOST_FLAGS) $(CXX_FLAGS) -c $< -o $@

$(HOST)/sdk/LzmaDec.o: $(SDK_DECODER) $(HOST_INPUTS) | tools-present
	$(call step,HOSTCC,$(<F))
	$(Q)$(HOSTCC) $(HOST_FLAGS) $(SDK_FLAGS) -c $< -o $@

$(ADMIT): $(addprefix $(HOST)/,$(patsubst %.cpp,%.o,$(wildcard tools/*.cpp)) $(DECODE_OBJECTS))
	$(call step,HOSTLD,$(@F))
	$(Q)$(HOSTCXX) $^ -o $@

# ---- Settings and input --------------------------------------------------------------------------
# The steps with FORCE run every time, and touch their file only when its contents change.

$(CROSS)/settings.h: FORCE $(ADMIT)
	$(Q)mkdir -p $(@D) && $(ADMIT) settings $@

ifeq ($(KERNEL)$(PAYLOAD),)
ifneq ($(filter run,$(MAKECMDGOALS)),)
STAND_IN := $(CROSS)/emulator/stand_in.bin
override export KERNEL := $(STAND_IN)
endif
endif

$(OBJ)/kernel.bin: FORCE $(CROSS)/settings.h $(STAND_IN)
	$(Q)$(ADMIT) kernel $@

$(OBJ)/kernel.lzma: $(OBJ)/kernel.bin tools/pack-kernel
	$(call step,PACK,packing the kernel; a large one takes some seconds)
	$(Q)tools/pack-kernel $< $@

$(CROSS)/stream.lzma: FORCE $(CROSS)/settings.h $(if $(KERNEL),$(OBJ)/kernel.lzma)
	$(Q)$(ADMIT) stream $@ $(OBJ)/kernel.lzma

# ---- The loader ----------------------------------------------------------------------------------

# Not -march=1004kc, which emits DSP instructions: nothing enables that unit, and nothing sets $gp.
# Long calls let the code lie across a 256 MiB boundary, which `jal` cannot cross.
TARGET_FLAGS := -EL -mabi=32 -march=mips32r2 -msoft-float -fno-pic -mno-abicalls -G0 \
                -ffreestanding -I. -I$(CROSS) -idirafter $(SDK_INCLUDE)
CODE_FLAGS   := -pipe -mlong-calls -ffunction-sections -fdata-sections \
                -fno-stack-protector -fno-asynchronous-unwind-tables -Wa,-no-pad-sections

# The image's only constant data are its strings, so the compiler may make no tables.
LOADER_FLAGS := -Os -fno-exceptions -fno-rtti -fno-jump-tables -fno-tree-switch-conversion

# The decode is 99% of a boot, so the SDK alone is built for speed. Its loop wants every register,
# and scheduling before they are allocated makes it spill. 'make bench' compares this with -O2.
DECODER_FLAGS := -O3 -mtune=1004kc -fno-schedule-insns

LOADER_SOURCES := $(sort $(wildcard boot/*.cpp console/*.cpp))
LOADER_OBJECTS := boot/startup.o $(LOADER_SOURCES:.cpp=.o) sdk/LzmaDec.o
CROSS_INPUTS   := Makefile $(wildcard boot/*.h console/*.h) $(CROSS)/settings.h $(CROSS)/toolchain

$(CROSS)/toolchain: FORCE | tools-present
	@mkdir -p $(@D); now='$(CROSS_COMPILE) $(DECODER_FLAGS)'; \
	[ "$$(cat $@ 2>/dev/null)" = "$$now" ] || echo "$$now" >$@

# The SDK includes <string.h>, which wants this file under -msoft-float; Debian does not ship it.
$(CROSS)/gnu/stubs-o32_soft.h:
	$(Q)mkdir -p $(@D) && touch $@

$(CROSS)/%.o: %.cpp $(CROSS_INPUTS)
	$(call step,CXX,$<)
	$(Q)$(CROSS_COMPILE)g++ $(TARGET_FLAGS) $(CODE_FLAGS) $(LOADER_FLAGS) $(CXX_FLAGS) -c $< -o $@

$(CROSS)/%.o: %.S $(CROSS_INPUTS)
	$(call step,AS,$<)
	$(Q)$(CROSS_COMPILE)gcc $(TARGET_FLAGS) $(CODE_FLAGS) -Wa,--fatal-warnings -c $< -o $@

$(CROSS)/sdk/LzmaDec.o: $(SDK_DECODER) $(CROSS_INPUTS) $(CROSS)/gnu/stubs-o32_soft.h
	$(call step,CC,$(<F))
	$(Q)$(CROSS_COMPILE)gcc $(TARGET_FLAGS) $(CODE_FLAGS) $(DECODER_FLAGS) $(SDK_FLAGS) -c $< -o $@

$(CROSS)/%.lds: %.ld $(CROSS_INPUTS)
	$(call step,LDS,$<)
	$(Q)$(CROSS_COMPILE)gcc $(TARGET_FLAGS) -E -P -undef -x assembler-with-cpp $< -o $@

# ---- The image -----------------------------------------------------------------------------------

# ld makes symbol names from the paths of raw inputs, so it runs in their folder.
LINK        := cd $(CROSS) && $(CROSS_COMPILE)ld -EL --fatal-warnings -z max-page-size=4096
IMAGE_FILES := loader.elf loader.map loader.bin boot.elf
PUBLISHED   := $(addprefix $(O)/,$(IMAGE_FILES))

image: $(PUBLISHED)

# The files are made aside and moved into O only when all is well. So after a failure those in O are
# the last good ones, which .DELETE_ON_ERROR must not take for this run's.
.PRECIOUS: $(PUBLISHED)
$(PUBLISHED) &: $(addprefix $(CROSS)/,stream.lzma $(LOADER_OBJECTS) boot/loader.lds \
                  boot/wrapper.lds) $(ADMIT)
	$(call step,LD,$(O)/loader.elf)
	$(Q)$(LINK) -T boot/loader.lds --gc-sections -Map loader.map -o loader.elf \
	    $(LOADER_OBJECTS) -b binary stream.lzma
	$(Q)$(CROSS_COMPILE)nm $(CROSS)/loader.elf >$(CROSS)/symbols
	$(Q)$(ADMIT) layout $(CROSS)/stream.lzma $(CROSS)/symbols $(CROSS)/ram-size >$(CROSS)/summary
	$(call step,WRAP,$(O)/boot.elf)
	$(Q)$(CROSS_COMPILE)objcopy -O binary $(CROSS)/loader.elf $(CROSS)/loader.bin
	$(Q)$(LINK) -T boot/wrapper.lds -o boot.elf -b binary loader.bin
	$(Q)mv $(addprefix $(CROSS)/,$(IMAGE_FILES)) $(O)
	@echo "$(O)/boot.elf: $$(wc -c <$(O)/boot.elf) bytes"; cat $(CROSS)/summary

clean:
	$(Q)rm -rf $(OBJ) $(PUBLISHED)

include emulator/rules.mk
include tests/rules.mk
