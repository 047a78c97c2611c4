/*
 * Builds quoted JSON strings byte by byte, appending to a buffer the caller may reuse.
 */
#include "cli/json_text.h"

namespace vortak::cli {

std::string jsonString(std::string_view text)
{
    std::string quoted;
    appendJsonString(quoted, text);
    return quoted;
}

void appendJsonString(std::string& quoted, std::string_view text)
{
    constexpr char hexDigits[] = "0123456789abcdef";
    quoted += '"';
    for (const char c : text) {
        // Unsigned, since where char is signed the bytes of UTF-8 text above 0x7f would be
        // negative and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += hexDigits[byte >> 4];
            quoted += hexDigits[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    quoted += '"';
}

} // namespace vortak::cli
