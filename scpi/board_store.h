#pragma once

#include <map>
#include <optional>
#include <string>

// What the instrument keeps of one board between runs, in the user's
// configuration: the board's measured crystal and its memories. The
// instrument only asks; the server reads and writes the files.
namespace vortak::scpi {

// Registers 1 to 9 are kept in the user's configuration; register 0 is the
// board's own EEPROM (*SAV 0 stores the word there).
inline constexpr int firstMemory = 1;
inline constexpr int lastMemory = 9;

// A frequency as the instrument set it: the Hz FREQ? answered, and the
// resolution it was planned in.
struct Memory {
    long long hertz = 0;
    bool precise = false;

    bool operator==(const Memory&) const = default;
};

struct MemoryRegister {
    std::optional<Memory> state; // empty: nothing saved yet, only a name
    std::string name;            // MEMory:STATe:DEFine's; empty: none

    bool operator==(const MemoryRegister&) const = default;
};

using Memories = std::map<int, MemoryRegister>; // registers 1 to 9; absent ones are empty

// Why the user's configuration could not be read or written.
struct StoreProblem {
    std::string why;
};

struct MemoriesRead {
    Memories memories;
    std::optional<StoreProblem> problem; // memories is empty then
};

struct CrystalRead {
    std::optional<long long> hertz; // empty: none kept for the board
    std::optional<StoreProblem> problem;
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    // The name the board is kept under (its /dev/serial/by-id link, its COM name).
    virtual std::string board() const = 0;
    // The board's memories as the file holds them now.
    virtual MemoriesRead memories() = 0;
    // The board's memories replaced by these, the other boards' kept; whole or not at all.
    virtual std::optional<StoreProblem> keepMemories(const Memories& memories) = 0;
    virtual CrystalRead crystal() = 0;
    // The board's crystal kept (empty: taken out, the board back on 20000 kHz).
    virtual std::optional<StoreProblem> keepCrystal(std::optional<long long> hertz) = 0;
};

} // namespace vortak::scpi
