/*
 * Cuts a byte stream into messages at newlines, one at a time: feed returns how many bytes it
 * used, and uses none until take has collected the finished message.
 */
#include "scpi/line_splitter.h"

namespace vortak::scpi {

std::size_t LineSplitter::feed(std::string_view bytes)
{
    if (finished)
        return 0;
    const std::size_t end = bytes.find('\n');
    const std::string_view body = bytes.substr(0, end);
    // An overlong line drops its text at once but is still read to its newline, so the next line
    // starts afresh.
    if (!discarding && partial.size() + body.size() > longest) {
        discarding = true;
        std::string().swap(partial);
    }
    if (!discarding)
        partial.append(body);
    if (end == std::string_view::npos)
        return bytes.size();
    if (!partial.empty() && partial.back() == '\r')
        partial.pop_back();
    finished = Message{discarding ? std::string() : std::move(partial), discarding};
    partial.clear();
    discarding = false;
    return end + 1;
}

std::optional<Message> LineSplitter::take()
{
    std::optional<Message> message = std::move(finished);
    finished.reset();
    return message;
}

} // namespace vortak::scpi
