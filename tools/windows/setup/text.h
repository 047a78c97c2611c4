#pragma once

#include <string>

// Text for the installer's log: the helper's lines in the system's ANSI code
// page, which the installer reads them in.
namespace vortak::setup {

std::string narrow(const std::wstring& text);
// The system's words for an error code, without the line end.
std::string systemMessage(unsigned long error);

} // namespace vortak::setup
