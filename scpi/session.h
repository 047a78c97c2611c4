#pragma once

#include <optional>
#include <string_view>

#include "scpi/command_table.h"
#include "scpi/error_queue.h"

// What the instrument keeps for one client: its error queue, its status
// registers and the header path of the message it is in. Each client has
// its own; the conditions the registers latch come from the one board.
namespace vortak::scpi {

// The status byte's bits, *STB?.
namespace status {
inline constexpr int errorAvailable = 4;
inline constexpr int questionableSummary = 8;
inline constexpr int eventSummary = 32;
inline constexpr int masterSummary = 64; // any other bit that *SRE enables
inline constexpr int operationSummary = 128;
} // namespace status

// The standard event status register's bit for *OPC.
inline constexpr int operationComplete = 1;
inline constexpr int allTransitions = 32767;

// STATus:QUEStionable and STATus:OPERation bits.
namespace condition {
inline constexpr int vcoOutsideRange =
    32;                                  // the word the chip has runs its VCO outside 55 to 400 MHz
inline constexpr int boardLost = 512;    // no port is open to the board
inline constexpr int lineStalled = 1024; // the last frame did not go out whole
inline constexpr int sweeping = 8;
} // namespace condition

struct Session {
    ErrorQueue errors;
    int eventStatus = 0; // *ESR?
    int eventStatusEnable = 0;
    int serviceRequestEnable = 0; // *SRE
    int questionableEvent = 0;
    int questionableEnable = 0;
    int questionableRising = allTransitions; // PTRansition
    int questionableFalling = 0;             // NTRansition
    int operationEvent = 0;
    int operationEnable = 0;
    int operationRising = allTransitions;
    int operationFalling = 0;
    bool operationCompletePending = false; // *OPC while a sweep runs
    int seenQuestionable = 0;              // the conditions at the last latch
    int seenOperation = 0;
    Path path;
    std::optional<Error> unitError; // the first error since the unit began

    // Queues the error and sets its *ESR? bit.
    void report(int code, std::string_view detail = {})
    {
        if (!unitError)
            unitError = errorOf(code, detail);
        errors.push(code, detail);
        eventStatus |= eventStatusBitOf(code);
    }

    // Each condition bit that came on since the last latch sets its event bit
    // when its PTRansition bit is set, each that went off when its
    // NTRansition bit is. A pending *OPC completes once no sweep runs.
    void latch(int questionable, int operation)
    {
        questionableEvent |= (questionable & ~seenQuestionable & questionableRising) |
                             (~questionable & seenQuestionable & questionableFalling);
        operationEvent |= (operation & ~seenOperation & operationRising) |
                          (~operation & seenOperation & operationFalling);
        seenQuestionable = questionable;
        seenOperation = operation;
        if (operationCompletePending && (operation & condition::sweeping) == 0) {
            eventStatus |= operationComplete;
            operationCompletePending = false;
        }
    }

    // *CLS: the queue and the event registers emptied, a pending *OPC forgotten.
    void clear()
    {
        errors.clear();
        eventStatus = questionableEvent = operationEvent = 0;
        operationCompletePending = false;
    }

    int statusByte() const
    {
        int byte = 0;
        if (!errors.empty())
            byte |= status::errorAvailable;
        if (questionableEvent & questionableEnable)
            byte |= status::questionableSummary;
        if (eventStatus & eventStatusEnable)
            byte |= status::eventSummary;
        if (operationEvent & operationEnable)
            byte |= status::operationSummary;
        if (byte & serviceRequestEnable & ~status::masterSummary)
            byte |= status::masterSummary;
        return byte;
    }
};

} // namespace vortak::scpi
