#include "cli/board_link.h"

#include <iostream>

#include "cli/port_problems.h"

#include "link/device_commands.h"
#include "link/frame_record.h"
#include "link/port_selection.h"
#include "link/record_notes.h"
#include "plan/chip_output.h"
#include "plan/number_text.h"

namespace vortak::cli {

BoardLink::BoardLink() : port(std::cerr, problemLine, "vortak-cli") {}

bool BoardLink::open(const std::string& portName)
{
    if (!openNamedPort(port, portName))
        return false;
    doubtToPrint = port.checkPort().doubtFound;
    return true;
}

void BoardLink::printFrame(const char* name, int command, const ProgrammingWord& word,
                           const std::string& frequencyText, const std::string& outcome)
{
    if (doubtToPrint)
        std::cout << debtFoundNote(*doubtToPrint) << "\n";
    doubtToPrint.reset();
    std::cout << name << " " << command << " " << int(word.Byte1) << " " << int(word.Byte2) << " "
              << int(word.Byte3) << " (" << frequencyText << " kHz)"
              << (outcome.empty() ? "" : ": " + outcome) << std::endl;
}

// Each attempt pays what is owed first; a port lost is not tried again, nor
// a line once a signal has come.
bool BoardLink::deliver(bool (*send)(SerialLibrary&, const ProgrammingWord&),
                        const ProgrammingWord& word)
{
    const auto deadline = std::chrono::steady_clock::now() + stallWait;
    for (;;) {
        {
            const FrameOnTheWire whole;
            if (send(port, word))
                return true;
        }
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
    if (!debt.owesBytes() || debtSaid)
        return;
    debtSaid = true;
    std::cerr << "vortak-cli: the board is still owed " << owedBytesText(debt)
              << "; the next program to open the port sends them first" << std::endl;
}

bool BoardLink::apply(const ProgrammingWord& word, const std::string& frequencyText,
                      const std::string& outcome)
{
    if (!deliver(sendApply, word))
        return false;
    printFrame("apply", 'A', word, frequencyText, outcome);
    return true;
}

bool BoardLink::store(const ProgrammingWord& word, const std::string& frequencyText,
                      const std::string& outcome)
{
    if (!deliver(sendStore, word))
        return false;
    printFrame("store", 'B', word, frequencyText, outcome);
    return true;
}

std::optional<int> BoardLink::stopped()
{
    if (deferred.pending() == 0)
        return std::nullopt;
    sayWhatIsOwed();
    std::cerr << "vortak-cli: stopped by " << deferred.pendingName()
              << (port.frameDebt().owesBytes() ? "" : "; no frame was cut") << std::endl;
    return deferred.exitStatus();
}

void warnOfVcoOutsideRange(int frequencyKHz)
{
    const ChipOutput output = chipOutput(*planFrequency(frequencyKHz));
    if (output.vcoRangeCrossed == 0)
        return;
    std::cerr << "vortak-cli: warning: the word for " << frequencyKHz << " kHz runs the VCO at "
              << fixedText(output.vcoKHz, 3) << " kHz, "
              << (output.vcoRangeCrossed < 0 ? "below 55" : "above 400")
              << " MHz, outside the chip's rated range; sent as the window sends it "
                 "(plan --precise finds a word inside)\n";
}

} // namespace vortak::cli
