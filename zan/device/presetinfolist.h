#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

class QByteArray;
class QDebug;

namespace Zan {

struct tPresetInfo;
struct tPresetInfo2;

// The presets every component of a device reports, one list per component; component 0 stands for
// the device and answers every single-list question.
class PresetInfoList
{
public:
    // Address of a preset slot.
    struct Index
    {
        quint8 position = 0;
        bool up = false; // user preset slot
        quint8 bank = 0;

        Index() = default;
        Index(quint8 position, bool up, quint8 bank) : position(position), up(up), bank(bank) {}

        bool operator==(const Index &o) const { return position == o.position && up == o.up && bank == o.bank; }
        bool operator!=(const Index &o) const { return !(*this == o); }
        // Factory before user slots, then by bank, then by position.
        bool operator<(const Index &o) const;
        // Next position; from 254 on the next bank's position 0.
        Index &operator++();
    };

    // The slot of the device's live preset: the active one with its edits.
    static const Index ActiveIndex;

    // 0 and 1 mean usable, 2 incompatible with the device's current configuration.
    using CompatibilityState = int;

    struct UniversalPresetInfo
    {
        Index index;
        Index baseIndex; // for a user preset: the factory slot it is based on
        QString name;
        CompatibilityState compatState = 0;
        qint32 dataSize = -1; // -1 when the record form carries none

        static UniversalPresetInfo fromTPresetInfo(const tPresetInfo &record);
        static UniversalPresetInfo fromTPresetInfo2(const tPresetInfo2 &record);
    };

    PresetInfoList() = default;
    // A device group: component 0 of each list becomes one component.
    explicit PresetInfoList(const QVector<PresetInfoList> &lists);

    void addComponent(const tPresetInfo *records, int count, int value, bool dropUserInfo);
    void addComponent2(const tPresetInfo2 *records, int count, int value);
    void addComponentInternal(const QVector<UniversalPresetInfo> &infos, int value);

    // The free preset slots the device reports: -1 until a component is added, then the smallest
    // count of the components (a component that reports -1 makes it -1).
    int nFreeSlots() const { return m_value; }
    // The same number as the list head carries it on the wire.
    int listValue() const { return m_value; }
    int componentCount() const { return m_components.size(); }

    const QVector<UniversalPresetInfo> &data() const;
    QStringList names() const;
    QString name(int row) const;
    Index presetIdx(int row) const;
    bool contains(const QString &name) const;
    QString baseName(int row) const;
    QString nameByPresetIdx(const Index &idx) const;
    int position(const Index &idx) const;
    // Throws Zan::NameNotFound.
    Index presetIdxByName(const QString &name) const;

    int sizeOnComponent(int c) const;
    QStringList namesOnComponent(int c) const;
    const QVector<UniversalPresetInfo> &rawList(int c) const;
    Index presetIdxOnComponent(int row, int c) const;
    CompatibilityState compatStateOnComponent(int row, int c) const;
    CompatibilityState compatState(int row) const;
    bool isConsistent() const;

    // Component 0 as 26-byte records (entries of bank 0 only) / as 32-byte records.
    QByteArray toBinary() const;
    QByteArray toBinary2() const;

private:
    void mergeValue(int value);

    QVector<QVector<UniversalPresetInfo>> m_components;
    int m_value = -1;
};

uint qHash(const PresetInfoList::Index &idx, uint seed = 0) noexcept;
QDebug operator<<(QDebug debug, const PresetInfoList::Index &idx);

} // namespace Zan

Q_DECLARE_METATYPE(Zan::PresetInfoList::Index)
