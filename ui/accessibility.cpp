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
// One that cuts in is a filler, whose role a screen reader does not name.
class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(QWidget* notice, int kind)
        : QAccessibleWidget(notice, kind == static_cast<int>(NoticeKind::CutIn)
                                        ? QAccessible::Client
                                        : QAccessible::Notification)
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
    if (className == "QWidget" && object->property(noticeProperty).toInt() != 0)
        return new AccessibleNotice(widget, object->property(noticeProperty).toInt());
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

void markAsNotice(QWidget* notice, NoticeKind kind)
{
    notice->setProperty(noticeProperty, static_cast<int>(kind));
}

} // namespace vortak
