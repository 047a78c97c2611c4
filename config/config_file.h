#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plan/reading.h"

// The files of the user's configuration that a person may edit (presets,
// board crystals): read and written whole. Each program says a problem in
// its own voice, so these only give it.
namespace vortak {

struct ConfigText {
    std::string path;
    std::string text; // empty when the file is not there yet
};

// A file of the user's configuration: $XDG_CONFIG_HOME/vortak/LINUXNAME
// (~/.config when that is not set or relative), %APPDATA%\Vortak\WINDOWSNAME
// on Windows; empty when neither the variables nor a home say.
std::string configFilePath(std::string_view linuxName, std::string_view windowsName);

// The file at `path`, which holds the user's `what` (such as "presets").
// Nothing, with the reason, when the path is empty (no place for it) or the
// file cannot be read.
Reading<ConfigText> readConfigFile(const std::string& path, std::string_view what);

// Whether a file was written, and why not.
struct ConfigWriting {
    bool written = false;
    std::string problem; // "cannot write PATH: ..." when it was not
};

// Whole or not at all: a file cut short never replaces the user's.
ConfigWriting writeConfigFile(const std::string& path, const std::string& text);

// The text's lines, each without its end (LF or CR LF).
std::vector<std::string_view> linesOf(std::string_view text);

// "\r\n" when the text's lines end so, else "\n".
std::string_view lineEndOf(std::string_view text);

} // namespace vortak
