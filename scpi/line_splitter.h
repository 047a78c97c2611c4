#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Cuts a client's byte stream into program messages: each ends with "\n",
// a "\r" before it dropped. A message longer than the limit is not kept: its
// bytes are dropped as they come, and it is given back marked too long, so
// that nothing of it is ever carried out. Holds at most the limit's bytes.
namespace vortak::scpi {

struct Message {
    std::string text;     // without its terminator; empty when too long
    bool tooLong = false; // the message passed the limit and was dropped
};

class LineSplitter {
public:
    explicit LineSplitter(std::size_t longest) : longest(longest) {}

    // Takes bytes up to and including the first "\n", and none while a
    // finished message waits to be taken; returns how many it took.
    std::size_t feed(std::string_view bytes);
    // The finished message, once; empty while none is finished.
    std::optional<Message> take();
    // Bytes of an unfinished message have come.
    bool midMessage() const { return !partial.empty() || discarding; }

private:
    std::size_t longest;
    std::string partial;
    bool discarding = false;
    std::optional<Message> finished;
};

} // namespace vortak::scpi
