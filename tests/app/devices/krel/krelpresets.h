/*
 * Fills Zan::DPreset objects through their tree addresses, reads assignments back, and answers
 * speaker-preset lookups without a speaker library. setChannel stores a preset id such as "ways2"
 * at an input, and WaysCatalogue turns an id of that form into component channels. setOutput ties
 * an output to a channel and one of its components; outputSource reads the same two addresses, so
 * a test can compare what a model wrote.
 */
#pragma once

// Presets and a speaker-preset catalogue for the logical-channel grid tests: speaker presets "ways0" to
// "ways4" have that many component channels (LF, HF, MF, SUB in turn).

#include "qel/preset/logicalchannels.h"
#include "support/projecttestsupport.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/device/xoverpresetinfoprovider.h"
#include "zan/preset/dpreset.h"

#include <QColor>

#include <memory>

namespace KrelTest {

class WaysCatalogue : public Zan::XoverPresetInfoProvider
{
public:
    Info infoById(const FullId &id) const override
    {
        const QString preset = std::get<2>(id).toString();
        Info info;
        if (!preset.startsWith(QLatin1String("ways")))
            return info;
        const Zan::SpeakerChannelCategory categories[] = {Zan::ChannelLf, Zan::ChannelHf, Zan::ChannelMf,
                                                          Zan::ChannelSub};
        // The text after "ways" is the count: "ways3" appends LF, HF and MF. "ways0" leaves the
        // list empty although the ids and name below are still filled in. The second condition
        // keeps the index inside the array.
        for (int c = 0; c < preset.mid(4).toInt() && c < 4; ++c)
            info.channelCategories.append(categories[c]);
        info.productLineId = std::get<0>(id);
        info.componentId = std::get<1>(id);
        info.presetId = std::get<2>(id);
        info.presetName = preset;
        return info;
    }
};

inline Zan::TIAddr at(const QString &text)
{
    return Zan::TIAddr::fromString(text);
}

// Four channels and four free outputs.
inline std::unique_ptr<Zan::DPreset> emptyKrelPreset()
{
    return std::unique_ptr<Zan::DPreset>(Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
}

inline void setChannel(Zan::DPreset *preset, int channel, const QString &name, int ways, const QColor &colour = QColor(40, 90, 200))
{
    const QString base = QStringLiteral("/device/input[%1]/").arg(channel);
    preset->writeValue(at(base + QStringLiteral("name")), name, true);
    preset->writeValue(at(base + QStringLiteral("colour")), colour, true);
    preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/product-line-id")), QStringLiteral("mock.sys1"), true);
    preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/speaker-component-id")), QStringLiteral("box"), true);
    preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/preset-id")), QStringLiteral("ways%1").arg(ways), true);
}

// Output, channel and component count from 0, so output 3 is the one the grid heads "OUTPUT 4".
inline void setOutput(Zan::DPreset *preset, int output, int channel, int component)
{
    const QString base = QStringLiteral("/device/output[%1]/").arg(output);
    preset->writeValue(at(base + QStringLiteral("input-ref")), channel, false);
    preset->writeValue(at(base + QStringLiteral("speaker-component-channel-id")), component, false);
}

// The channel comes first, then the component. The grid tests expect 255 and 0 for an output that
// no channel uses.
inline QPair<int, int> outputSource(const Zan::DPreset *preset, int output)
{
    const QString base = QStringLiteral("/device/output[%1]/").arg(output);
    return {preset->readValue(at(base + QStringLiteral("input-ref"))).toInt(),
            preset->readValue(at(base + QStringLiteral("speaker-component-channel-id"))).toInt()};
}

inline bool outputMuted(const Zan::DPreset *preset, int output)
{
    return preset->readValue(at(QStringLiteral("/device/output[%1]/mute").arg(output))).toBool();
}

} // namespace KrelTest
