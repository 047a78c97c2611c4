#include "link/frame_record.h"

#include <cstdio>

#include "plan/programming_word.h"

namespace vortak {

namespace {

constexpr std::string_view heading = "vortak frame record\n";

bool isCommand(int byte) { return byte == 'A' || byte == 'B'; }

// Every word Vortak makes starts with the chip's fixed bits.
bool isProgrammingWord(const std::array<std::uint8_t, 4>& frame)
{
    return fixedBitsOf({frame[1], frame[2], frame[3]}) == fixedBits;
}

ReadRecord untrusted(std::string why) { return {{}, std::move(why), RecordVerdict::Untrusted}; }

} // namespace

std::string recordText(std::string_view board, const FrameDebt& debt)
{
    const auto& f = debt.frame;
    char text[400];
    // A byte being handed over takes the place of the silence's line, at
    // the same length: a frame in doubt owes its silence too. "handing 4":
    // the whole frame, in one write.
    std::snprintf(text, sizeof text, "%sdevice %.*s\nframe %03d %03d %03d %03d\nsent %d\n%s %d\n",
                  heading.data(), static_cast<int>(board.size()), board.data(), f[0], f[1], f[2],
                  f[3], debt.sent, debt.handing ? "handing" : "settled",
                  debt.handing && debt.whole     ? 4
                  : debt.handing || debt.settled ? 1
                                                 : 0);
    return text;
}

ReadRecord readRecordText(std::string_view text, std::string_view board)
{
    if (text.empty())
        return {};
    int bytes[4] = {};
    int sent = -1;
    int settled = -1;
    char named[256] = {};
    char last[8] = {};
    int length = 0;
    const std::string whole(text);
    const bool parsed =
        text.starts_with(heading) &&
        std::sscanf(whole.c_str() + heading.size(),
                    "device %255s\nframe %3d %3d %3d %3d\nsent %d\n%7s %d\n%n", named, &bytes[0],
                    &bytes[1], &bytes[2], &bytes[3], &sent, last, &settled, &length) == 8 &&
        heading.size() + static_cast<std::size_t>(length) == text.size();
    if (!parsed)
        return untrusted("it is not a frame record");
    if (named != board)
        return {{},
                "it belongs to board " + std::string(named) + ", not to this one",
                RecordVerdict::OtherBoard};
    const bool inOneWrite = std::string_view(last) == "handing" && settled == 4 && sent == 0;
    const bool handing = std::string_view(last) == "handing" && (settled == 1 || inOneWrite);
    FrameDebt debt{{}, sent, false, handing, inOneWrite};
    for (int i = 0; i < 4; ++i) {
        if (bytes[i] < 0 || bytes[i] > 255)
            return untrusted("it holds a byte outside 0 to 255");
        debt.frame[i] = static_cast<std::uint8_t>(bytes[i]);
    }
    // A clear record is an empty file: the program writes only frames that
    // owe bytes or a silence, never a settled one.
    const bool inPart = std::string_view(last) == "settled" && settled == 0 && sent >= 1;
    if (!isCommand(bytes[0]) || sent < 0 || sent > (handing ? 3 : 4) || !(handing || inPart))
        return untrusted("it is not a frame record");
    if (!isProgrammingWord(debt.frame))
        return untrusted("its frame carries no programming word");
    if (recordText(board, debt) != text)
        return untrusted("it is not a frame record");
    return {debt, {}, RecordVerdict::Owes};
}

std::string owedBytesText(const FrameDebt& debt)
{
    const auto& f = debt.frame;
    // With sent at 2, two bytes are owed; the text still names all four.
    const int owed = 4 - debt.sent;
    return "the last " + std::to_string(owed) + (owed == 1 ? " byte" : " bytes") + " of the " +
           (f[0] == 'A' ? "apply" : "store") + " frame " + std::to_string(f[0]) + " " +
           std::to_string(f[1]) + " " + std::to_string(f[2]) + " " + std::to_string(f[3]);
}

} // namespace vortak
