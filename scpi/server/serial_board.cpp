/*
 * Hands the board's frames and openings to the port's thread as posted closures, and takes the
 * answers back through the worker's signals, wired in the constructor. Callbacks wait in two
 * queues, one for frames and one for reopenings, and an answer goes to the oldest in its queue, so
 * the worker must answer in the order asked. Reports heard on the way leave the port's state in
 * lastStatus, which present() reads.
 */
#include "scpi/server/serial_board.h"

#include <QEventLoop>
#include <iostream>
#include <utility>

#include "scpi/server/port_problems.h"

namespace vortak::scpi {

namespace {

struct Unheard final : UserMessages {
    void show(std::optional<PortOption>, const std::vector<PortStatus>&) override {}
};

bool isPresent(const PortStatus& status)
{
    return status.state == PortStatus::State::Open || status.state == PortStatus::State::Stalled;
}

} // namespace

SerialBoard::SerialBoard()
    : library(std::cerr, problemLine, "vortak-scpi"), messages(std::make_unique<Unheard>()),
      thread(std::make_unique<PortThread>(library, *messages))
{
    PortWorker* worker = thread->worker();
    connect(worker, &PortWorker::reported, this,
            [this](const PortReport& report, int) { heard(report); });
    connect(worker, &PortWorker::sentInTurn, this,
            [this](const FrameOrder& order, bool whole, const PortReport& report) {
                heard(report);
                // Taken off the queue before it runs, so that a callback that sends again finds
                // only unanswered frames waiting.
                auto done = std::move(waiting.front().second);
                Q_ASSERT(waiting.front().first == order.ticket);
                waiting.pop_front();
                // the first whole frame after an opening that found a doubt says it
                const bool afterDoubt = whole && std::exchange(doubtToSay, false);
                // A frame cut short leaves doubtToSay set, as && skips the exchange; a later whole
                // frame then tells it.
                done(afterDoubt                 ? FrameOutcome::WholeAfterDoubt
                     : whole                    ? FrameOutcome::Whole
                     : isPresent(report.status) ? FrameOutcome::Stalled
                                                : FrameOutcome::Lost);
            });
    connect(worker, &PortWorker::openedNamed, this, [this](bool opened, const PortReport& report) {
        heard(report);
        doubtToSay = report.status.doubtFound.has_value();
        // The opening that open() asks for ends here too, with no callback queued.
        if (reopening.empty())
            return;
        auto done = std::move(reopening.front());
        reopening.pop_front();
        done(opened, opened ? std::string() : problemText(report.status.problem));
    });
}

// The port closes on its thread, before the library it uses goes.
SerialBoard::~SerialBoard()
{
    *ending = true;
    // Members go in reverse order of declaration: left to that, the callback queues and lastStatus
    // would go before the thread.
    thread.reset();
}

bool SerialBoard::open(const std::string& name)
{
    portName = name;
    bool opened = false;
    QEventLoop opening;
    // Connected before the request is posted, so the answer cannot be missed.
    const auto once = connect(thread->worker(), &PortWorker::openedNamed, &opening,
                              [&](bool result, const PortReport& report) {
                                  opened = result;
                                  deviceName =
                                      report.status.device.empty() ? name : report.status.device;
                                  opening.quit();
                              });
    thread->post([name](PortWorker& worker) { worker.openNamed(name); });
    opening.exec();
    disconnect(once);
    return opened;
}

void SerialBoard::send(const FrameRequest& frame, std::function<void(FrameOutcome)> done)
{
    const FrameOrder order{frame.kind == FrameKind::Store, frame.word, nextTicket++};
    waiting.emplace_back(order.ticket, std::move(done));
    // The closure shares the flag rather than reaching it through the board.
    thread->post([order, ending = ending](PortWorker& worker) {
        if (!*ending)
            worker.sendInTurn(order);
    });
}

void SerialBoard::reopen(std::function<void(bool, const std::string&)> done)
{
    reopening.push_back(std::move(done));
    thread->post([name = portName](PortWorker& worker) { worker.keepOrReopen(name); });
}

// Answers from the last report heard, without waiting: what the look finds counts for a later
// call.
bool SerialBoard::present()
{
    thread->post([](PortWorker& worker) { worker.lookAtPort(); });
    return isPresent(lastStatus);
}

void SerialBoard::heard(const PortReport& report) { lastStatus = report.status; }

} // namespace vortak::scpi
