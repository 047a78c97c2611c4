#pragma once

#include <string_view>

// A web browser on the same machine may send to the instrument's port: a
// page's fetch() reaches 127.0.0.1:5025 as an HTTP request whose body lines
// would otherwise run as commands. Its first line gives it away.
namespace vortak::scpi {

// Whether the line (without its terminator) is an HTTP request line: a
// method token, blanks, a request target, blanks and "HTTP/", as in
// "POST /x HTTP/1.1". No SCPI message has that shape: a header holds ':' or
// '?', which a method token never does, or takes no such parameters.
bool isHttpRequestLine(std::string_view line);

} // namespace vortak::scpi
