#pragma once

#include <optional>
#include <string>

// The presets as vortak-cli's commands meet them (preset_file.h holds the file).
namespace vortak::cli {

// The frequency an argument names: @NAME's from the user's presets, any
// other argument as it stands. Empty when it names a preset that is not
// there, or the presets cannot be read; the reason is then on standard error.
std::optional<std::string> frequencyNamedBy(const std::string& argument);

} // namespace vortak::cli
