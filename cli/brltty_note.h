#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// brltty, the braille display daemon, claims some USB serial adapters for
// braille displays that use the same chip: where its udev rule names CH340
// adapters (USB id 1a86:7523), such an adapter vanishes moments after it is
// plugged in, taken by brltty. Screen-reader users are the ones who have it.
namespace vortak::cli {

// The folders udev reads its rules from, the one that wins first: a file in
// an earlier folder hides a file of the same name in a later one.
std::vector<std::filesystem::path> udevRuleFolders();

// What ports says when, in the folders given, the rule in effect of that
// name is brltty's and claims 1a86:7523: the file, and how to mask it. Empty
// when no such rule is in effect (none, masked by a link to /dev/null or an
// empty file of the same name in an earlier folder, or its line for the id
// commented out).
std::optional<std::string> brlttyNote(const std::vector<std::filesystem::path>& folders);

} // namespace vortak::cli
