#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// brltty, the braille display daemon, claims some USB serial adapters for
// braille displays that use the same chip: where its udev rule names CH340
// adapters (USB id 1a86:7523), such an adapter vanishes moments after it is
// plugged in, taken by brltty. Screen-reader users are the ones who have it.
namespace vortak {

// The folders udev reads its rules from, the one that wins first: a file in
// an earlier folder hides a file of the same name in a later one.
std::vector<std::filesystem::path> udevRuleFolders();

// The file, in the folders given, of the rule in effect that is brltty's and
// claims 1a86:7523. Empty when no such rule is in effect (none, masked by a
// link to /dev/null or an empty file of the same name in an earlier folder,
// or its line for the id commented out).
std::optional<std::filesystem::path>
brlttysRuleInEffect(const std::vector<std::filesystem::path>& folders);

// How to keep adapters from that rule: mask it in /etc, or, where no braille
// display is used, remove brltty.
std::string maskingAdvice(const std::filesystem::path& rule);

// What ports says of that rule where no adapter is held yet: the file, what
// it does to a CH340 adapter plugged in, and how to keep one. Empty when no
// such rule is in effect.
std::optional<std::string> brlttyNote(const std::vector<std::filesystem::path>& folders);

} // namespace vortak
