# The tests, the benchmark and the static checks.

LINUX     := $(OBJ)/linux.bin
SCRATCH   := $(OBJ)/scratch
SANITIZED := $(OBJ)/sanitized

TEST_SOURCES    := $(sort $(wildcard tests/*/*_test.cpp))
TEST_OBJECTS    := $(TEST_SOURCES:%.cpp=$(HOST)/%.o)
SUPPORT_OBJECTS := $(patsubst %.cpp,$(HOST)/%.o,$(wildcard tests/support/*.cpp))

TEST_DEFINES := -DSCRATCH_FOLDER='"$(SCRATCH)"' -DLINUX_KERNEL='"$(LINUX)"' \
                -DUSER_VALUES='"$(USER_VALUES)"'
SANITIZERS   := -fsanitize=address,undefined -fno-sanitize-recover=all

$(TEST_OBJECTS) $(SUPPORT_OBJECTS) $(HOST)/tests/benchmark.o: \
    tests/rules.mk $(wildcard emulator/*.h tests/support/*.h)
$(SUPPORT_OBJECTS): HOST_FLAGS += $(TEST_DEFINES)
$(TEST_OBJECTS): HOST_FLAGS += -O0

$(LINUX): tools/fetch-linux | tools-present
	$(call step,FETCH,Debian Linux for Malta; the package is about 100 MB)
	$(Q)tools/fetch-linux packages.txt $@

# The loader's header and decode code, for the test that feeds it damaged streams on the host.
$(SANITIZED)/%.o: %.cpp $(HOST_INPUTS) | tools-present
	$(call step,HOSTCXX,$< with sanitizers)
	$(Q)$(HOSTCXX) $(HOST_FLAGS) -g $(SANITIZERS) $(CXX_FLAGS) -c $< -o $@

$(SANITIZED)/sdk/LzmaDec.o: $(SDK_DECODER) $(HOST_INPUTS) | tools-present
	$(call step,HOSTCC,$(<F) with sanitizers)
	$(Q)$(HOSTCC) $(HOST_FLAGS) -g $(SANITIZERS) $(SDK_FLAGS) -c $< -o $@

# -no-pie: this AddressSanitizer cannot cope with the wide address randomisation of newer hosts.
$(HOST)/run-tests: $(TEST_OBJECTS) $(SUPPORT_OBJECTS) $(BOARD_OBJECTS) \
                   $(addprefix $(SANITIZED)/,$(DECODE_OBJECTS))
	$(call step,HOSTLD,$(@F))
	$(Q)$(HOSTCXX) $(SANITIZERS) -no-pie $^ -lgmock_main -lgmock -lgtest -llzma $(BOARD_LIBS) -o $@

$(HOST)/benchmark: $(HOST)/tests/benchmark.o $(SUPPORT_OBJECTS) $(BOARD_OBJECTS)
	$(call step,HOSTLD,$(@F))
	$(Q)$(HOSTCXX) $^ $(BOARD_LIBS) -o $@

.PHONY: test bench lint

test: $(HOST)/run-tests $(LINUX)
	$(Q)rm -rf $(SCRATCH) && $<

# The two share the scratch folder, so they take turns.
bench: $(HOST)/benchmark $(LINUX) | $(filter test,$(MAKECMDGOALS))
	$(Q)$<

FOLDERS       := boot console tools emulator tests tests/*
ALL_SOURCES   := $(wildcard $(FOLDERS:=/*.cpp))
ALL_HEADERS   := $(wildcard $(FOLDERS:=/*.h))
CROSS_SOURCES := $(LOADER_SOURCES) emulator/stand_in.cpp
TIDY_TARGETS  := $(addprefix tidy/,$(ALL_SOURCES))

.PHONY: $(TIDY_TARGETS)

lint: $(TIDY_TARGETS)
	$(Q)clang-format --dry-run --Werror $(ALL_SOURCES) $(ALL_HEADERS)

# The loader is checked as the 32-bit code that it is.
TIDY_FLAGS := -I. $(TEST_DEFINES)
$(addprefix tidy/,$(CROSS_SOURCES)): TIDY_FLAGS := --target=mipsel-linux-gnu $(TARGET_FLAGS)

$(TIDY_TARGETS): tidy/%: % $(CROSS)/settings.h
	@printf '  %-7s %s\n' TIDY $<
	$(Q)said=$$(clang-tidy --quiet $< -- -std=c++20 $(TIDY_FLAGS) 2>&1) || { echo "$$said"; exit 1; }
