/*
 * Splits a preset into one clone per DSP component and merges such parts again. The division in
 * the preset's context drives the split: each part keeps everything but the outputs, of which it
 * gets its own consecutive run, plus its component index. Merging goes the other way, appending
 * the outputs of later parts to a clone of the first and recording the counts in a new context,
 * from which a later split can work.
 */
#include "zan/binary/vyk/presetpreprocessor.h"

#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/device/devicedata.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QDebug>

#include <memory>
#include <vector>

namespace VykBin {

namespace {

const Zan::TIAddr ComponentIdxAddress{Zan::DeviceTag, Zan::ComponentSpecMiniTag, Zan::ComponentIdxTag};
const Zan::TIAddr OutDivisionAddress{Zan::ContextTag, Zan::OutDivisionTag};

bool hasComponentIdx(const Zan::DPreset *preset)
{
    return preset->itemForAddressOrNull(ComponentIdxAddress) != nullptr;
}

// Puts a fresh context in place, with only the device type and the division filled in; the ADC
// level stays unset and therefore reads as the amplifier's default.
void attachContext(Zan::DPreset *preset, const Zan::DeviceData &device, const QVector<int> &division)
{
    auto context = std::make_shared<PresetContext>(Zan::DeviceConfigRepo::deviceTypeId(device));
    context->outDivision = division;
    preset->setContext(context);
}

} // namespace

PresetPreprocessor::PresetPreprocessor(const Zan::DeviceConfigRepo *repository)
    : m_repository(repository)
{
}

QList<Zan::DPreset *> PresetPreprocessor::process(const Zan::DPreset *preset, const Zan::DeviceData &deviceData) const
{
    const int n = m_repository->nComponents(deviceData);
    // An empty list means that there was nothing to split, not that splitting failed.
    if (n <= 1)
        return {};
    QList<Zan::DPreset *> parts = split(preset);
    if (parts.size() != n) {
        const int nParts = parts.size();
        // split has already given up ownership, so the parts must be deleted before the throw.
        qDeleteAll(parts);
        throw Zan::PresetIncompatible(Zan::deviceName(preset), deviceData.name(),
                                      QStringLiteral("Component number mismatch: %1 in device, %2 in preset").arg(n).arg(nParts));
    }
    return parts;
}

QList<Zan::DPreset *> PresetPreprocessor::split(const Zan::DPreset *preset) const
{
    // A variant without such a vector converts to an empty one, which yields no parts.
    const QVector<int> division = preset->readValue(OutDivisionAddress).value<QVector<int>>();
    qCDebug(Zan::lcBinary) << "split Out Division:" << division;
    std::vector<std::unique_ptr<Zan::DPreset>> parts;
    // Index in the whole preset of the current part's first output. With a division of {4, 2},
    // part 0 takes outputs 0 to 3 and part 1 takes outputs 4 and 5.
    int first = 0;
    for (int k = 0; k < division.size(); ++k) {
        std::unique_ptr<Zan::DPreset> part(preset->clone());
        Zan::TreeItemAddressHelper::tryWrite(part.get(), ComponentIdxAddress, k);
        Zan::TreeItem *device = part->deviceItem();
        device->removeAllChildrenWithTag(Zan::OutputTag);
        for (int j = 0; j < division.at(k); ++j) {
            // Copied from the source preset, because the part's own outputs have just been
            // removed.
            Zan::TreeItem *copy = preset->itemForAddress(Zan::outputItemAddress(first + j))->clone();
            device->addChild(copy);
            qCDebug(Zan::lcBinary) << "part" << k << ", output:" << j + 1 << ", delay:"
                                   << copy->childData(Zan::DelayTag, 0);
        }
        part->setPresetTypeId(preset->presetTypeId());
        parts.push_back(std::move(part));
        first += division.at(k);
    }
    // Ownership is released only after the last part is complete, so a failed lookup above frees
    // the earlier ones.
    QList<Zan::DPreset *> result;
    for (auto &part : parts)
        result.append(part.release());
    return result;
}

// A single part comes back as the very object passed in, with its index and context changed.
// Several parts give a new preset and are themselves left unmodified, so a caller must not assume
// that the result is always a separate object.
Zan::DPreset *PresetPreprocessor::unprocess(const QList<Zan::DPreset *> &presets, const Zan::DeviceData &deviceData) const
{
    if (presets.isEmpty())
        throw Zan::PresetUnprocessingError(QString::number(0), QStringLiteral("Need at least one preset part"));
    const QString nParts = QString::number(presets.size());
    QVector<int> division{presets.first()->deviceItem()->childCountByXmlTag(Zan::OutputTag)};
    if (presets.size() == 1) {
        Zan::DPreset *only = presets.first();
        Zan::TreeItemAddressHelper::tryWrite(only, ComponentIdxAddress, -1);
        attachContext(only, deviceData, division);
        return only;
    }
    std::unique_ptr<Zan::DPreset> result(presets.first()->clone());
    if (hasComponentIdx(result.get())) {
        const int idx = result->readValue(ComponentIdxAddress).toInt();
        // The first part may carry 0, -1 or no index item at all.
        if (idx != 0 && idx != -1)
            throw Zan::PresetUnprocessingError(nParts, QStringLiteral("Wrong component idx: %1 (on initial component)").arg(idx));
    }
    for (int k = 1; k < presets.size(); ++k) {
        const Zan::DPreset *part = presets.at(k);
        // A missing index counts as -1, which is accepted in any position; another value must
        // equal the position. Parts indexed 0, 1 pass, while 1, 0 already fail on the first part.
        const int idx = hasComponentIdx(part) ? part->readValue(ComponentIdxAddress).toInt() : -1;
        if (idx != -1 && idx != k)
            throw Zan::PresetUnprocessingError(nParts, QStringLiteral("Wrong component idx: %1 (on component %2)").arg(idx).arg(k));
        // Only outputs are taken from later parts; inputs and device settings come from the first.
        // The order of the list thus decides the order of the outputs.
        const QList<Zan::TreeItem *> outputs = part->deviceItem()->childrenByXmlTag(Zan::OutputTag);
        for (const Zan::TreeItem *output : outputs)
            result->deviceItem()->addChild(output->clone());
        division.append(outputs.size());
    }
    // The joined preset covers the whole device, so the index 0 inherited from the first part must
    // not remain.
    Zan::TreeItemAddressHelper::tryWrite(result.get(), ComponentIdxAddress, -1);
    attachContext(result.get(), deviceData, division);
    result->setParent(presets.first()->parent());
    return result.release();
}

} // namespace VykBin
