#include "link/port_worker.h"

#include <QTimer>
#include <algorithm>

#include "link/device_commands.h"

namespace vortak {

PortWorker::PortWorker(SerialLibrary& port, UserMessages& messages)
    : port(port), session(port, messages), retry(new QTimer(this))
{
    retry->setSingleShot(true);
    connect(retry, &QTimer::timeout, this, [this] {
        moveFramesOn();
        emit reported(session.report(), requestsDone);
    });
}

void PortWorker::startUp(const std::string& firstPort)
{
    session.startUp(firstPort, [this] { emit com2Selected(); });
    moveFramesOn(); // what an earlier program owed the board goes first
    answer();
    emit startedUp();
}

void PortWorker::open(PortOption option, const std::string& comxText)
{
    session.open(option, comxText);
    moveFramesOn();
    answer();
}

void PortWorker::apply(const ProgrammingWord& word)
{
    session.wantApply(word);
    moveFramesOn();
    emit applied(word);
    answer();
}

void PortWorker::applyLatest(WaitingApply& waiting)
{
    const WaitingApply::Taken taken = waiting.take();
    session.wantApply(taken.word);
    moveFramesOn();
    emit applied(taken.word);
    answer(taken.requests);
}

void PortWorker::store(const ProgrammingWord& word)
{
    session.wantStore(word);
    moveFramesOn();
    answer();
}

void PortWorker::lookAtPort() { answer(); }

void PortWorker::openNamed(const std::string& portName)
{
    const bool opened = openNamedPort(port, portName);
    emit openedNamed(opened, session.report());
}

namespace {

bool isOpen(SerialLibrary& port)
{
    const PortStatus::State state = port.checkPort().state;
    return state == PortStatus::State::Open || state == PortStatus::State::Stalled;
}

} // namespace

void PortWorker::keepOrReopen(const std::string& portName)
{
    if (isOpen(port))
        emit openedNamed(true, session.report());
    else
        openNamed(portName);
}

void PortWorker::sendInTurn(const FrameOrder& order)
{
    const bool open = isOpen(port);
    // With no port open the ledger counts a frame as whole; the server
    // must hear that nothing went.
    const bool whole =
        open && (order.store ? sendStore(port, order.word) : sendApply(port, order.word));
    emit sentInTurn(order, whole, session.report());
}

void PortWorker::letGo()
{
    retry->stop();
    session.letGo();
}

// A stalled line costs a request no more than one attempt; the rest follows
// from the timer, as soon as the line takes bytes and has been silent long
// enough after the bytes a cut frame owed.
void PortWorker::moveFramesOn()
{
    const auto next = session.proceed();
    if (!next) {
        retry->stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Outbox::Clock::now());
    retry->start(static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
}

void PortWorker::answer(int requests)
{
    requestsDone += requests;
    emit reported(session.report(), requestsDone);
}

bool WaitingApply::replace(const ProgrammingWord& newer)
{
    const std::lock_guard lock(mutex);
    if (taken)
        return false;
    word = newer;
    ++requests;
    return true;
}

WaitingApply::Taken WaitingApply::take()
{
    const std::lock_guard lock(mutex);
    taken = true;
    return {word, requests};
}

} // namespace vortak
