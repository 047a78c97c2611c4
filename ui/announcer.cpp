#include "ui/announcer.h"

#include <QApplication>
#include <QStringList>
#include <algorithm>
#include <chrono>

namespace vortak {

Announcer::Announcer(QWidget* window) : QObject(window), window(window)
{
    turnEnds.setSingleShot(true);
    turnEnds.setInterval(0);
    connect(&turnEnds, &QTimer::timeout, this, &Announcer::handOver);
    firstListens.setSingleShot(true);
    connect(&firstListens, &QTimer::timeout, this, [this] {
        heardBefore = true;
        handOver();
    });
    stepsPause.setSingleShot(true);
    connect(&stepsPause, &QTimer::timeout, this, &Announcer::stepsPaused);
    QAccessible::installActivationObserver(this);
    window->installEventFilter(this);
    // Once the focus moves, the screen reader follows it again.
    connect(qApp, &QApplication::focusChanged, this, [this] { readerOnFocus = true; });
}

Announcer::~Announcer() { QAccessible::removeActivationObserver(this); }

void Announcer::announce(Topic topic, const QString& text, Urgency urgency,
                         const QString& afterValue)
{
    // In the older one's place: the first of the turn's changes is said first.
    const auto older = std::find_if(waiting.begin(), waiting.end(),
                                    [topic](const Waiting& text) { return text.topic == topic; });
    if (text.isEmpty() && older != waiting.end())
        waiting.erase(older);
    else if (older != waiting.end())
        *older = {topic, urgency, text, afterValue};
    else if (!text.isEmpty())
        waiting.push_back({topic, urgency, text, afterValue});
    if (listened())
        turnEnds.start();
}

qint64 Announcer::steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Announcer::stepped()
{
    lastStep = msClock();
    stepsPause.start(msStepsPause);
}

bool Announcer::stepping() const { return lastStep && msClock() - *lastStep < msStepsPause; }

// The timer only wakes the announcer; the clock tells whether the steps
// have paused (a loaded machine may wake it late, or a test's clock stand).
void Announcer::stepsPaused()
{
    if (!stepping()) {
        lastStep.reset();
        handOver();
        return;
    }
    stepsPause.start(static_cast<int>(*lastStep + msStepsPause - msClock()));
}

bool Announcer::waits(Topic topic) const
{
    return holds(waiting, topic) || (carries() && holds(lastTurn, topic));
}

bool Announcer::holds(const std::vector<Waiting>& texts, Topic topic)
{
    return std::any_of(texts.begin(), texts.end(),
                       [topic](const Waiting& text) { return text.topic == topic; });
}

bool Announcer::carries() const { return lastTurnAt.isValid() && lastTurnAt.elapsed() < msCarried; }

// What matters first: the urgent texts by topic, then the others in the
// order they came.
void Announcer::rank(std::vector<Waiting>& texts)
{
    const auto rank = [](const Waiting& text) {
        return text.urgency == Urgency::Urgent ? static_cast<int>(text.topic) : 100;
    };
    std::stable_sort(texts.begin(), texts.end(),
                     [&rank](const Waiting& a, const Waiting& b) { return rank(a) < rank(b); });
}

// The bus comes up once a screen reader asks for it, mostly after the window
// is shown; the screen reader then first reads the window and its focus.
void Announcer::accessibilityActiveChanged(bool) { startListening(); }

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window && event->type() == QEvent::Show)
        startListening();
    return false;
}

void Announcer::startListening()
{
    if (heardBefore || alsoTell || firstListens.isActive() || !QAccessible::isActive() ||
        !window->isVisible())
        return;
    firstListens.start(msBeforeFirst);
}

bool Announcer::listened() const { return alsoTell || heardBefore; }

// The turn's texts as one: a screen reader would speak each notification
// whole, one after the other, and what matters must come first. An urgent
// text cuts in on what the screen reader is saying, its own words of the
// slider's value too; where it cannot, it waits its turn as a notification.
void Announcer::handOver()
{
    turnEnds.stop(); // once per turn, never a timer left running
    if (waiting.empty() || !listened())
        return;
    rank(waiting);
    const bool urgent = waiting.front().urgency == Urgency::Urgent;
    if (!urgent && stepping())
        return; // said once the steps pause (stepsPaused)
    std::vector<Waiting> cut = waiting;
    if (urgent && carries())
        for (const Waiting& carried : lastTurn)
            if (!holds(waiting, carried.topic))
                cut.push_back(carried);
    rank(cut);
    QString text = joined(cut, false);
    if (urgent && cutIn(text)) {
        lastTurn = cut;
    } else {
        text = joined(waiting, readerOnFocus);
        notify(text);
        lastTurn = waiting;
    }
    lastTurnAt.start();
    waiting.clear();
    if (alsoTell)
        alsoTell(text);
}

QString Announcer::joined(const std::vector<Waiting>& texts, bool afterValue)
{
    QStringList words;
    for (const Waiting& text : texts)
        words << (afterValue && !text.afterValue.isEmpty() ? text.afterValue : text.text);
    return words.join(". ");
}

// Each announcement is a notice of its own: a screen reader that keeps the
// names it has read would otherwise speak the previous text again. The few
// latest stay, for a screen reader that reads them some time after the
// event.
void Announcer::notify(const QString& text)
{
    QWidget* notice = addNotice(noticesParent, NoticeKind::Notification, text);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// From the window itself, where the screen reader names no part of the
// window before the text.
bool Announcer::cutIn(const QString& text)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !window->isAncestorOf(focused))
        return false; // the user is elsewhere: nothing of theirs to cut
    QWidget* notice = addNotice(window, NoticeKind::CutIn, text);
    if (!cutsIn || !cutsIn(focused, notice)) {
        notices.pop_back();
        delete notice;
        return false;
    }
    readerOnFocus = false;
    return true;
}

QWidget* Announcer::addNotice(QWidget* parent, NoticeKind kind, const QString& text)
{
    constexpr std::size_t noticesKept = 4;
    while (notices.size() >= noticesKept) {
        delete notices.front();
        notices.pop_front();
    }
    auto* notice = new QWidget(parent);
    markAsNotice(notice, kind);
    notice->setAccessibleName(text);
    notice->setGeometry(0, 0, 0, 0);
    notice->hide();
    notices.emplace_back(notice);
    return notice;
}

} // namespace vortak
