#pragma once

#include "zan/sql/sqlsingeltontable.h"

#include <QString>

namespace Qel {

// The one row of "demo_device": the demo device a project stands for and which optional inputs it
// has. Getters give "" and false when the row cannot be read.
class DemoDeviceSingletonTable : public Zan::SqlSingeltonTable
{
    Q_OBJECT

public:
    explicit DemoDeviceSingletonTable(QSqlDatabase db, QObject *parent = nullptr);

    QString name() const;
    bool hasAnalog2() const;
    bool hasAes() const;
    bool hasDante() const;

    // One write of the whole row; false when it failed.
    bool setAll(const QString &name, bool hasAnalog2, bool hasAes, bool hasDante);
};

} // namespace Qel
