#pragma once

#include "zan/device/xoverpresetinfoprovider.h"

#include <QPair>
#include <QSet>

class QByteArray;

namespace Zan {

// The crossover presets a device holds, as a catalogue of product lines, their components and the
// components' presets, in order of first appearance. Parsed from the device's 152-byte meta records.
class XoverPresetInfoList : public XoverPresetInfoProvider
{
public:
    static constexpr int MetaRecordSize = 152;
    static constexpr int ChannelEntrySize = 4;

    // (product line, component, entry) indices; -1 marks a level that was not found.
    using Coord = std::tuple<int, int, int>;

    XoverPresetInfoList() = default;
    // Throws Zan::PresetListParseFailed for a truncated channel area and Zan::TreeImportFailure for a
    // text field without terminator. Duplicate id triples are logged and skipped.
    explicit XoverPresetInfoList(const QByteArray &metaRecords);

    // Throws Zan::DuplicateInfoException when the id triple is present.
    void addInfo(const Info &info);

    Info infoById(const FullId &id) const override;
    const Info &info(const FullId &id) const;
    QString presetName(const FullId &id) const;
    QVector<SpeakerChannelCategory> channelCategories(const FullId &id) const;
    QString productLineName(const ProductLineId &productLineId) const;
    QString componentName(const ProductLineId &productLineId, const ComponentId &componentId) const;

    Coord coordsForPreset(const FullId &id) const;
    QVector<Coord> presetsForComponent(const ProductLineId &productLineId, const ComponentId &componentId) const;
    QVector<Coord> presetsForProductLine(const ProductLineId &productLineId) const;

    // By coordinate; a coordinate that is not valid at the levels used answers empty values.
    const Info &infoByCoords(const Coord &coord) const;
    ProductLineId productLineId(const Coord &coord) const;
    ComponentId componentId(const Coord &coord) const;
    PresetId presetId(const Coord &coord) const;
    int nSpeakersForProductLineByCoord(const Coord &coord) const;
    int nPresetsForSpeakerByCoord(const Coord &coord) const;
    static bool isPresetCoord(const Coord &coord);

    int nPresets() const;
    // Every entry, product line by product line and component by component.
    QVector<Info> infos() const;
    QSet<PresetInfoList::Index> usedPresetIdxs() const;

    static bool sysMapContains(const QVector<QPair<ComponentId, Info>> &map, const ComponentId &componentId,
                               const PresetId &presetId);

    bool areSpeakerNamesConsistent() const;
    bool isProductLineNameConsistent(const ProductLineId &productLineId) const;

    QString toString() const;

private:
    struct Component
    {
        ComponentId id;
        QVector<Info> entries;
    };
    struct ProductLine
    {
        ProductLineId id;
        QVector<Component> components;
    };

    int productLineIndex(const ProductLineId &id) const;
    int componentIndex(int productLine, const ComponentId &id) const;
    const ProductLine *productLineAt(int p) const;
    const Component *componentAt(int p, int c) const;

    QVector<ProductLine> m_productLines;
};

} // namespace Zan
