#include "emulator/board.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

constexpr uint32_t page_size = 0x1000;

// Routines return to here, the boot ROM's address. The board has no ROM, so the attempt to fetch
// from it is what ends the run.
constexpr uint32_t monitor_address = 0xBFC00000;

constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFF;
}

constexpr uint32_t whole_pages(uint32_t size) {
    return (size + page_size - 1) / page_size * page_size;
}

std::string hex(uint32_t value) {
    char text[sizeof "0x12345678"];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

void check(uc_err error) {
    if (error != UC_ERR_OK) {
        throw std::runtime_error(std::string("Unicorn: ") + uc_strerror(error));
    }
}

const char* name_of(Ending ending) {
    switch (ending) {
    case Ending::kernel_entered:
        return "kernel entered";
    case Ending::returned:
        return "returned to the monitor";
    case Ending::halted:
        return "halted";
    case Ending::cpu_fault:
        return "CPU fault";
    case Ending::uart_misuse:
        return "UART misused";
    case Ending::out_of_time:
        return "stopped at the instruction limit";
    }
    return "";
}

Board& board_of(void* data) {
    return *static_cast<Board*>(data);
}

}  // namespace

struct Board::Instruction {
    uint32_t word;

    int rs() const { return UC_MIPS_REG_0 + static_cast<int>(word >> 21 & 31); }
    int rt() const { return UC_MIPS_REG_0 + static_cast<int>(word >> 16 & 31); }
    uint32_t cache_operation() const { return word >> 16 & 31; }
    uint32_t cp0_register() const { return (word >> 11 & 31) + 32 * (word & 7); }
    uint32_t immediate() const { return static_cast<uint32_t>(static_cast<int16_t>(word)); }

    bool is_cache() const { return word >> 26 == 0x2F; }
    bool is_sync() const { return (word & ~0x7C0U) == 0x0000000F; }
    bool is_ehb() const { return word == 0x000000C0; }
    bool is_mtc0() const { return word >> 21 == 0x204; }
    bool grows_stack() const { return word >> 15 == (0x27BD8000 >> 15); }  // addiu sp, sp, -n
    bool branches_to_itself() const { return word == 0x1000FFFF; }
};

Board::Board(const Wiring& wiring) : wiring_(wiring) {
    if (whole_pages(wiring.ram_size) > physical(wiring.uart_base)) {
        throw std::runtime_error("this board cannot run the image: its RAM is one piece, and " +
                                 hex(wiring.ram_size) + " bytes would cover the UART at " +
                                 hex(wiring.uart_base));
    }
    uc_engine* cpu = nullptr;
    check(uc_open(UC_ARCH_MIPS, UC_MODE_MIPS32, &cpu));
    cpu_.reset(cpu);
    check(uc_ctl_set_cpu_model(cpu, UC_CPU_MIPS32_34KF));

    ram_.assign(whole_pages(wiring.ram_size), dirt);
    check(uc_mem_map_ptr(cpu, 0, ram_.size(), UC_PROT_ALL, ram_.data()));
    connect_uart();
    connect_cpu();
}

template <typename Callback>
void Board::hook(int type, Callback* callback) {
    // A range that ends before it begins means everywhere.
    uc_hook handle = 0;
    check(uc_hook_add(cpu_.get(), &handle, type, reinterpret_cast<void*>(callback), this, 1, 0));
}

// Unicorn maps whole pages; any access to the rest of them counts as a misuse.
void Board::connect_uart() {
    const auto load = [](uc_engine*, uint64_t offset, unsigned size, void* data) -> uint64_t {
        Board& board = board_of(data);
        const uint32_t base = board.wiring_.uart_base % page_size;
        const uint32_t word = board.uart.load(static_cast<uint32_t>(offset) - base, size);
        board.check_uart();
        return word;
    };
    const auto store = [](uc_engine*, uint64_t offset, unsigned size, uint64_t word, void* data) {
        Board& board = board_of(data);
        const uint32_t base = board.wiring_.uart_base % page_size;
        board.uart.store(static_cast<uint32_t>(offset) - base, size, static_cast<uint32_t>(word));
        board.check_uart();
    };
    const uint32_t base = wiring_.uart_base % page_size;
    check(uc_mmio_map(cpu_.get(), physical(wiring_.uart_base) - base,
                      whole_pages(base + Uart::line_status + 1), load, this, store, this));
}

// Unicorn loses the program counter at a fault, so the board keeps its own.
void Board::connect_cpu() {
    const auto instruction = [](uc_engine*, uint64_t address, uint32_t, void* data) {
        board_of(data).step(static_cast<uint32_t>(address));
    };
    const auto exception = [](uc_engine*, uint32_t number, void* data) {
        board_of(data).end(Ending::cpu_fault, "Unicorn's exception " + std::to_string(number));
    };
    const auto no_memory = [](uc_engine*, uc_mem_type access, uint64_t address, int, int64_t,
                              void* data) {
        if (access == UC_MEM_FETCH_UNMAPPED && address == monitor_address) {
            board_of(data).end(Ending::returned);
        } else {
            board_of(data).end(Ending::cpu_fault,
                               "no memory at " + hex(static_cast<uint32_t>(address)));
        }
        return false;
    };
    hook(UC_HOOK_CODE, +instruction);
    hook(UC_HOOK_INTR, +exception);
    hook(UC_HOOK_MEM_UNMAPPED, +no_memory);
}

