// A board that stands in for the hardware: a boot monitor, RAM, a UART and a MIPS32 CPU on Unicorn.
// It has no caches; it keeps a record of the instructions that would act on them.
#pragma once

#include <unicorn/unicorn.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/elf_file.h"
#include "emulator/uart.h"

struct Wiring {
    uint32_t ram_size;  // from physical 0, rounded up to a page
    uint32_t uart_base;
    uint32_t link_address;
    uint32_t kernel_entry;
};

enum class Ending { kernel_entered, returned, halted, cpu_fault, uart_misuse, out_of_time };

struct Outcome {
    Ending ending;
    std::string text;  // in words, with the address of the last instruction
};

// An instruction whose effect does not show in RAM.
struct Operation {
    enum Kind { cache, sync, ehb, mtc0 } kind;
    uint32_t code = 0;   // cache: the operation; mtc0: register + 32 * select
    uint32_t value = 0;  // cache: the address; mtc0: the value written

    bool operator==(const Operation&) const = default;
};

using BootArguments = std::array<uint32_t, 4>;

class Board {
  public:
    // What RAM holds at power-on.
    static constexpr char dirt = '\xD5';

    // Throws if the board cannot be wired that way.
    explicit Board(const Wiring& wiring);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // The boot monitor's first job: places the file's one segment, `offset` bytes from its address.
    void load(const ElfFile& file, uint32_t offset = 0);

    // Each run ends by itself, at the latest after `limit` instructions.
    Outcome enter(const BootArguments& arguments, uint64_t limit);  // the monitor's second job
    Outcome resume(uint64_t limit);                                 // into the entered kernel
    Outcome call(uint32_t routine, uint32_t stack_pointer, const std::vector<uint32_t>& arguments,
                 uint64_t limit);

    // Has `action` done whenever the CPU jumps to `routine`.
    void watch(uint32_t routine, std::function<void()> action);

    // RAM, at addresses in either unmapped segment.
    std::string read(uint32_t address, size_t size) const;
    uint32_t read_word(uint32_t address) const;
    void write(uint32_t address, std::string_view bytes);
    void write_word(uint32_t address, uint32_t word);

    uint32_t get(int uc_register) const;
    void set(int uc_register, uint32_t value);
    BootArguments argument_registers() const;

    uint64_t instructions() const { return instructions_; }

    Uart uart;
    std::vector<Operation> operations;
    uint32_t lowest_stack_pointer = UINT32_MAX;

  private:
    struct Instruction;

    template <typename Callback>
    void hook(int type, Callback* callback);
    void connect_uart();
    void connect_cpu();
    void step(uint32_t address);
    void arrive(uint32_t from, Instruction instruction);
    void record(Instruction instruction);
    void check_uart();
    void end(Ending ending, const std::string& detail = "");
    Outcome run(uint32_t address, uint64_t limit);
    size_t ram_offset(uint32_t address, size_t size) const;

    Wiring wiring_;
    std::string ram_;
    std::unique_ptr<uc_engine, uc_err (*)(uc_engine*)> cpu_{nullptr, uc_close};
    std::vector<std::pair<uint32_t, std::function<void()>>> watches_;
    uint32_t entry_ = 0;

    uint32_t pc_ = 0;
    uint64_t instructions_ = 0;
    uint64_t deadline_ = 0;
    std::optional<Outcome> outcome_;
};
