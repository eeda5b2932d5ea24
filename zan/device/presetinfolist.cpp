/*
 * Keeps one list of preset entries per device component and answers lookups by row, name or slot.
 * Fixed-size records come in through addComponent or addComponent2, are converted to one common
 * entry type and end in addComponentInternal, which appends the list and merges its value in the
 * same step. Single-list queries read component 0 through data(); those with a component number go
 * through rawList, which gives an empty list for a number out of range. isConsistent and
 * compatState look across the components, and toBinary and toBinary2 turn component 0 back into
 * records.
 */
#include "zan/device/presetinfolist.h"

#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/presetinforecords.h"

#include <QByteArray>
#include <QDebug>

#include <tuple>

namespace Zan {

namespace {

using Info = PresetInfoList::UniversalPresetInfo;

const QVector<Info> &emptyList()
{
    static const QVector<Info> empty;
    return empty;
}

// Row and component numbers come from callers that should have checked them; out of range they
// answer an empty entry rather than reading outside the lists.
const Info &entryOr(const QVector<Info> &list, int row)
{
    // Static, because the function returns a reference that must outlive the call.
    static const Info empty;
    return row >= 0 && row < list.size() ? list.at(row) : empty;
}

} // namespace

bool PresetInfoList::Index::operator<(const Index &o) const
{
    // All three fields take part, so two indexes tie exactly when operator== holds; (200, false,
    // 3) sorts before (0, true, 0).
    return std::make_tuple(up, bank, position) < std::make_tuple(o.up, o.bank, o.position);
}

PresetInfoList::Index &PresetInfoList::Index::operator++()
{
    if (position < 254) {
        ++position;
    } else {
        position = 0;
        ++bank;
    }
    return *this;
}

// operator++ never produces position 255, since it goes from 254 to position 0 of the next bank,
// so counting through slots does not meet this one.
const PresetInfoList::Index PresetInfoList::ActiveIndex(255, false, 0);

uint qHash(const PresetInfoList::Index &idx, uint seed) noexcept
{
    // Position fills bits 0 to 7, up bit 8 and bank the bits above, so different indexes give
    // different keys: position 5, up, bank 2 is 1024 + 256 + 5 = 1285.
    return ::qHash((uint(idx.bank) << 9) | (uint(idx.up) << 8) | uint(idx.position), seed);
}

QDebug operator<<(QDebug debug, const PresetInfoList::Index &idx)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "PIL::Index(" << idx.position << ", up=" << (idx.up ? "true" : "false") << ", bank="
                    << idx.bank << ')';
    return debug;
}

Info Info::fromTPresetInfo(const tPresetInfo &record)
{
    Info info;
    // This record form has no bank, so both addresses get bank 0; compatState and dataSize keep
    // their defaults.
    info.index = Index(record.position, record.userFlags & 1, 0);
    info.baseIndex = Index(record.basePosition, false, 0);
    info.name = LeBytes::latin1UpToNul(record.name.data(), tPresetInfo::NameSize);
    return info;
}

Info Info::fromTPresetInfo2(const tPresetInfo2 &record)
{
    Info info;
    info.index = Index(record.position, record.flags & 1, record.bank);
    info.baseIndex = Index(record.basePosition, false, record.baseBank);
    info.name = LeBytes::latin1UpToNul(record.name.data(), tPresetInfo2::NameSize);
    // Flag 4 wins over flag 2: flags 6 gives 2, and flags 3 gives 1 on a user slot.
    info.compatState = (record.flags & 4) ? 2 : (record.flags & 2) ? 1 : 0;
    info.dataSize = qint32(record.dataSize);
    return info;
}

PresetInfoList::PresetInfoList(const QVector<PresetInfoList> &lists)
{
    // A list without components still adds an empty one, so component numbers match positions in
    // lists.
    for (const PresetInfoList &list : lists)
        addComponentInternal(list.data(), list.m_value);
}

void PresetInfoList::mergeValue(int value)
{
    if (m_value < 0 || value < m_value)
        m_value = value;
}

void PresetInfoList::addComponent(const tPresetInfo *records, int count, int value, bool dropUserInfo)
{
    QVector<Info> infos;
    infos.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i) {
        Info info = Info::fromTPresetInfo(records[i]);
        if (dropUserInfo) {
            info.index.up = false;
            info.baseIndex.position = 0;
        }
        infos.append(info);
    }
    addComponentInternal(infos, value);
}

void PresetInfoList::addComponent2(const tPresetInfo2 *records, int count, int value)
{
    QVector<Info> infos;
    infos.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i)
        infos.append(Info::fromTPresetInfo2(records[i]));
    addComponentInternal(infos, value);
}

void PresetInfoList::addComponentInternal(const QVector<UniversalPresetInfo> &infos, int value)
{
    m_components.append(infos);
    mergeValue(value);
}

const QVector<Info> &PresetInfoList::data() const
{
    return rawList(0);
}

QStringList PresetInfoList::names() const
{
    return namesOnComponent(0);
}

