#pragma once

#include <QString>
#include <QVector>

namespace Zan {
class Device;
}

namespace Qel {

class PresetListSqlModel;

// What keeps a project's presets off a device, one entry per preset that does not fit: a preset of
// another type than the device's developer preset type, one that does not load, or (for every
// preset) hardware features the project requires that the device lacks by correctedHardwareFeatures.
class PresetDeviceIncompatibilityList
{
public:
    struct Entry
    {
        int row = -1;
        QString presetName;
        QStringList reasons;
    };

    PresetDeviceIncompatibilityList(const PresetListSqlModel *presets, const Zan::Device *device,
                                    quint32 requiredHwFeatures = 0);

    bool isEmpty() const { return m_entries.isEmpty(); }
    const QVector<Entry> &entries() const { return m_entries; }
    // An HTML list, one item per preset: its name (escaped) and its reasons.
    QString toHtml() const;

private:
    QVector<Entry> m_entries;
};

} // namespace Qel
