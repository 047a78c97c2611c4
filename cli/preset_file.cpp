/*
 * Parses the text of the presets file and builds its new text, leaving the reading and writing of
 * the file to the caller. readPresetLines() gives each line its raw text with a preset, a problem,
 * or neither; withPreset() joins those lines again with one preset replaced or added. Since the
 * raw text travels with each line, comments and malformed lines survive a save. withPreset() does
 * not check the preset, so its name and frequency must be validated beforehand.
 */
#include "cli/preset_file.h"

#include <algorithm>

#include "cli/frequency_reading.h"
#include "config/config_file.h"

namespace vortak::cli {

namespace {

constexpr std::size_t longestName = 40;
constexpr std::string_view blanks = " \t";

const char* const fileHeading =
    "# Vortak's presets: a name and a frequency in kHz a line, such as\n"
    "#   ntsc 14318.18\n"
    "# vortak-cli preset save NAME KHZ writes them, vortak-cli set @NAME sends one.\n";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string presetText(const Preset& preset) { return preset.name + " " + preset.kHz; }

PresetLine lineOf(std::string_view raw)
{
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.starts_with('#'))
        return {std::nullopt, std::string(raw), {}};
    const std::size_t gap = line.find_first_of(blanks);
    const std::string_view name = line.substr(0, gap);
    // A line with a name alone has no gap, and substr would throw on npos; the empty frequency is
    // refused below.
    const std::string_view kHz =
        gap == std::string_view::npos ? std::string_view() : trimmed(line.substr(gap));
    // A blank inside the rest means a third word, as in "ntsc 14318.18 x".
    if (!isPresetName(name) || kHz.empty() || kHz.find_first_of(blanks) != std::string_view::npos)
        return {std::nullopt, std::string(raw),
                "not a name and a frequency in kHz, such as \"ntsc 14318.18\""};
    const auto number = readKHzNumber(kHz, "a preset");
    if (!number.value)
        return {std::nullopt, std::string(raw), number.problem};
    return {Preset{std::string(name), std::string(kHz)}, std::string(raw), {}};
}

} // namespace

std::string presetFilePath() { return configFilePath("presets", "presets.txt"); }

bool isPresetName(std::string_view name)
{
    const auto allowed = [](char c) {
        // Plain ASCII ranges keep the answer the same in every locale.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    };
    return !name.empty() && name.size() <= longestName &&
           std::all_of(name.begin(), name.end(), allowed);
}

std::vector<PresetLine> readPresetLines(std::string_view text)
{
    std::vector<PresetLine> lines;
    for (const std::string_view line : linesOf(text))
        lines.push_back(lineOf(line));
    return lines;
}

std::string withPreset(const std::vector<PresetLine>& lines, const Preset& preset,
                       std::string_view lineEnd)
{
    const std::string end(lineEnd);
    std::string text = lines.empty() ? fileHeading : "";
    bool placed = false;
    for (const PresetLine& line : lines) {
        // Saving ntsc as 14000 over the lines "ntsc 14318.18", "# x", "ntsc 15000" gives "ntsc
        // 14000", "# x": the first match is replaced and the later one dropped.
        const bool same = line.preset && line.preset->name == preset.name;
        if (same && placed)
            continue; // a second line of the name would hide nothing but confuse
        text += (same ? presetText(preset) : line.text) + end;
        placed = placed || same;
    }
    return placed ? text : text + presetText(preset) + end;
}

} // namespace vortak::cli
