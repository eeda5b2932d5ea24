#include "support/globalpresets.h"

#include "qel/preset/xoverpresetids.h"
#include "support/testrepository.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

namespace GlobalPresets {

std::unique_ptr<Zan::DPreset> make(const QVector<int> &inputRefs, const QVector<int> &ways)
{
    auto preset = emptyPreset(4001);
    Zan::TreeItem *device = preset->deviceItem();
    device->resizeChildArray(QStringLiteral("input"), 4);
    device->resizeChildArray(QStringLiteral("output"), inputRefs.size());
    for (int n = 0; n < 4; ++n) {
        const QString id = QStringLiteral("p%1").arg(n);
        Qel::Amp2::writeFullId(preset.get(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, n, Zan::SpeakerPresetRefTag},
                               Qel::Amp2::FullId(Zan::XoverPresetInfoProvider::ProductLineId(QStringLiteral("zel.line")),
                                                 Zan::XoverPresetInfoProvider::ComponentId(QStringLiteral("top")),
                                                 Zan::XoverPresetInfoProvider::PresetId(id)));
        setChannel(preset.get(), n, Zan::NameTag, QStringLiteral("ch%1").arg(n));
    }
    for (int k = 0; k < inputRefs.size(); ++k) {
        setOutput(preset.get(), k, Zan::InputRefTag, inputRefs.at(k));
        setOutput(preset.get(), k, Zan::SpeakerComponentChannelIdTag, ways.value(k, 0));
    }
    return preset;
}

void setOutput(Zan::DPreset *preset, int k, const Zan::Tag &tag, const QVariant &value)
{
    preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, tag})->setData(value);
}

void setChannel(Zan::DPreset *preset, int n, const Zan::Tag &tag, const QVariant &value)
{
    preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, n, tag})->setData(value);
}

} // namespace GlobalPresets
