#include "link/frame_record.h"

#include <cstdio>

namespace vortak {

namespace {

constexpr std::string_view heading = "vortak frame record\n";

bool isCommand(int byte) { return byte == 'A' || byte == 'B'; }

} // namespace

std::string recordText(std::string_view device, const FrameDebt& debt)
{
    const auto& f = debt.frame;
    char text[160];
    std::snprintf(text, sizeof text,
                  "%sdevice %.*s\nframe %03d %03d %03d %03d\nsent %d\nsettled %d\n", heading.data(),
                  static_cast<int>(device.size()), device.data(), f[0], f[1], f[2], f[3], debt.sent,
                  debt.settled ? 1 : 0);
    return text;
}

ReadRecord readRecordText(std::string_view text, std::string_view device)
{
    if (text.empty())
        return {};
    int bytes[4] = {};
    int sent = -1;
    int settled = -1;
    char named[64] = {};
    int length = 0;
    const std::string whole(text);
    const bool parsed =
        text.starts_with(heading) &&
        std::sscanf(whole.c_str() + heading.size(),
                    "device %63s\nframe %3d %3d %3d %3d\nsent %d\nsettled %d\n%n", named, &bytes[0],
                    &bytes[1], &bytes[2], &bytes[3], &sent, &settled, &length) == 7 &&
        heading.size() + static_cast<std::size_t>(length) == text.size();
    if (!parsed)
        return {{}, "it is not a frame record"};
    if (named != device)
        return {{}, "it belongs to device " + std::string(named) + ", not to this one"};
    FrameDebt debt{{}, sent, settled == 1};
    for (int i = 0; i < 4; ++i) {
        if (bytes[i] < 0 || bytes[i] > 255)
            return {{}, "it holds a byte outside 0 to 255"};
        debt.frame[i] = static_cast<std::uint8_t>(bytes[i]);
    }
    if (!isCommand(bytes[0]) || sent < 0 || sent > 4 || (settled != 0 && settled != 1))
        return {{}, "it is not a frame record"};
    if (recordText(device, debt) != text)
        return {{}, "it is not a frame record"};
    return {debt, {}};
}

std::string owedBytesText(const FrameDebt& debt)
{
    const auto& f = debt.frame;
    const int owed = 4 - debt.sent;
    return "the last " + std::to_string(owed) + (owed == 1 ? " byte" : " bytes") + " of the " +
           (f[0] == 'A' ? "apply" : "store") + " frame " + std::to_string(f[0]) + " " +
           std::to_string(f[1]) + " " + std::to_string(f[2]) + " " + std::to_string(f[3]);
}

} // namespace vortak
