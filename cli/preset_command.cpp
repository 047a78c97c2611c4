// vortak-cli preset: named frequencies in the user's configuration, saved
// with "preset save NAME KHZ", listed with "preset list", and sent with
// "set @NAME".
#include <iostream>

#include "cli/commands.h"
#include "cli/frequency_reading.h"
#include "cli/preset_file.h"
#include "cli/presets.h"
#include "cli/usage.h"
#include "config/config_file.h"

namespace vortak::cli {

namespace {

// Both limits are themselves accepted. The refusal in save() spells them out as text, so change
// them together.
constexpr double lowestKHz = 2000;
constexpr double highestKHz = 120000;

// Path, lines and line ending come from one read, so that a save can write the file back to the
// same place in the same style.
struct PresetFile {
    std::string path;
    std::vector<PresetLine> lines;
    std::string lineEnd = "\n";
};

// The file's lines; none when it is not there yet. Empty, with the reason on
// standard error, when it cannot be read.
std::optional<PresetFile> readPresets()
{
    const auto file = readConfigFile(presetFilePath(), "presets");
    if (!file.value) {
        std::cerr << "vortak-cli: " << file.problem << std::endl;
        return std::nullopt;
    }
    return PresetFile{file.value->path, readPresetLines(file.value->text),
                      std::string(lineEndOf(file.value->text))};
}

// The lines that are no preset, each named where a person would look.
bool noteBadLines(const PresetFile& presets)
{
    bool bad = false;
    // The index counts from 0, the printed line number from 1. This relies on readPresetLines()
    // keeping an entry for comments and blank lines too.
    for (std::size_t i = 0; i < presets.lines.size(); ++i)
        if (!presets.lines[i].problem.empty()) {
            std::cerr << "vortak-cli: " << presets.path << ":" << i + 1 << ": \""
                      << presets.lines[i].text << "\": " << presets.lines[i].problem << "\n";
            bad = true;
        }
    return bad;
}

int save(const QStringList& arguments)
{
    // The word "save" is itself the first argument, hence three.
    if (arguments.size() != 3)
        return refuse("preset save takes a name and a frequency in kHz");
    const std::string name = arguments[1].toStdString();
    const std::string kHz = arguments[2].toStdString();
    if (!isPresetName(name))
        return refuseValue("\"" + name +
                           "\" cannot name a preset: letters, digits, -, _ and ., up to 40");
    const auto number = readKHzNumber(kHz, "a preset");
    if (!number.value)
        return refuseValue(number.problem);
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    if (!(number.value->kHz >= lowestKHz && number.value->kHz <= highestKHz))
        return refuseValue(kHz + " kHz is outside 2000 to 120000 kHz");
    // The whole file is rewritten below, so a failed read must end here; going on without its
    // lines would lose the presets already kept.
    const auto presets = readPresets();
    if (!presets)
        return notRead;
    // A leading plus is dropped: "+14318.18" is kept as "14318.18". Otherwise the text is stored
    // as typed, not as a converted number.
    const Preset preset{name, kHz.starts_with('+') ? kHz.substr(1) : kHz};
    const ConfigWriting writing =
        writeConfigFile(presets->path, withPreset(presets->lines, preset, presets->lineEnd));
    if (!writing.written) {
        std::cerr << "vortak-cli: " << writing.problem << std::endl;
        return notWritten;
    }
    std::cout << "saved " << preset.name << " " << preset.kHz << " in " << presets->path << "\n";
    return done;
}

int list(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return refuse("preset list takes no arguments");
    const auto presets = readPresets();
    if (!presets)
        return notRead;
    for (const PresetLine& line : presets->lines)
        if (line.preset)
            std::cout << line.preset->name << " " << line.preset->kHz << "\n";
    // Flushed before the bad lines are named, so that the two streams keep their order on a shared
    // terminal.
    std::cout << std::flush;
    // One bad line makes the status notRead, though the good presets have been printed.
    return noteBadLines(*presets) ? notRead : done;
}

} // namespace

int preset(const QCommandLineParser&, const QStringList& arguments)
{
    const QString action = arguments.isEmpty() ? QString() : arguments.front();
    if (action == "save")
        return save(arguments);
    if (action == "list")
        return list(arguments);
    return refuse("preset takes save NAME KHZ, or list");
}

// An argument without @ returns before the file is read, so a broken presets file cannot stop a
// plain frequency. A lone @ looks for an empty name, which isPresetName() lets no preset have, and
// ends in the message below.
std::optional<std::string> frequencyNamedBy(const std::string& argument)
{
    if (!argument.starts_with('@'))
        return argument;
    const auto presets = readPresets();
    if (!presets)
        return std::nullopt;
    const std::string name = argument.substr(1);
    // The first line of a name wins, which is also the one withPreset() replaces.
    for (const PresetLine& line : presets->lines)
        if (line.preset && line.preset->name == name)
            return line.preset->kHz;
    std::cerr << "vortak-cli: no preset named \"" << name << "\" in " << presets->path
              << "; vortak-cli preset list lists them" << std::endl;
    return std::nullopt;
}

} // namespace vortak::cli
