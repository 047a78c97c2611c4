/*
 * Converts wide text to the ANSI code page and turns system error codes into short phrases that
 * fit inside a log line.
 */
#include "tools/windows/setup/text.h"

#include <windows.h>

namespace vortak::setup {

std::string narrow(const std::wstring& text)
{
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    // The first call only measures. The length is passed explicitly, so no terminating NUL is
    // counted.
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrowed(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrowed.data(),
                          size, nullptr, nullptr);
    return narrowed;
}

std::string systemMessage(unsigned long error)
{
    wchar_t* words = nullptr;
    // The system allocates the buffer, hence the LocalFree below. Inserts such as %1 stay as they
    // are, because no arguments are supplied.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    // A code without a message becomes, for example, "error 1234".
    std::wstring message =
        length ? std::wstring(words, length) : L"error " + std::to_wstring(error);
    ::LocalFree(words);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    return narrow(message);
}

} // namespace vortak::setup
