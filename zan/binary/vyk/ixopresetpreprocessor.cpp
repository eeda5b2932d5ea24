/*
 * Turns one preset into the presets meant for the components of an Ixo device. process chooses
 * between flipping, splitting, both or neither, and changes only clones, so the caller's preset
 * stays as it was. Smart pointers hold the parts until all are complete; release then hands them
 * over as raw pointers.
 */
#include "zan/binary/vyk/ixopresetpreprocessor.h"

#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/device/devicedata.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QDebug>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace Ixo {

namespace {

constexpr quint16 FlipOutputsFlag = 0x0001;

int nOutputs(const Zan::DPreset *preset)
{
    return preset->deviceItem()->childCountByXmlTag(Zan::OutputTag);
}

QList<Zan::DPreset *> release(std::vector<std::unique_ptr<Zan::DPreset>> &parts)
{
    QList<Zan::DPreset *> result;
    for (auto &part : parts)
        result.append(part.release());
    return result;
}

} // namespace

PresetPreprocessor::PresetPreprocessor(const Zan::DeviceConfigRepo *repository)
    : m_repository(repository)
{
}

QList<Zan::DPreset *> PresetPreprocessor::process(const Zan::DPreset *preset, const Zan::DeviceData &deviceData) const
{
    // Two components take 16 outputs, so 17 throw. For a single component nothing is tested here;
    // the Ixo mapper's schemerForPreset refuses more than 8.
    const int n = m_repository->nComponents(deviceData);
    // Outputs past the last component's part would be dropped while the write reports success.
    if (n > 1 && nOutputs(preset) > OutputsPerPart * n)
        throw Zan::PresetIncompatible(Zan::deviceName(preset), deviceData.name(),
                                      QStringLiteral("%1 outputs exceed the %2 of %3 components")
                                          .arg(nOutputs(preset))
                                          .arg(OutputsPerPart * n)
                                          .arg(n));
    if (deviceData.genericFlags() & FlipOutputsFlag) {
        // Flipping comes before splitting so that the reversal spans all parts: of 16 outputs
        // counted from 0, the first part gets 15 down to 8. The flipped clone can be deleted
        // afterwards because split clones again.
        std::unique_ptr<Zan::DPreset> flipped(preset->clone());
        flipOutputs(flipped.get());
        if (n < 2)
            return {flipped.release()};
        return split(flipped.get(), n);
    }
    if (n > 1)
        return split(preset, n);
    return {};
}

void PresetPreprocessor::flipOutputs(Zan::DPreset *preset) const
{
    qCDebug(Zan::lcBinary) << "Flipping outputs...";
    QVector<int> reversed(nOutputs(preset));
    // Counting up from the back gives 3, 2, 1, 0 for four outputs. This order is its own inverse,
    // so it reads the same as old-to-new or new-to-old indexes.
    std::iota(reversed.rbegin(), reversed.rend(), 0);
    preset->deviceItem()->reorderChildrenOfTag(Zan::OutputTag, reversed);
}

QList<Zan::DPreset *> PresetPreprocessor::split(const Zan::DPreset *preset, int nComponents) const
{
    // These pointers still belong to the source preset, which is why each output is cloned before
    // a part receives it.
    const QList<Zan::TreeItem *> outputs = preset->deviceItem()->childrenByXmlTag(Zan::OutputTag);
    std::vector<std::unique_ptr<Zan::DPreset>> parts;
    for (int p = 0; p < nComponents; ++p) {
        // Cloning the whole preset repeats the settings other than the outputs in every part.
        std::unique_ptr<Zan::DPreset> part(preset->clone());
        Zan::TreeItem *device = part->deviceItem();
        device->removeAllChildrenWithTag(Zan::OutputTag);
        for (int i = 0; i < OutputsPerPart; ++i) {
            // Part 1, output 2 takes source 8 * 1 + 2 = 10 and is renumbered 3. With 10 outputs in
            // all, part 1 gets two copies and six muted defaults.
            const int source = OutputsPerPart * p + i;
            if (source < outputs.size()) {
                Zan::TreeItem *copy = outputs.at(source)->clone();
                if (copy->hasChild(Zan::NrTag))
                    copy->setChildData(Zan::NrTag, i + 1);
                device->addChild(copy);
                qCDebug(Zan::lcBinary) << "part" << p << ", output:" << i + 1 << ", delay:"
                                       << copy->childData(Zan::DelayTag, 0);
            } else {
                device->createChild(Zan::OutputTag)->setChildData(Zan::MuteTag, true);
            }
        }
        part->setPresetTypeId(preset->presetTypeId());
        parts.push_back(std::move(part));
    }
    return release(parts);
}

} // namespace Ixo