QString PresetInfoList::name(int row) const
{
    return entryOr(data(), row).name;
}

PresetInfoList::Index PresetInfoList::presetIdx(int row) const
{
    return entryOr(data(), row).index;
}

bool PresetInfoList::contains(const QString &name) const
{
    return names().contains(name, Qt::CaseSensitive);
}

QString PresetInfoList::baseName(int row) const
{
    // The row is checked here instead of through entryOr, whose empty entry has base slot 0 and
    // would yield the name of a preset stored there.
    if (row < 0 || row >= data().size())
        return QString();
    return nameByPresetIdx(data().at(row).baseIndex);
}

QString PresetInfoList::nameByPresetIdx(const Index &idx) const
{
    const int row = position(idx);
    return row < 0 ? QString() : data().at(row).name;
}

int PresetInfoList::position(const Index &idx) const
{
    const QVector<Info> &list = data();
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row).index == idx)
            return row;
    }
    return -1;
}

PresetInfoList::Index PresetInfoList::presetIdxByName(const QString &name) const
{
    // With equal names, the lowest row wins.
    for (const Info &info : data()) {
        if (info.name == name)
            return info.index;
    }
    throw NameNotFound(name);
}

int PresetInfoList::sizeOnComponent(int c) const
{
    return rawList(c).size();
}

QStringList PresetInfoList::namesOnComponent(int c) const
{
    QStringList result;
    for (const Info &info : rawList(c))
        result.append(info.name);
    return result;
}

const QVector<Info> &PresetInfoList::rawList(int c) const
{
    // The reference points into m_components, so adding a component can invalidate it.
    return c >= 0 && c < m_components.size() ? m_components.at(c) : emptyList();
}

PresetInfoList::Index PresetInfoList::presetIdxOnComponent(int row, int c) const
{
    return entryOr(rawList(c), row).index;
}

PresetInfoList::CompatibilityState PresetInfoList::compatStateOnComponent(int row, int c) const
{
    return entryOr(rawList(c), row).compatState;
}

PresetInfoList::CompatibilityState PresetInfoList::compatState(int row) const
{
    const auto hasRow = [row](const QVector<Info> &list) { return row >= 0 && row < list.size(); };
    // States 1 and 1 give 1, 1 and 0 give 0, and a single 2 gives 2. A component that lacks the
    // row counts as 2.
    const bool allOne = std::all_of(m_components.cbegin(), m_components.cend(), [&](const QVector<Info> &list) {
        return hasRow(list) && list.at(row).compatState == 1;
    });
    if (allOne)
        return 1;
    const bool anyBad = std::any_of(m_components.cbegin(), m_components.cend(), [&](const QVector<Info> &list) {
        return !hasRow(list) || list.at(row).compatState == 2;
    });
    return anyBad ? 2 : 0;
}

bool PresetInfoList::isConsistent() const
{
    const QVector<Info> &first = data();
    // Component 0 is the reference, so with one component or none the answer is true. Only names
    // and slots count; compatState, base slot and size may differ.
    for (int c = 1; c < m_components.size(); ++c) {
        const QVector<Info> &other = m_components.at(c);
        if (other.size() != first.size())
            return false;
        for (int row = 0; row < first.size(); ++row) {
            if (other.at(row).name != first.at(row).name || other.at(row).index != first.at(row).index)
                return false;
        }
    }
    return true;
}

QByteArray PresetInfoList::toBinary() const
{
    QByteArray bytes;
    for (const Info &info : data()) {
        // The short record has no bank field, so an entry with another bank in its slot or base
        // cannot be expressed. The result can therefore hold fewer records than data() has rows.
        if (info.index.bank != 0 || info.baseIndex.bank != 0)
            continue;
        tPresetInfo r;
        r.position = info.index.position;
        r.userFlags = info.index.up ? 1 : 0;
        r.basePosition = info.baseIndex.position;
        LeBytes::writeLatin1Field(r.name.data(), tPresetInfo::NameSize, info.name);
        bytes += r.toBytes();
    }
    return bytes;
}

QByteArray PresetInfoList::toBinary2() const
{
    QByteArray bytes;
    for (const Info &info : data()) {
        tPresetInfo2 r;
        // Reverses fromTPresetInfo2: a user slot in state 1 writes 3, a factory slot in state 2
        // writes 4.
        r.flags = quint8((info.index.up ? 1 : 0) | (info.compatState == 1 ? 2 : 0) | (info.compatState == 2 ? 4 : 0));
        r.bank = info.index.bank;
        r.position = info.index.position;
        r.baseBank = info.baseIndex.bank;
        r.basePosition = info.baseIndex.position;
        // An unknown size of -1 is written as 0xFFFFFFFF, which fromTPresetInfo2 turns back into
        // -1.
        r.dataSize = quint32(info.dataSize);
        LeBytes::writeLatin1Field(r.name.data(), tPresetInfo2::NameSize, info.name);
        bytes += r.toBytes();
    }
    return bytes;
}

} // namespace Zan
