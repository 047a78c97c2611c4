#pragma once

#include <string>
#include <string_view>

// Pieces of the JSON Lines vortak-cli writes.
namespace vortak::cli {

// A JSON string: quoted, with quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view text);
void appendJsonString(std::string& out, std::string_view text);

inline std::string jsonBool(bool value) { return value ? "true" : "false"; }

} // namespace vortak::cli
