#include "zan/device/xoverpresetinfolist.h"

#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/common/logging.h"

#include <QByteArray>
#include <QDebug>

#include <cstring>

namespace Zan {

namespace {

using Info = XoverPresetInfoProvider::Info;

// Text fields of the meta record: offset and size.
enum TextField { ProductLineIdField, ProductLineNameField, ComponentIdField, ComponentNameField, PresetIdField,
                 PresetDisplayNameField, PresetNameField, TextFieldCount };
constexpr int TextFields[TextFieldCount][2] = {{8, 16}, {24, 24}, {48, 16}, {64, 24}, {88, 16}, {104, 24}, {128, 24}};

QString terminatedText(const QByteArray &record, TextField field)
{
    const int offset = TextFields[field][0];
    const int size = TextFields[field][1];
    LeBytes::require(record, offset, size);
    if (!std::memchr(record.constData() + offset, 0, size_t(size)))
        throw TreeImportFailure(QStringLiteral("Name misses 0 termination"));
    return LeBytes::latin1UpToNul(record.constData() + offset, size);
}

const Info &emptyInfo()
{
    static const Info empty;
    return empty;
}

} // namespace

XoverPresetInfoList::XoverPresetInfoList(const QByteArray &metaRecords)
{
    int offset = 0;
    while (metaRecords.size() - offset >= MetaRecordSize) {
        const QByteArray record = metaRecords.mid(offset, MetaRecordSize);
        offset += MetaRecordSize;

        const int nChannels = LeBytes::readU8(record, 2);
        const int remaining = metaRecords.size() - offset;
        if (remaining < ChannelEntrySize * nChannels)
            throw PresetListParseFailed(QStringLiteral("%1 channels claimed, %2 bytes left").arg(nChannels).arg(remaining));

        Info info;
        info.productLineId = ProductLineId(terminatedText(record, ProductLineIdField));
        info.productLineName = terminatedText(record, ProductLineNameField);
        info.componentId = ComponentId(terminatedText(record, ComponentIdField));
        info.componentName = terminatedText(record, ComponentNameField);
        info.presetId = PresetId(terminatedText(record, PresetIdField));
        info.presetDisplayName = terminatedText(record, PresetDisplayNameField);
        info.presetName = terminatedText(record, PresetNameField);
        info.samplerate = LeBytes::readU8(record, 3);
        info.location = PresetInfoList::Index(LeBytes::readU8(record, 1), false, LeBytes::readU8(record, 0));

        info.channelCategories.reserve(nChannels);
        for (int i = 0; i < nChannels; ++i) {
            info.channelCategories.append(SpeakerChannelCategory(LeBytes::readU8(metaRecords, offset)));
            offset += ChannelEntrySize;
        }

        try {
            addInfo(info);
        } catch (const DuplicateInfoException &e) {
            qCWarning(Zan::lcDevice) << "Ignoring duplicate meta:" << e.combinedId() << e.presetId();
        }
    }
}

int XoverPresetInfoList::productLineIndex(const ProductLineId &id) const
{
    for (int p = 0; p < m_productLines.size(); ++p) {
        if (m_productLines.at(p).id == id)
            return p;
    }
    return -1;
}

int XoverPresetInfoList::componentIndex(int productLine, const ComponentId &id) const
{
    const ProductLine *line = productLineAt(productLine);
    if (!line)
        return -1;
    for (int c = 0; c < line->components.size(); ++c) {
        if (line->components.at(c).id == id)
            return c;
    }
    return -1;
}

const XoverPresetInfoList::ProductLine *XoverPresetInfoList::productLineAt(int p) const
{
    return p >= 0 && p < m_productLines.size() ? &m_productLines.at(p) : nullptr;
}

const XoverPresetInfoList::Component *XoverPresetInfoList::componentAt(int p, int c) const
{
    const ProductLine *line = productLineAt(p);
    return line && c >= 0 && c < line->components.size() ? &line->components.at(c) : nullptr;
}

void XoverPresetInfoList::addInfo(const Info &info)
{
    int p = productLineIndex(info.productLineId);
    if (p < 0) {
        m_productLines.append(ProductLine{info.productLineId, {}});
        p = m_productLines.size() - 1;
    }
    ProductLine &line = m_productLines[p];
    int c = componentIndex(p, info.componentId);
    if (c < 0) {
        line.components.append(Component{info.componentId, {}});
        c = line.components.size() - 1;
    }
    Component &component = line.components[c];
    for (const Info &existing : component.entries) {
        if (existing.presetId == info.presetId) {
            throw DuplicateInfoException(info.productLineId.toString() + QLatin1Char('.') + info.componentId.toString(),
                                         info.presetId.toString());
        }
    }
    component.entries.append(info);
}

XoverPresetInfoProvider::Info XoverPresetInfoList::infoById(const FullId &id) const
{
    return info(id);
}

const XoverPresetInfoProvider::Info &XoverPresetInfoList::info(const FullId &id) const
{
    return infoByCoords(coordsForPreset(id));
}

QString XoverPresetInfoList::presetName(const FullId &id) const
{
    return info(id).presetDisplayName;
}

QVector<SpeakerChannelCategory> XoverPresetInfoList::channelCategories(const FullId &id) const
{
    return info(id).channelCategories;
}

QString XoverPresetInfoList::productLineName(const ProductLineId &productLineId) const
{
    const Component *first = componentAt(productLineIndex(productLineId), 0);
    return first ? first->entries.first().productLineName : QString();
}

QString XoverPresetInfoList::componentName(const ProductLineId &productLineId, const ComponentId &componentId) const
{
    const int p = productLineIndex(productLineId);
    const Component *component = componentAt(p, componentIndex(p, componentId));
    return component ? component->entries.first().componentName : QString();
}

XoverPresetInfoList::Coord XoverPresetInfoList::coordsForPreset(const FullId &id) const
{
    const int p = productLineIndex(std::get<0>(id));
    if (p < 0)
        return Coord(-1, -1, -1);
    const int c = componentIndex(p, std::get<1>(id));
    if (c < 0)
        return Coord(p, -1, -1);
    const QVector<Info> &entries = m_productLines.at(p).components.at(c).entries;
    for (int e = 0; e < entries.size(); ++e) {
        if (entries.at(e).presetId == std::get<2>(id))
            return Coord(p, c, e);
    }
    return Coord(p, c, -1);
}

QVector<XoverPresetInfoList::Coord> XoverPresetInfoList::presetsForComponent(const ProductLineId &productLineId,
                                                                            const ComponentId &componentId) const
{
    const int p = productLineIndex(productLineId);
    const int c = componentIndex(p, componentId);
    const Component *component = componentAt(p, c);
    QVector<Coord> coords;
    for (int e = 0; component && e < component->entries.size(); ++e)
        coords.append(Coord(p, c, e));
    return coords;
}

QVector<XoverPresetInfoList::Coord> XoverPresetInfoList::presetsForProductLine(const ProductLineId &productLineId) const
{
    QVector<Coord> coords;
    const ProductLine *line = productLineAt(productLineIndex(productLineId));
    if (!line)
        return coords;
    for (const Component &component : line->components)
        coords += presetsForComponent(productLineId, component.id);
    return coords;
}

const XoverPresetInfoProvider::Info &XoverPresetInfoList::infoByCoords(const Coord &coord) const
{
    const Component *component = componentAt(std::get<0>(coord), std::get<1>(coord));
    const int e = std::get<2>(coord);
    return component && e >= 0 && e < component->entries.size() ? component->entries.at(e) : emptyInfo();
}

XoverPresetInfoList::ProductLineId XoverPresetInfoList::productLineId(const Coord &coord) const
{
    const ProductLine *line = productLineAt(std::get<0>(coord));
    return line ? line->id : ProductLineId();
}

XoverPresetInfoList::ComponentId XoverPresetInfoList::componentId(const Coord &coord) const
{
    const Component *component = componentAt(std::get<0>(coord), std::get<1>(coord));
    return component ? component->id : ComponentId();
}

XoverPresetInfoList::PresetId XoverPresetInfoList::presetId(const Coord &coord) const
{
    return infoByCoords(coord).presetId;
}

int XoverPresetInfoList::nSpeakersForProductLineByCoord(const Coord &coord) const
{
    const ProductLine *line = productLineAt(std::get<0>(coord));
    return line ? line->components.size() : 0;
}

int XoverPresetInfoList::nPresetsForSpeakerByCoord(const Coord &coord) const
{
    const Component *component = componentAt(std::get<0>(coord), std::get<1>(coord));
    return component ? component->entries.size() : 0;
}

bool XoverPresetInfoList::isPresetCoord(const Coord &coord)
{
    return std::get<0>(coord) >= 0 && std::get<1>(coord) >= 0 && std::get<2>(coord) >= 0;
}

QVector<XoverPresetInfoProvider::Info> XoverPresetInfoList::infos() const
{
    QVector<Info> all;
    for (const ProductLine &line : m_productLines) {
        for (const Component &component : line.components)
            all += component.entries;
    }
    return all;
}

int XoverPresetInfoList::nPresets() const
{
    int n = 0;
    for (const ProductLine &line : m_productLines) {
        for (const Component &component : line.components)
            n += component.entries.size();
    }
    return n;
}

QSet<PresetInfoList::Index> XoverPresetInfoList::usedPresetIdxs() const
{
    QSet<PresetInfoList::Index> used;
    for (const ProductLine &line : m_productLines) {
        for (const Component &component : line.components) {
            for (const Info &entry : component.entries) {
                if (const auto *slot = std::get_if<PresetInfoList::Index>(&entry.location))
                    used.insert(*slot);
            }
        }
    }
    return used;
}

bool XoverPresetInfoList::sysMapContains(const QVector<QPair<ComponentId, Info>> &map, const ComponentId &componentId,
                                         const PresetId &presetId)
{
    return std::any_of(map.cbegin(), map.cend(), [&](const QPair<ComponentId, Info> &pair) {
        return pair.first == componentId && pair.second.presetId == presetId;
    });
}

bool XoverPresetInfoList::areSpeakerNamesConsistent() const
{
    return std::all_of(m_productLines.cbegin(), m_productLines.cend(),
                       [this](const ProductLine &line) { return isProductLineNameConsistent(line.id); });
}

bool XoverPresetInfoList::isProductLineNameConsistent(const ProductLineId &productLineId) const
{
    const ProductLine *line = productLineAt(productLineIndex(productLineId));
    if (!line)
        return true;
    const QString reference = line->components.first().entries.first().productLineName;
    for (const Component &component : line->components) {
        for (int e = 1; e < component.entries.size(); ++e) {
            if (component.entries.at(e).productLineName != reference)
                return false;
        }
    }
    return true;
}

QString XoverPresetInfoList::toString() const
{
    return QStringLiteral("XoverPresetInfoList(nPresets=%1,nProductLines=%2)").arg(nPresets()).arg(m_productLines.size());
}

} // namespace Zan
