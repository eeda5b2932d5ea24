/*
 * Moves data between preset tree items and Jov records for the steps that more than one mapper
 * needs. Helpers that take a tag ask the item's description first, so one mapping can serve
 * descriptions with different children. EQs and crossover filter sections share the same biquad
 * slots, and the flag word of each slot tells them apart when an image is read back.
 */
#include "zan/binary/jov/jovmappingutils.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/jov/deviceblock.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QHash>

namespace JovBin::Detail {

namespace {
// Bits of the flag word at offset 4 of a biquad. Bits 8 to 11 between them hold the section type.
constexpr quint16 ValidBit = 0x8000;
constexpr quint16 EqMarkBit = 0x4000;
constexpr quint16 ActiveBit = 0x1000;
constexpr quint16 IsSpecialBit = 0x0001;
constexpr int MaxStereoLinks = 8;
} // namespace

bool flagOf(const Zan::TreeItem *item, const QString &tag)
{
    // The description is asked before the item, and the value is read only when both know the
    // child.
    return item->description()->hasChild(tag) && item->hasChild(tag) && item->childData(tag, 0).toBool();
}

void importCodeIfPresent(Zan::TreeItem *item, const QString &tag, int code)
{
    if (item->description()->hasChild(tag))
        item->setChildDataFromBinaryImported(tag, code);
}

void setFlagIfPresent(Zan::TreeItem *item, const QString &tag, bool on)
{
    if (item->description()->hasChild(tag))
        item->setChildData(tag, on);
}

void writeStereoLinks(const Zan::DPreset *preset, DeviceBlock &device)
{
    const QList<Zan::TreeItem *> links = preset->deviceItem()->childrenByXmlTag(Zan::StereoLinkTag);
    // The links share one byte, so links past the eighth are not written.
    for (int i = 0; i < links.size() && i < MaxStereoLinks; ++i)
        device.setStereoLink(i, links.at(i)->data().toBool());
}

void readStereoLinks(Zan::DPreset *preset, const DeviceBlock &device, int nInputs)
{
    if (!preset->deviceItem()->description()->hasChild(Zan::StereoLinkTag))
        return;
    const Zan::TIAddr deviceAddress{Zan::DeviceTag};
    // There is one link fewer than inputs: 4 inputs give 3 links. The children must exist before
    // the loop writes to them.
    preset->setNChildren(deviceAddress, Zan::StereoLinkTag, nInputs - 1);
    for (int i = 0; i + 1 < nInputs && i < MaxStereoLinks; ++i)
        preset->writeValue(deviceAddress.child(Zan::StereoLinkTag, i), device.stereoLink(i), false);
}

void readEqSlots(Zan::TreeItem *channel, int nSlots, const BiquadSlot &slot)
{
    Zan::deleteChildrenWithTag(channel, Zan::EqTag);
    for (int s = 0; s < nSlots; ++s) {
        const Zan::tBiquad *biquad = slot(s);
        // Comparing with 0xC000 is true exactly when both top bits are set. An active crossover
        // section such as 0x9200 is valid but has no EQ mark, so it is not taken for an EQ.
        if (Zan::Rec::get<quint16, 4>(biquad) >= (ValidBit | EqMarkBit))
            Zan::Bin::readEQ(channel->createChild(Zan::EqTag), biquad);
    }
}

void requireRoom(int needed, int available, const QString &what)
{
    if (needed > available)
        throw Zan::TreeExportFailure(
            QStringLiteral("Output needs %1 %2 but its record has %3").arg(needed).arg(what).arg(available));
}

bool writeInputField(const Zan::TreeItem *child, InputBlock &block)
{
    using Writer = void (*)(const Zan::TreeItem *child, InputBlock &block);
    // Built once, on the first call; the lambdas capture nothing and so convert to plain function
    // pointers.
    static const QHash<QString, Writer> writers = {
        {Zan::DelayTag, [](const Zan::TreeItem *c, InputBlock &b) { b.setDelay(quint16(c->binaryValue())); }},
        {Zan::GainTag, [](const Zan::TreeItem *c, InputBlock &b) { b.setGain(quint16(c->binaryValue())); }},
        {Zan::MuteTag, [](const Zan::TreeItem *c, InputBlock &b) { b.setMute(c->data().toBool()); }},
        {Zan::PhaseInversionTag,
         [](const Zan::TreeItem *c, InputBlock &b) { b.setPhaseInversion(c->data().toBool()); }},
        {Zan::InputTypeTag, [](const Zan::TreeItem *c, InputBlock &b) { b.setInputtype(quint8(c->binaryValue())); }},
    };
    const auto writer = writers.constFind(child->xmlTag());
    if (writer == writers.constEnd())
        return false;
    (*writer)(child, block);
    return true;
}

void readFilterRecords(const Zan::PresetDescription *description, Zan::TreeItem *output, const OutputBlock &block)
{
    Zan::deleteChildrenWithTag(output, Zan::FilterTag);
    // The count comes from the description, not from the image. Valid records are packed: if
    // records 0 and 2 are valid, they become filters 0 and 1.
    const int nFilters = description->nMaxChildren(Zan::OutputTag, Zan::FilterTag);
    for (int f = 0; f < nFilters; ++f) {
        const Zan::tFilter *record = block.rawFilter(f);
        if (Zan::Rec::bit<7>(record, 1)) // valid
            Zan::Bin::readFilter(output->createChild(Zan::FilterTag), record);
    }
}

int filterSectionCount(int order)
{
    // A section covers up to two orders, so odd orders round up: order 3 needs 2 slots, order 4
    // also 2, order 0 or less none.
    return order >= 1 ? (order + 1) / 2 : 0;
}

void writeFilterSections(const Zan::PresetDescription *description, const Zan::TreeItem *filter, bool active,
                         bool special, int count, const BiquadSlot &slot)
{
    const Zan::TreeItemDescription *frequency = description->itemDescriptionByXmlTag(Zan::FrequencyTag);
    const Zan::TreeItemDescription *quality = description->itemDescriptionByXmlTag(Zan::QualityTag);
    std::unique_ptr<Zan::IirFilter> cascade;
    // An inactive filter gets no cascade, so its slots are only marked as reserved below.
    if (active)
        cascade = Zan::buildFilterFromFilterItem(filter, 48000);
    const std::size_t nSections = cascade ? cascade->sections().size() : 0;
    for (int s = 0; s < count; ++s) {
        Zan::tBiquad *biquad = slot(s);
        // An active special section of type 3 ends up as 0x8000 + 0x1000 + 0x0300 + 0x0001 =
        // 0x9301.
        quint16 flags = ValidBit | (special ? IsSpecialBit : 0);
        // count may exceed the cascade: with 4 reserved slots and 2 sections, slots 2 and 3 stay
        // valid but inactive, and their frequency and quality are not written.
        if (std::size_t(s) < nSections) {
            const Zan::BiquadFilter &section = cascade->sections().at(std::size_t(s));
            flags |= ActiveBit | quint16((int(section.type()) & 0xF) << 8);
            Zan::Rec::set<quint16, 8>(biquad, quint16(frequency->binaryValueFromVariant(section.freq())));
            Zan::Rec::set<quint32, 0>(biquad, quint32(quality->binaryValueFromVariant(section.q())));
        }
        Zan::Rec::set<quint16, 4>(biquad, flags);
    }
}

} // namespace JovBin::Detail
