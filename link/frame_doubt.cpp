#include "link/frame_doubt.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace vortak {

namespace {

using Bytes = std::vector<std::uint8_t>;

bool isCommand(std::uint8_t byte) { return byte == 'A' || byte == 'B'; }

// What a board did with the bytes sent: the frames it acted on that are not
// the one begun, and whether it ends inside a frame.
struct Outcome {
    int strangers = 0;
    bool storedStranger = false;
    bool insideFrame = false;
};

// A board reading after a command the next three bytes whatever they are,
// holding `had` bytes of the frame (from its command on), then given
// `bytes`. A board that drops an unfinished frame reads the same while the
// bytes come close together, and drops what is unfinished in the silence
// after them.
Outcome plainBoard(const std::array<std::uint8_t, 4>& frame, int had, const Bytes& bytes)
{
    Outcome outcome;
    Bytes current(frame.begin(), frame.begin() + (had < 4 ? had : 0)); // 4: acted on whole
    for (const std::uint8_t byte : bytes) {
        if (current.empty() && !isCommand(byte))
            continue; // between frames, a byte that is no command is ignored
        current.push_back(byte);
        if (current.size() < 4)
            continue;
        if (!std::equal(current.begin(), current.end(), frame.begin())) {
            ++outcome.strangers;
            outcome.storedStranger = outcome.storedStranger || current[0] == 'B';
        }
        current.clear();
    }
    outcome.insideFrame = !current.empty();
    return outcome;
}

struct Cost {
    int inside = 0;    // cases a board of plain firmware ends inside a frame
    int stored = 0;    // cases a word nobody sent is stored
    int strangers = 0; // words nobody sent, over all cases
    int most = 0;      // words nobody sent in the worst case
    std::size_t bytes = 0;

    auto key() const { return std::tie(inside, stored, strangers, bytes); }
};

// Over every case: the byte in doubt reached the board or not; a board that
// drops unfinished frames had dropped the frame's beginning already (held
// none of it), or reads the bytes as the plain one does and then drops what
// is unfinished in the silence after them.
Cost costOf(const FrameDebt& debt, const Bytes& bytes)
{
    Cost cost;
    cost.bytes = bytes.size();
    for (const int had : {debt.sent, debt.sent + 1, 0}) {
        const Outcome outcome = plainBoard(debt.frame, had, bytes);
        if (had != 0 || debt.sent == 0)
            cost.inside += outcome.insideFrame ? 1 : 0;
        cost.stored += outcome.storedStranger ? 1 : 0;
        cost.strangers += outcome.strangers;
        cost.most = std::max(cost.most, outcome.strangers);
    }
    return cost;
}

} // namespace

DoubtPayment doubtPayment(const FrameDebt& debt)
{
    DoubtPayment best;
    if (!debt.handing || debt.whole || debt.sent < 0 || debt.sent > 3)
        return best; // no doubt, or the board has all of the frame or none: between frames
    Cost bestCost{9, 9, 99, 99, 99};
    // From the byte in doubt's successor, from that byte, or none of the
    // frame: a word holding a command's value (56 6 66) would otherwise
    // begin a frame of its own, perhaps a stored one, from one of the cases.
    for (const int from : {debt.sent + 1, debt.sent, 4}) {
        Bytes bytes(debt.frame.begin() + from, debt.frame.end());
        for (int zeros = 0; zeros <= 3; ++zeros, bytes.push_back(0)) {
            const Cost cost = costOf(debt, bytes);
            if (cost.key() >= bestCost.key())
                continue;
            bestCost = cost;
            best.bytes = bytes;
            best.assumesTaken = from == debt.sent + 1;
        }
    }
    best.mayLeaveFrame = bestCost.inside > 0;
    best.mayStoreOne = bestCost.stored > 0;
    best.wordsNobodySent = bestCost.most;
    return best;
}

} // namespace vortak
