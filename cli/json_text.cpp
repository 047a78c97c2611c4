/*
 * Writes text as a quoted JSON string, byte by byte.
 */
#include "cli/json_text.h"

namespace vortak::cli {

std::string jsonString(std::string_view text)
{
    constexpr char hexDigits[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (byte < 0x20)
            quoted += std::string("\\u00") + hexDigits[byte >> 4] + hexDigits[byte & 0xF];
        else
            quoted += c;
    }
    return quoted + "\"";
}

} // namespace vortak::cli
