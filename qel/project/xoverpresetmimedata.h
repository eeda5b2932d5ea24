#pragma once

#include <QMimeData>
#include <QVector>

#include <memory>

namespace Zan {
class Device;
}

namespace Qel {

class AbstractPresetDb;

// The drag payload that carries crossover presets of a project (its database and the preset ids)
// from the catalogue to device lists.
class XoverPresetMimeData : public QMimeData
{
    Q_OBJECT

public:
    XoverPresetMimeData(std::shared_ptr<const AbstractPresetDb> db, QVector<int> presetIds);

    const std::shared_ptr<const AbstractPresetDb> &sourceDb() const { return m_db; }
    QVector<int> presetIds() const { return m_presetIds; }
    // The device is of the type the project is made for (type 0 when the project has no settings).
    bool supportsDevice(const Zan::Device *device) const;

private:
    std::shared_ptr<const AbstractPresetDb> m_db;
    QVector<int> m_presetIds;
};

} // namespace Qel
