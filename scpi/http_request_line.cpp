#include "scpi/http_request_line.h"

namespace vortak::scpi {

namespace {

// The characters of an HTTP token (a method such as GET or M-SEARCH).
bool isTokenCharacter(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Takes a run of characters that pass `keep` from the front; false when there are none.
template <typename Keep> bool takeRun(std::string_view& rest, Keep keep)
{
    std::size_t length = 0;
    while (length < rest.size() && keep(rest[length]))
        ++length;
    rest.remove_prefix(length);
    return length > 0;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

bool isHttpRequestLine(std::string_view line)
{
    std::string_view rest = line;
    const auto isTargetCharacter = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte != 0x7f;
    };
    return takeRun(rest, isTokenCharacter) && takeRun(rest, isBlank) &&
           takeRun(rest, isTargetCharacter) && takeRun(rest, isBlank) &&
           rest.substr(0, 5) == "HTTP/";
}

} // namespace vortak::scpi
