#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files of the user's configuration that a person may edit (presets,
// board crystals): read and written whole.
namespace vortak::cli {

struct ConfigText {
    std::string path;
    std::string text; // empty when the file is not there yet
};

// The file at `path`, which holds the user's `what` (such as "presets").
// Nothing, with the reason on standard error, when the path is empty (no
// place for it) or the file cannot be read.
std::optional<ConfigText> readConfigFile(const std::string& path, std::string_view what);

// Whole or not at all: a file cut short never replaces the user's. Says on
// standard error why it was not written.
bool writeConfigFile(const std::string& path, const std::string& text);

// The text's lines, each without its end (LF or CR LF).
std::vector<std::string_view> linesOf(std::string_view text);

} // namespace vortak::cli
