/*
 * Translates between the Ixo form of a Vyk image and a preset tree. Reading goes through
 * buildTreeFromFile, which starts from a fresh device item and fills it from the device record,
 * then units, power limiter, beams and channels. For writing, writeDeviceItem hands the device's
 * children to the callback in mapPresetToFile, which stores the ones special to this form. The
 * image must already be laid out with the result of schemerForPreset, because writing relies on
 * the counts and addresses in its device record.
 */
#include "zan/binary/vyk/ixopresetbinaryfilemapper.h"

#include "zan/binary/blockcodecs.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/vyk/vykmappingutils.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QDebug>

#include <memory>

namespace VykBin {

using namespace Zan::Tags;
using Zan::TreeItem;

namespace {

// Beam record flags.
constexpr int BeamInUse = 0;
constexpr int BeamMute = 1;

// The focus can sit under either of two tags, while the record has one field for it. Reading and
// writing both choose here, so offset 6 always belongs to the tag the beam item has.
const QString &focusTag(const TreeItem *beam)
{
    return beam->hasChild(BeamReciprocalFocusTag) ? BeamReciprocalFocusTag : BeamFocusTag;
}

// Unused records are skipped, but the numbers still follow the record index: with records 0 and 2
// in use, the beams are numbered 1 and 3.
void readBeams(TreeItem *device, const DeviceBlock &record)
{
    // Beams already present in the device item would otherwise mix with the imported ones.
    Zan::deleteChildrenWithTag(device, BeamParameterTag);
    for (int k = 0; k < record.nBeams(); ++k) {
        const Zan::tBeamParameter *beam = record.beamParameter(k);
        if (!Flags::get<0>(beam, BeamInUse))
            continue;
        TreeItem *item = device->createChild(BeamParameterTag);
        item->setChildData(NrTag, k + 1);
        item->setChildDataFromBinaryImported(BeamWidthTag, Zan::Rec::get<quint16, 2>(beam));
        item->setChildDataFromBinaryImported(BeamTiltTag, Zan::Rec::get<qint16, 4>(beam));
        item->setChildDataFromBinaryImported(focusTag(item), Zan::Rec::get<quint16, 6>(beam));
        item->setChildDataFromBinaryImported(BeamAcTag, Zan::Rec::get<quint8, 10>(beam));
        item->setChildDataFromBinaryImported(GainTag, Zan::Rec::get<quint16, 8>(beam));
        item->setChildData(MuteTag, Flags::get<0>(beam, BeamMute));
    }
}

// The unit count and the mount angles between neighbouring units: one fewer than the units.
void readUnits(TreeItem *device, const Zan::FileBlock &header, const DeviceBlock &record)
{
    // 8 units have 7 angles, at indexes 0 to 6; a single unit has none.
    const int units = header.nUnits();
    device->setChildDataFromBinaryImported(NUnitsTag, units);
    // A count of 0 asks for -1 angles, which the tree refuses with its array size error.
    device->resizeChildArray(MountAngleTag, units - 1);
    for (int i = 0; i < units - 1; ++i)
        device->child(MountAngleTag, i)->setDataFromBinaryImported(record.mountAngle(i));
}

} // namespace

IxoPresetBinaryFileMapper::IxoPresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer IxoPresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    // Tested before anything is laid out, since the schemer returned below ignores the preset's
    // own output count.
    const int nOutputs = preset->deviceItem()->childCountByXmlTag(OutputTag);
    if (nOutputs > OutputsPerImage)
        throw Zan::TreeExportFailure(QStringLiteral("%1 outputs exceed the %2 an image holds; split the preset first")
                                         .arg(nOutputs)
                                         .arg(OutputsPerImage));
    return AddressSchemer(description(), OutputsPerImage);
}

Zan::DPreset *IxoPresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

void IxoPresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const VykFile &file) const
{
    readImageIntoPreset(preset, file, [this](const Zan::FileBlock &header, const DeviceBlock &record) {
        return buildTreeFromFile(header, record);
    });
}

