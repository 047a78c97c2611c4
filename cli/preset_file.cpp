#include "cli/preset_file.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>

#include "cli/config_file.h"
#include "cli/frequency_reading.h"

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
    const std::string_view kHz =
        gap == std::string_view::npos ? std::string_view() : trimmed(line.substr(gap));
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

std::string configFilePath(std::string_view linuxName, std::string_view windowsName)
{
    // Qt reads the variables as the system holds them (UTF-16 on Windows),
    // so a user name of any letters survives.
#ifdef _WIN32
    (void)linuxName;
    const QString appData = qEnvironmentVariable("APPDATA");
    return appData.isEmpty()
               ? std::string()
               : (appData + "\\Vortak\\" + QString::fromUtf8(windowsName)).toStdString();
#else
    (void)windowsName;
    const QString name = QString::fromUtf8(linuxName);
    // XDG's rule: a relative path in the variable is to be ignored.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.startsWith('/'))
        return (config + "/vortak/" + name).toStdString();
    const QString home = qEnvironmentVariable("HOME");
    return home.startsWith('/') ? (home + "/.config/vortak/" + name).toStdString() : std::string();
#endif
}

bool isPresetName(std::string_view name)
{
    const auto allowed = [](char c) {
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
        const bool same = line.preset && line.preset->name == preset.name;
        if (same && placed)
            continue; // a second line of the name would hide nothing but confuse
        text += (same ? presetText(preset) : line.text) + end;
        placed = placed || same;
    }
    return placed ? text : text + presetText(preset) + end;
}

std::string_view lineEndOf(std::string_view text)
{
    return text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
}

} // namespace vortak::cli
