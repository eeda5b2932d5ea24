/*
 * Answers the facade's queries with constants and the source kind given at construction, and owns
 * the one preset list model they lead to. A test builds entries with preset(), passes them to
 * setPresets() or setLibraryPresets(), and its readers get at both through xpilModel().
 */
#pragma once

// A crossover-preset source for the finder tests: a catalogue the test fills, no speaker library.

#include "qel/project/xoverpresetlistmodel.h"
#include "qel/speakers/dsddddfacade.h"
#include "zan/device/xoverpresetinfolist.h"

#include <QMap>

namespace KrelTest {

class FakeFacade : public Qel::DsdDddFacade
{
public:
    using Info = Zan::XoverPresetInfoProvider::Info;
    using ProductLineId = Zan::XoverPresetInfoProvider::ProductLineId;
    using ComponentId = Zan::XoverPresetInfoProvider::ComponentId;
    using PresetId = Zan::XoverPresetInfoProvider::PresetId;

    explicit FakeFacade(int kind = ConnectedAmplifier) : m_kind(kind) {}

    Zan::VendorId vendorId() const override { return Zan::VendorId(4); }
    int sourceKind() const override { return m_kind; }
    QString name() const override { return QStringLiteral("Stage left"); }
    Qel::XoverPresetListModel *xpilModel() const override { return &m_model; }
    const Qel::SpeakerLibrary *speakerLib() const override { return nullptr; }

    // A preset of the own catalogue at the slot; bank below 16 is a user slot.
    static Info preset(const QString &line, const QString &speaker, const QString &preset, int ways, quint8 bank,
                       quint8 samplerate = 2)
    {
        Info info;
        // The line's id keeps its case while the other two ids are lower-cased: preset("m", "M10",
        // "Flat", ...) has the ids "m", "m10" and "flat" and the names "M", "M10" and "Flat".
        info.productLineId = ProductLineId(line);
        info.componentId = ComponentId(speaker.toLower());
        info.presetId = PresetId(preset.toLower());
        info.productLineName = line.toUpper();
        info.componentName = speaker;
        info.presetName = preset;
        info.presetDisplayName = preset;
        // The first way is the low one, the rest are high: 3 ways give Lf, Hf, Hf, and 0 leaves
        // the list empty.
        for (int w = 0; w < ways; ++w)
            info.channelCategories.append(w == 0 ? Zan::ChannelLf : Zan::ChannelHf);
        info.samplerate = samplerate;
        // Bank 9 gives (1, true, 9), bank 17 gives (1, false, 17).
        info.location = Zan::PresetInfoList::Index(bank % 8, bank < 16, bank);
        return info;
    }

    void setPresets(const QVector<Info> &presets)
    {
        Zan::XoverPresetInfoList list;
        for (const Info &info : presets)
            list.addInfo(info);
        m_model.setXoverPresetList(list);
    }
    // Presets only a definition of the local library holds.
    void setLibraryPresets(const QString &definition, const QVector<Info> &presets)
    {
        Zan::XoverPresetInfoList list;
        for (int row = 0; row < presets.size(); ++row) {
            // A copy, since the location preset() set is replaced.
            Info info = presets.at(row);
            info.location = row; // a row of the definition's preset list
            list.addInfo(info);
        }
        QMap<Qel::XoverPresetListModel::DefinitionId, Zan::XoverPresetInfoList> lists;
        lists.insert(Qel::XoverPresetListModel::DefinitionId(definition), list);
        m_model.setXoverPresetListLib(lists);
    }

private:

    // Mutable because the const xpilModel() hands it out for writing; the pointer lives no longer
    // than the facade.
    mutable Qel::XoverPresetListModel m_model;
    int m_kind;
};

} // namespace KrelTest
