#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's named frequencies for vortak-cli: a plain text file a person may
// edit, a name and a frequency in kHz a line ("ntsc 14318.18"), with a point
// before the decimals in every locale. Lines starting with # and blank lines
// are kept as they are. It lives in the user's configuration:
// $XDG_CONFIG_HOME/vortak/presets (~/.config when that is not set) on Linux,
// %APPDATA%\Vortak\presets.txt on Windows.
namespace vortak::cli {

struct Preset {
    std::string name; // letters, digits, "-", "_" and ".", up to 40
    std::string kHz;  // as it was given: "14318.18"
};

// A line of the file: a preset, or a line kept as it stands (a comment, a
// blank line, or one that is no preset, which problem names).
struct PresetLine {
    std::optional<Preset> preset;
    std::string text;
    std::string problem;
};

// Where the file is; empty when neither the variables nor a home say.
std::string presetFilePath();

// Whether a name may name a preset.
bool isPresetName(std::string_view name);

std::vector<PresetLine> readPresetLines(std::string_view text);

// The file's text with the preset put in: in place of the line of that name,
// or at the end, every line ended as the file's lines were (CR LF, or LF);
// a new file begins with a comment that says what it holds.
std::string withPreset(const std::vector<PresetLine>& lines, const Preset& preset,
                       std::string_view lineEnd = "\n");

} // namespace vortak::cli
