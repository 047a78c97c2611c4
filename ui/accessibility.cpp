#include "ui/accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "plan/frequency_entry.h"
#include "ui/accessible_line_edit.h"

namespace vortak {

namespace {

// The notice has no object name, so that it counts as no control of the window.
constexpr const char* noticeProperty = "vortakNotice";

// The frequency slider's value is the frequency, in kHz, not its position.
class AccessibleFrequencySlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleFrequencySlider(QScrollBar* slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value)
            return QString::number(frequencyAtPosition(slider()->value())) + " kHz";
        return QAccessibleWidget::text(which);
    }

    QVariant currentValue() const override { return frequencyAtPosition(slider()->value()); }
    void setCurrentValue(const QVariant& kHz) override
    {
        slider()->setValue(sliderPositionFor(kHz.toDouble()));
    }
    QVariant maximumValue() const override { return frequencyAtPosition(slider()->maximum()); }
    QVariant minimumValue() const override { return frequencyAtPosition(slider()->minimum()); }
    QVariant minimumStepSize() const override
    {
        return frequencyAtPosition(slider()->singleStep());
    }

private:
    QScrollBar* slider() const { return static_cast<QScrollBar*>(widget()); }
};

// A window of its own, not a filler inside one: a screen reader reads its title.
class AccessibleFrame : public QAccessibleWidget {
public:
    explicit AccessibleFrame(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

// The port line is the window's status bar, which a screen reader's command
// for the status bar reads: its name is the line's text.
class AccessibleStatusLine : public QAccessibleWidget {
public:
    explicit AccessibleStatusLine(QLabel* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name)
            return static_cast<QLabel*>(widget())->text();
        if (which == QAccessible::Description)
            return widget()->toolTip();
        return QAccessibleWidget::text(which);
    }
};

// The notice says its text as a notification; it has no place on the screen.
class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(QWidget* notice)
        : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }
};

QAccessibleInterface* windowInterfaces(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == "vortak::Form1")
        return new AccessibleFrame(widget);
    if (className == "QScrollBar" && object->objectName() == "HScroll1")
        return new AccessibleFrequencySlider(static_cast<QScrollBar*>(widget));
    if (className == "QLabel" && object->objectName() == "PortLine")
        return new AccessibleStatusLine(static_cast<QLabel*>(widget));
    if (className == "QLineEdit")
        return new AccessibleLineEdit(static_cast<QLineEdit*>(widget));
    if (className == "QWidget" && object->property(noticeProperty).toBool())
        return new AccessibleNotice(widget);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowInterfaces);
        return true;
    }();
    (void)installed;
}

Announcer::Announcer(QWidget* window) : QObject(window), window(window)
{
    speaking.setSingleShot(true);
    connect(&speaking, &QTimer::timeout, this, &Announcer::speakNext);
    QAccessible::installActivationObserver(this);
    window->installEventFilter(this);
}

Announcer::~Announcer() { QAccessible::removeActivationObserver(this); }

void Announcer::announce(Topic topic, const QString& text)
{
    std::erase_if(waiting, [topic](const Waiting& older) { return older.topic == topic; });
    waiting.push_back({topic, text});
    if (!speaking.isActive())
        speakNext();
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
    if (heardBefore || alsoTell || !QAccessible::isActive() || !window->isVisible())
        return;
    heardBefore = true;
    speaking.start(msBeforeFirst);
}

bool Announcer::listened() const { return alsoTell || heardBefore; }

void Announcer::speakNext()
{
    if (waiting.empty() || !listened())
        return;
    const QString text = waiting.front().text;
    waiting.pop_front();
    post(text);
    speaking.start(static_cast<int>(text.size()) * msPerCharacter);
}

// Each announcement is a notice of its own: a screen reader that keeps the
// names it has read would otherwise speak the previous text again. The
// previous notice goes only now, once it has had its time to be read.
void Announcer::post(const QString& text)
{
    delete notice;
    notice = new QWidget(window);
    notice->setProperty(noticeProperty, true);
    notice->setAccessibleName(text);
    notice->setGeometry(0, 0, 0, 0);
    notice->hide();
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    if (alsoTell)
        alsoTell(text);
}

} // namespace vortak
