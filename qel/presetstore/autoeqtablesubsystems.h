#pragma once

#include "qel/presetstore/subsystemlist.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

namespace Qel {

// The subsystems as table "auto_eq" holds them (ordered by id), read once at construction; stands
// in while no auto-EQ model is registered. A failing read gives no subsystems (logged).
class AutoEqTableSubsystems : public SubsystemList
{
public:
    explicit AutoEqTableSubsystems(QSqlDatabase db);

    int count() const override { return m_ids.size(); }
    QString name(int row) const override { return m_names.value(row); }
    int rowById(int id) const override { return m_ids.indexOf(id); }

private:
    QVector<int> m_ids;
    QStringList m_names;
};

} // namespace Qel
