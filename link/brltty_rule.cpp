#include "link/brltty_rule.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace vortak {

namespace {

namespace fs = std::filesystem;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// The rule files in effect by name: of each name, the one in the first folder.
// A link to /dev/null or an empty file there is udev's own way to switch a
// rule off: it reads as a rule of nothing.
std::map<std::string, fs::path> rulesInEffect(const std::vector<fs::path>& folders)
{
    std::map<std::string, fs::path> rules;
    for (const fs::path& folder : folders) {
        std::error_code error; // a folder not there, or not readable, holds no rule
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error))
            if (entry->path().extension() == ".rules")
                rules.emplace(entry->path().filename().string(), entry->path());
    }
    return rules;
}

// A line that udev reads (not a comment) and that matches the CH340's id, as
// ENV{PRODUCT}=="1a86/7523/*" or ATTRS{idVendor}=="1a86", ATTRS{idProduct}=="7523".
bool claimsCh340(const std::string& rawLine)
{
    const std::string line = lowerCase(rawLine);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
        return false;
    if (line.find("1a86/7523") != std::string::npos)
        return true;
    return line.find("idvendor}==\"1a86\"") != std::string::npos &&
           line.find("idproduct}==\"7523\"") != std::string::npos;
}

bool isBrlttysClaim(const fs::path& rule)
{
    std::ifstream file(rule);
    std::stringstream text;
    text << file.rdbuf();
    const std::string whole = text.str();
    if (lowerCase(rule.filename().string()).find("brltty") == std::string::npos &&
        lowerCase(whole).find("brltty") == std::string::npos)
        return false;
    std::istringstream lines(whole);
    for (std::string line; std::getline(lines, line);)
        if (claimsCh340(line))
            return true;
    return false;
}

} // namespace

std::vector<fs::path> udevRuleFolders()
{
#ifdef _WIN32
    return {}; // no udev, no brltty
#else
    return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
            "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
#endif
}

std::optional<fs::path> brlttysRuleInEffect(const std::vector<fs::path>& folders)
{
    for (const auto& [name, rule] : rulesInEffect(folders))
        if (isBrlttysClaim(rule))
            return rule;
    return std::nullopt;
}

std::string maskingAdvice(const fs::path& rule)
{
    return "To keep it: sudo ln -s /dev/null /etc/udev/rules.d/" + rule.filename().string() +
           " && sudo udevadm control --reload-rules, then plug the adapter in again (a braille "
           "display with that id then needs brltty started by hand); or, where no braille "
           "display is used, remove brltty (sudo apt remove brltty)";
}

std::optional<std::string> brlttyNote(const std::vector<fs::path>& folders)
{
    const auto rule = brlttysRuleInEffect(folders);
    if (!rule)
        return std::nullopt;
    return "brltty's udev rule " + rule->string() +
           " claims CH340 USB serial adapters (1a86:7523) for braille displays, so such an "
           "adapter vanishes moments after it is plugged in. " +
           maskingAdvice(*rule);
}

} // namespace vortak
