// A client's bytes cut into messages: terminators, and the bound on a message.
#include <gtest/gtest.h>

#include "scpi/line_splitter.h"

namespace vortak::scpi {
namespace {

// Feeds byte streams to a LineSplitter with a limit of 16 and compares the messages that come out.
// feed returns how many bytes it used, so the loop removes those and takes a finished message
// before it feeds the rest; midMessage then tells whether an unended line remains.
struct Split {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages; // "!" for one dropped as too long
    bool midMessage;
};

void PrintTo(const Split& row, std::ostream* out) { *out << row.name; }

class Splitting : public testing::TestWithParam<Split> {};

TEST_P(Splitting, CutsMessagesAtNewlines)
{
    const Split& row = GetParam();
    LineSplitter splitter(16);
    std::vector<std::string> messages;
    std::string_view rest = row.bytes;
    while (!rest.empty()) {
        rest.remove_prefix(splitter.feed(rest));
        if (auto message = splitter.take())
            messages.push_back(message->tooLong ? "!" : message->text);
    }
    EXPECT_EQ(messages, row.messages);
    EXPECT_EQ(splitter.midMessage(), row.midMessage);
}

// The limit leaves out the newline: 16 x's pass and 17 give "!", after which *IDN? is read as
// usual. A line past the limit is reported when its newline comes, so 40 x's without one give no
// message yet.
INSTANTIATE_TEST_SUITE_P(
    Table, Splitting,
    testing::Values(
        Split{"newline", "*IDN?\nFREQ?\n", {"*IDN?", "FREQ?"}, false},
        Split{"carriage_return_and_newline", "*IDN?\r\n", {"*IDN?"}, false},
        Split{"unterminated_line_is_held", "FREQ 8MHZ", {}, true},
        Split{"exactly_the_limit", std::string(16, 'x') + "\n", {std::string(16, 'x')}, false},
        Split{"past_the_limit_is_dropped_whole",
              std::string(17, 'x') + "\n*IDN?\n",
              {"!", "*IDN?"},
              false},
        Split{"long_line_still_coming", std::string(40, 'x'), {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vortak::scpi