void Board::load(const ElfFile& file, uint32_t offset) {
    if (file.segments.size() != 1) {
        throw std::runtime_error("the boot monitor loads files of one segment only");
    }
    const auto& [address, bytes] = file.segments.front();
    write(address + offset, bytes);
    entry_ = file.entry + offset;
}

void Board::watch(uint32_t routine, std::function<void()> action) {
    watches_.emplace_back(routine, std::move(action));
}

Outcome Board::enter(const BootArguments& arguments, uint64_t limit) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        set(UC_MIPS_REG_A0 + static_cast<int>(i), arguments[i]);
    }
    set(UC_MIPS_REG_RA, monitor_address);
    return run(entry_, limit);
}

Outcome Board::resume(uint64_t limit) {
    return run(wiring_.kernel_entry, limit);
}

// o32: each argument has a word above the stack pointer, but the first four travel in registers.
Outcome Board::call(uint32_t routine, uint32_t stack_pointer,
                    const std::vector<uint32_t>& arguments, uint64_t limit) {
    for (uint32_t i = 0; i < arguments.size(); ++i) {
        if (i < 4) {
            set(UC_MIPS_REG_A0 + static_cast<int>(i), arguments[i]);
        } else {
            write_word(stack_pointer + 4 * i, arguments[i]);
        }
    }
    set(UC_MIPS_REG_SP, stack_pointer);
    set(UC_MIPS_REG_RA, monitor_address);
    return run(routine, limit);
}

Outcome Board::run(uint32_t address, uint64_t limit) {
    outcome_.reset();
    pc_ = 0;
    deadline_ = instructions_ + limit;
    constexpr uint32_t never = 1;  // no instruction has this address
    const uc_err error = uc_emu_start(cpu_.get(), address, never, 0, 0);
    end(Ending::cpu_fault, uc_strerror(error));  // unless a hook has given the reason
    return *outcome_;
}

// Before every instruction, of which the boot of a real kernel has over a billion.
void Board::step(uint32_t address) {
    const uint32_t previous = std::exchange(pc_, address);
    if (physical(address) >= ram_.size()) {
        end(Ending::cpu_fault, "not in RAM");
        return;
    }
    Instruction instruction{};
    std::memcpy(&instruction, &ram_[physical(address)], sizeof instruction);

    // Only at a branch target, since Unicorn cannot stop in a delay slot.
    if (address != previous + sizeof instruction) {
        arrive(previous, instruction);
        if (outcome_) {
            return;
        }
    }
    record(instruction);
    ++instructions_;
}

void Board::arrive(uint32_t from, Instruction instruction) {
    for (const auto& [routine, action] : watches_) {
        if (routine == pc_) {
            action();
        }
    }
    // The kernel's entry is often the loader's own as well, but only the hand-off comes to it from
    // the relocated loader.
    if (pc_ == wiring_.kernel_entry && from >= wiring_.link_address) {
        end(Ending::kernel_entered);
    } else if (instruction.branches_to_itself()) {
        end(Ending::halted);
    } else if (instructions_ > deadline_) {
        end(Ending::out_of_time);
    }
}

inline void Board::record(Instruction instruction) {
    if (instruction.is_cache()) {
        operations.push_back({Operation::cache, instruction.cache_operation(),
                              get(instruction.rs()) + instruction.immediate()});
    } else if (instruction.is_sync()) {
        operations.push_back({Operation::sync});
    } else if (instruction.is_ehb()) {
        operations.push_back({Operation::ehb});
    } else if (instruction.is_mtc0()) {
        operations.push_back({Operation::mtc0, instruction.cp0_register(), get(instruction.rt())});
    } else if (instruction.grows_stack()) {
        lowest_stack_pointer =
            std::min(lowest_stack_pointer, get(UC_MIPS_REG_SP) + instruction.immediate());
    }
}

void Board::check_uart() {
    if (uart.misuse != nullptr) {
        end(Ending::uart_misuse, uart.misuse);
    }
}

// The first reason to end a run is the one that counts.
void Board::end(Ending ending, const std::string& detail) {
    if (!outcome_) {
        const std::string text = name_of(ending) + (" at " + hex(pc_));
        outcome_ = {ending, detail.empty() ? text : text + ": " + detail};
    }
    uc_emu_stop(cpu_.get());
}

size_t Board::ram_offset(uint32_t address, size_t size) const {
    if (physical(address) + size > ram_.size()) {
        throw std::runtime_error("no RAM for " + std::to_string(size) + " bytes at " +
                                 hex(address));
    }
    return physical(address);
}

std::string Board::read(uint32_t address, size_t size) const {
    return ram_.substr(ram_offset(address, size), size);
}

uint32_t Board::read_word(uint32_t address) const {
    uint32_t word = 0;
    std::memcpy(&word, &ram_[ram_offset(address, sizeof word)], sizeof word);
    return word;
}

void Board::write(uint32_t address, std::string_view bytes) {
    bytes.copy(&ram_[ram_offset(address, bytes.size())], bytes.size());
}

void Board::write_word(uint32_t address, uint32_t word) {
    write(address, {reinterpret_cast<const char*>(&word), sizeof word});
}

uint32_t Board::get(int uc_register) const {
    uint32_t value = 0;
    check(uc_reg_read(cpu_.get(), uc_register, &value));
    return value;
}

void Board::set(int uc_register, uint32_t value) {
    check(uc_reg_write(cpu_.get(), uc_register, &value));
}

BootArguments Board::argument_registers() const {
    return {get(UC_MIPS_REG_A0), get(UC_MIPS_REG_A1), get(UC_MIPS_REG_A2), get(UC_MIPS_REG_A3)};
}
