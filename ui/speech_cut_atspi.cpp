#include "ui/speech_cut.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>
#include <QWidget>

// The accessibility bus's event, sent on the connection Qt's own bridge opens
// (named "a11y") for objects whose interfaces it serves: Qt 6.4 sends no
// active-descendant change of its own.
namespace {

// An object on the bus: the connection that serves it and its path.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& object)
{
    argument.beginStructure();
    argument << object.service << object.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& object)
{
    argument.beginStructure();
    argument >> object.service >> object.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(ObjectReference)

namespace vortak {

namespace {

// Qt's bridge names each object by its accessible interface's id.
QString pathOf(QWidget* widget)
{
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(widget);
    if (!object)
        return {};
    return "/org/a11y/atspi/accessible/" + QString::number(QAccessible::uniqueId(object));
}

} // namespace

bool cutInWith(QWidget* focused, QWidget* notice)
{
    static const QMetaType registered = qDBusRegisterMetaType<ObjectReference>();
    (void)registered;
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!focused || !notice || !QAccessible::isActive() || !bus.isConnected())
        return false;
    const QString source = pathOf(focused);
    const QString descendant = pathOf(notice);
    if (source.isEmpty() || descendant.isEmpty())
        return false;
    QDBusMessage event = QDBusMessage::createSignal(source, "org.a11y.atspi.Event.Object",
                                                    "ActiveDescendantChanged");
    const ObjectReference child{bus.baseService(), QDBusObjectPath(descendant)};
    event << QString() << 0 << 0 << QVariant::fromValue(QDBusVariant(QVariant::fromValue(child)))
          << QVariantMap();
    return bus.send(event);
}

} // namespace vortak