TreeItem *IxoPresetBinaryFileMapper::buildTreeFromFile(const Zan::FileBlock &header, const DeviceBlock &record) const
{
    qCDebug(Zan::lcBinary) << "Reading binary file version" << header.fileVersion() << "...";
    // The lookups below can throw; the smart pointer then deletes the half-filled item.
    std::unique_ptr<TreeItem> device(newDeviceItem(description()));
    if (!device)
        return nullptr;
    device->setChildDataFromBinaryImported(SampleRateTag, record.sampleRate());
    device->setChildData(NameTag, record.name());
    device->setChildDataFromBinaryImported(SlsTag, record.slsType());
    device->setChildDataFromBinaryImported(AlgorithmIdTag, record.algorithmId());
    // A device item may lack this child, in which case the byte in the record is ignored.
    if (device->hasChild(AlgorithmVersionTag))
        device->setChildDataFromBinaryImported(AlgorithmVersionTag, record.algorithmVersion());
    if (device->hasChild(NUnitsTag))
        readUnits(device.get(), header, record);
    readLimiter(device->child(PowerLimiterTag, 0), record.rawLimiter());
    readBeams(device.get(), record);
    readChannels(device.get(), header, record, InputTypeTag);
    return device.release();
}

void IxoPresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, VykFile &file) const
{
    Zan::FileBlock header = file.fileBlock();
    DeviceBlock record = file.deviceBlock();
    // This count depends on the description alone, so a schemer built here agrees with the image's
    // layout. The device record offers no such count.
    const int nMountAngles = AddressSchemer(description(), OutputsPerImage).nMountAngles();
    // Lives outside the callback so that it counts on from one mount angle child to the next.
    int mountAngle = 0;
    // The callback returns true for a child it has stored and false to leave the child to
    // writeDeviceItem.
    writeDeviceItem(preset, file, InputTypeTag, [&](const QString &tag, const TreeItem *child) {
        if (tag == BeamParameterTag) {
            // The image bounds alone would not stop an extra beam: the mount angles follow the
            // last record, and without any records the area is a text field.
            requireRecord(child->position(), record.nBeams(), tag);
            writeBeam(child, record.beamParameter(child->position()));
        } else if (tag == SlsTag) {
            record.setSlsType(quint8(child->binaryValue()));
        } else if (tag == NUnitsTag) {
            const int units = child->binaryValue();
            // Tested before the cast to a byte, which would turn 256 into 0.
            if (units < 0 || units > 255)
                throw Zan::TreeExportFailure(QStringLiteral("Unit count %1 does not fit the image header").arg(units));
            header.setNUnits(quint8(units));
        } else if (tag == MountAngleTag) {
            // Past the last angle lie the FIR blocks.
            requireRecord(mountAngle, nMountAngles, tag);
            record.setMountAngle(mountAngle++, quint16(child->binaryValue()));
        } else {
            return false;
        }
        return true;
    });
}

// Offsets and widths must match readBeams, where the tilt is the only signed field. The in-use
// flag is essential, because readBeams skips a record without it.
void IxoPresetBinaryFileMapper::writeBeam(const TreeItem *item, Zan::tBeamParameter *record)
{
    Flags::set<0>(record, BeamInUse, true);
    Flags::set<0>(record, BeamMute, item->childData(MuteTag, 0).toBool());
    Zan::Rec::set<quint16, 2>(record, quint16(item->childBinaryValue(BeamWidthTag, 0)));
    Zan::Rec::set<qint16, 4>(record, qint16(item->childBinaryValue(BeamTiltTag, 0)));
    Zan::Rec::set<quint16, 6>(record, quint16(item->childBinaryValue(focusTag(item), 0)));
    Zan::Rec::set<quint8, 10>(record, quint8(item->childBinaryValue(BeamAcTag, 0)));
    Zan::Rec::set<quint16, 8>(record, quint16(item->childBinaryValue(GainTag, 0)));
}

void IxoPresetBinaryFileMapper::writeHardwareInput(const TreeItem *item, Zan::tHardwareInput *record)
{
    // Passes the same type tag that the channel reading and the device writing above use.
    writeHardwareInputRecord(item, record, InputTypeTag);
}

} // namespace VykBin
