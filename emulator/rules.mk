# The emulated board, the stand-in kernel and 'make run'.

BOARD_OBJECTS := $(HOST)/emulator/board.o $(HOST)/emulator/elf_file.o
BOARD_LIBS    := -lunicorn -lelf
RUN           := $(HOST)/run

$(BOARD_OBJECTS) $(HOST)/emulator/run.o: $(wildcard emulator/*.h)

$(RUN): $(HOST)/emulator/run.o $(BOARD_OBJECTS)
	$(call step,HOSTLD,$(@F))
	$(Q)$(HOSTCXX) $^ $(BOARD_LIBS) -o $@

$(CROSS)/emulator/stand_in.bin: $(CROSS)/emulator/stand_in.o $(CROSS)/emulator/stand_in.lds
	$(call step,LD,$(@F))
	$(Q)$(LINK) -T emulator/stand_in.lds emulator/stand_in.o -o emulator/stand_in.elf
	$(Q)$(CROSS_COMPILE)objcopy -O binary $(@:.bin=.elf) $@

# The board gets just the RAM that the build asked for, which puts that figure to the test.
.PHONY: run
run: $(RUN) image
	$(Q)$(RUN) $(O)/boot.elf "$$(cat $(CROSS)/ram-size)" "$$UART_BASE" "$$LINK_ADDRESS" \
	    "$$KERNEL_LOAD_ADDRESS" $(if $(STAND_IN),--stand-in)
