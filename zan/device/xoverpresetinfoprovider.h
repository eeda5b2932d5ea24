#pragma once

#include "zan/common/dspenums.h"
#include "zan/device/dsdid.h"
#include "zan/device/presetinfolist.h"

#include <QString>
#include <QVector>

#include <tuple>
#include <variant>

namespace Zan {

// Source of crossover-preset catalogue entries by id triple; shared by the device catalogue and the
// catalogue models of projects and speaker libraries.
class XoverPresetInfoProvider
{
public:
    using ProductLineId = DsdId::IdType<DsdId::ProductLinePhantom>;
    using ComponentId = DsdId::IdType<DsdId::CompShortPhantom>;
    using PresetId = DsdId::IdType<DsdId::PresetPhantom>;
    using FullId = std::tuple<ProductLineId, ComponentId, PresetId>;

    // One catalogue entry.
    struct Info
    {
        QString productLineName;
        QString componentName;
        QString presetDisplayName;
        QString presetName;
        ProductLineId productLineId;
        ComponentId componentId;
        PresetId presetId;
        QVector<SpeakerChannelCategory> channelCategories;
        quint8 samplerate = 0; // sample-rate code
        // A device slot for entries read from a device, a row for entries of a project's preset list.
        std::variant<PresetInfoList::Index, int> location;

        FullId fullId() const { return FullId(productLineId, componentId, presetId); }
        bool matchesId(const Info &other) const { return fullId() == other.fullId(); }
    };

    virtual ~XoverPresetInfoProvider() = default;

    // Copy of the entry with that id triple; an empty entry when there is none.
    virtual Info infoById(const FullId &id) const = 0;
};

} // namespace Zan
