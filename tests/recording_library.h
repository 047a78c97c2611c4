#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "link/port_selection.h"
#include "link/serial_library.h"
#include "ui/port_problems.h"

namespace vortak {

// Stands in for the serial library and the message boxes: records every call,
// in order, as one line of text, and opens only the descriptions it is told.
class RecordingLibrary final : public SerialLibrary, public UserMessages {
public:
    std::set<std::string, std::less<>> openable;
    std::map<std::string, PortProblem, std::less<>> problems; // why a description does not open
    std::vector<std::string> calls;
    std::function<void()> beforeEachByte; // lets a test look at the window mid-frame

    std::int16_t OPENCOM(std::string_view description) override
    {
        const bool opens = openable.contains(description);
        record("OPENCOM " + std::string(description) + (opens ? " -> 1" : " -> 0"));
        status = {opens ? PortStatus::State::Open : PortStatus::State::None,
                  std::string(description.substr(0, description.find(':'))),
                  "/dev/test",
                  {}};
        if (const auto problem = problems.find(description); !opens && problem != problems.end())
            status.problem = problem->second;
        return opens ? 1 : 0;
    }
    void CLOSECOM() override { record("CLOSECOM"); }
    void TIMEOUTS(std::int16_t milliseconds) override
    {
        record("TIMEOUTS " + std::to_string(milliseconds));
    }
    void TIMEINIT() override { record("TIMEINIT"); }
    void DTR(std::int16_t on) override { record("DTR " + std::to_string(on)); }
    void RTS(std::int16_t on) override { record("RTS " + std::to_string(on)); }
    ByteOutcome SENDBYTE(std::int16_t byte) override
    {
        if (beforeEachByte)
            beforeEachByte();
        record("SENDBYTE " + std::to_string(byte));
        return ++bytesSent == giveUpAtByte ? ByteOutcome::GivenUp : ByteOutcome::Sent;
    }
    void DELAY(double milliseconds) override
    {
        record("DELAY " + std::to_string(static_cast<int>(milliseconds)));
    }
    PortStatus checkPort() override
    {
        ++portChecks;
        return status;
    }
    // The message as the window's box shows it.
    void show(std::optional<PortOption> option, const std::vector<PortStatus>& failed) override
    {
        record("message " + openingFailedTitle(option));
        reasons.push_back(problemLines(failed));
    }

    int giveUpAtByte = 0; // the n-th byte sent is given up; 0: none is
    int portChecks = 0;   // calls of checkPort
    PortStatus status;
    std::vector<std::string> reasons; // the informative text of each message

    // The bytes sent, one inner vector per frame of four.
    std::vector<std::vector<int>> frames() const
    {
        std::vector<std::vector<int>> found;
        for (const std::string& call : calls) {
            if (!call.starts_with("SENDBYTE "))
                continue;
            if (found.empty() || found.back().size() == 4)
                found.emplace_back();
            found.back().push_back(std::stoi(call.substr(9)));
        }
        return found;
    }

private:
    int bytesSent = 0;
    void record(std::string call) { calls.push_back(std::move(call)); }
};

} // namespace vortak
