/*
 * Sends programming frames to the board, reports each one once it has gone out, and turns stalls
 * and signals into messages. Opening the port records any earlier frame found in doubt, and the
 * printing of later frames draws on that record. Both kinds of frame take one path: sending is
 * retried until the frame is out or there is reason to stop, and only then is its line printed.
 * What the board is still owed is said at most once, whichever of a failed send or a signal
 * reports it first.
 */
#include "cli/board_link.h"

#include <iostream>

#include "cli/json_text.h"
#include "cli/port_problems.h"

#include "link/device_commands.h"
#include "link/frame_doubt.h"
#include "link/frame_record.h"
#include "link/port_selection.h"
#include "link/record_notes.h"
#include "plan/chip_output.h"
#include "plan/number_text.h"

namespace vortak::cli {

namespace {

void appendBytes(std::string& out, const std::array<std::uint8_t, 4>& bytes)
{
    out += '[';
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out += (i > 0 ? "," : "") + std::to_string(bytes[i]);
    out += ']';
}

// null, or what the board may have of the frame in doubt and what settling
// it may have made it do: {"frame":[65,56,6,3],"byte":2,"in_one_write":false,
// "may_have_acted_on_a_word_nobody_sent":true,"may_have_stored_it":false,
// "note":"in doubt: ..."}; "byte" counts from 1, null for a frame handed over
// in one write.
std::string doubtJson(const std::optional<FrameDebt>& doubt)
{
    if (!doubt)
        return "null";
    const DoubtPayment payment = doubtPayment(*doubt);
    std::string out = "{\"frame\":";
    appendBytes(out, doubt->frame);
    // sent is the count of bytes gone before the one in doubt, so sent = 1 gives "byte":2.
    out += ",\"byte\":" + (doubt->whole ? std::string("null") : std::to_string(doubt->sent + 1)) +
           ",\"in_one_write\":" + jsonBool(doubt->whole) +
           ",\"may_have_acted_on_a_word_nobody_sent\":" + jsonBool(payment.wordsNobodySent > 0) +
           ",\"may_have_stored_it\":" + jsonBool(payment.mayStoreOne) + ",\"note\":";
    appendJsonString(out, debtFoundNote(*doubt));
    return out + "}";
}

} // namespace

FrameLine frameLineOf(const PlanRow& planned, const std::string& outcomeNote)
{
    // The note reaches only the text line; the JSON fields come from the plan alone.
    FrameLine line{frequencyText(planned), outcomeText(planned) + outcomeNote, {}};
    appendRowJsonFields(line.jsonFields, planned);
    return line;
}

BoardLink::BoardLink(bool json) : json(json), port(std::cerr, problemLine, "vortak-cli") {}

bool BoardLink::open(const std::string& portName)
{
    if (!openNamedPort(port, portName))
        return false;
    // Kept as found at the opening: deliver() checks the port again but leaves this value alone,
    // so every JSON object tells the same doubt.
    doubtFound = port.checkPort().doubtFound;
    return true;
}

// The doubt goes before the first frame's line, or into every JSON object.
void BoardLink::printFrame(const char* name, int command, const ProgrammingWord& word,
                           const FrameLine& line)
{
    if (json) {
        std::string out = "{\"frame\":\"" + std::string(name) + "\",\"bytes\":";
        appendBytes(out, {static_cast<std::uint8_t>(command), word.Byte1, word.Byte2, word.Byte3});
        out += ",\"earlier_frame_in_doubt\":" + doubtJson(doubtFound) + "," + line.jsonFields + "}";
        std::cout << out << std::endl;
        return;
    }
    // The flag is set after the first line even when there was no doubt; the JSON branch returns
    // earlier and never uses it.
    if (doubtFound && !doubtPrinted)
        std::cout << debtFoundNote(*doubtFound) << "\n";
    doubtPrinted = true;
    std::cout << name << " " << command << " " << int(word.Byte1) << " " << int(word.Byte2) << " "
              << int(word.Byte3) << " (" << line.frequency << " kHz)"
              << (line.outcome.empty() ? "" : ": " + line.outcome) << std::endl;
}

// Each attempt pays what is owed first; a port lost is not tried again, nor
// a line once a signal has come.
bool BoardLink::deliver(bool (*send)(SerialLibrary&, const ProgrammingWord&),
                        const ProgrammingWord& word)
{
    // One deadline covers all attempts at this frame, and the steady clock keeps a change of the
    // system time from moving it.
    const auto deadline = std::chrono::steady_clock::now() + stallWait;
    for (;;) {
        {
            // The inner braces end this object's life after each single send, before the pending
            // signal is looked at below.
            const FrameOnTheWire whole;
            if (send(port, word))
                return true;
        }
        // Checked only after a failed send, so each frame gets at least one attempt, even with a
        // wait of zero or a signal already pending.
        if (port.checkPort().state == PortStatus::State::Lost || deferred.pending() != 0 ||
            std::chrono::steady_clock::now() >= deadline)
            break;
    }
    sayWhatIsOwed();
    return false;
}

// Once: the bytes the board is still owed stay on record for the next program.
void BoardLink::sayWhatIsOwed()
{
    const FrameDebt debt = port.frameDebt();
    // The flag is set only when bytes are owed, so a call that finds no debt does not silence a
    // later one.
    if (!debt.owesBytes() || debtSaid)
        return;
    debtSaid = true;
    std::cerr << "vortak-cli: the board is still owed " << owedBytesText(debt)
              << "; the next program to open the port sends them first" << std::endl;
}

bool BoardLink::apply(const ProgrammingWord& word, const FrameLine& line)
{
    if (!deliver(sendApply, word))
        return false;
    printFrame("apply", 'A', word, line);
    return true;
}

bool BoardLink::store(const ProgrammingWord& word, const FrameLine& line)
{
    if (!deliver(sendStore, word))
        return false;
    printFrame("store", 'B', word, line);
    return true;
}

std::optional<int> BoardLink::stopped()
{
    if (deferred.pending() == 0)
        return std::nullopt;
    sayWhatIsOwed();
    // The debt is asked for again because sayWhatIsOwed() may have stayed silent, having spoken
    // before; "no frame was cut" is added only when nothing is owed.
    std::cerr << "vortak-cli: stopped by " << deferred.pendingName()
              << (port.frameDebt().owesBytes() ? "" : "; no frame was cut") << std::endl;
    return deferred.exitStatus();
}

void warnOfVcoOutsideRange(int frequencyKHz, long long crystalHz)
{
    // The plan is used without a check, so the frequency must be one that planFrequency has a plan
    // for.
    const ChipOutput output = chipOutput(*planFrequency(frequencyKHz), crystalHz);
    if (output.vcoRangeCrossed == 0)
        return;
    std::cerr << "vortak-cli: warning: the word for " << frequencyKHz << " kHz runs the VCO at "
              << fixedText(output.vcoKHz, 3) << " kHz, "
              << (output.vcoRangeCrossed < 0 ? "below 55" : "above 400")
              << " MHz, outside the chip's rated range; sent as the window sends it "
                 "(plan --precise finds a word inside)\n";
}

} // namespace vortak::cli
