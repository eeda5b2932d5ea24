/*
 * Maps the single row of "demo_device" to typed accessors: each getter asks the base class for one
 * column by name and converts the value it gets, and setAll hands all four columns over in one
 * batch.
 */
#include "qel/project/demodevicesingletontable.h"

namespace Qel {

DemoDeviceSingletonTable::DemoDeviceSingletonTable(QSqlDatabase db, QObject *parent)
    : Zan::SqlSingeltonTable(std::move(db), QStringLiteral("demo_device"), parent)
{
}

QString DemoDeviceSingletonTable::name() const
{
    return get(QStringLiteral("name")).toString();
}

// setAll stores 0 or 1 here; toBool gives false for 0 and true for any other number.
bool DemoDeviceSingletonTable::hasAnalog2() const
{
    return get(QStringLiteral("has_analog2")).toBool();
}

bool DemoDeviceSingletonTable::hasAes() const
{
    return get(QStringLiteral("has_aes")).toBool();
}

bool DemoDeviceSingletonTable::hasDante() const
{
    return get(QStringLiteral("has_dante")).toBool();
}

bool DemoDeviceSingletonTable::setAll(const QString &name, bool hasAnalog2, bool hasAes, bool hasDante)
{
    // Integers, as SQLite stores them: a bool would never compare equal to the stored value.
    return setBatch({{QStringLiteral("name"), name},
                     {QStringLiteral("has_analog2"), int(hasAnalog2)},
                     {QStringLiteral("has_aes"), int(hasAes)},
                     {QStringLiteral("has_dante"), int(hasDante)}});
}

} // namespace Qel
