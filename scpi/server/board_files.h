#pragma once

#include <string>

#include "scpi/board_store.h"

// What the server keeps of its board in the user's configuration: the
// board's crystal in the crystals file vortak-cli reference keeps, and its
// memories in the memories file ($XDG_CONFIG_HOME/vortak/memories,
// %APPDATA%\Vortak\memories.txt on Windows). Each is read when asked, so
// that what a person or vortak-cli wrote meanwhile counts, and written
// whole, the other boards' lines as the file has them then.
namespace vortak::scpi {

class BoardFiles final : public BoardStore {
public:
    // `board` is the name the board is kept under (boardNameAt).
    explicit BoardFiles(std::string board) : name(std::move(board)) {}

    std::string board() const override { return name; }
    MemoriesRead memories() override;
    std::optional<StoreProblem> keepMemories(const Memories& memories) override;
    CrystalRead crystal() override;
    std::optional<StoreProblem> keepCrystal(std::optional<long long> hertz) override;

private:
    std::string name;
};

} // namespace vortak::scpi
