/*
 * Checks how an Ixo preset tree becomes a binary image and how such an image becomes a tree again.
 * Presets start from emptyPreset or fullPreset, imageOf writes them, and the result is inspected
 * either as raw bytes and VykFile records or as the tree that readImage builds. The table Values
 * serves both to fill the preset and to judge the round trip, so an entry added there is tested in
 * both directions. Several tests patch bytes at fixed offsets of a written image; these offsets
 * hold only for the layout that the address schemer test pins down, with beam records from 2044
 * and mount angles from 2092.
 */
#include "ixotestsupport.h"

#include "support/failureof.h"
#include "support/mapperimage.h"
#include "support/testrepository.h"
#include "support/testtrees.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/vyk/ixopresetbinaryfilemapper.h"
#include "zan/common/exception.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <utility>

using namespace VykBin;
using IxoTestSupport::emptyPreset;
using TestTrees::ramp;
using TestTrees::sameValue;
using Zan::DPreset;
using Zan::TIAddr;
using Zan::TreeItem;

namespace {

const TIAddr Device{Zan::DeviceTag};

// Builds a new mapper for d on each call. The description need not be the one the image was
// written with, which lets a test read one image through several descriptions and see what each of
// them leaves out.
std::unique_ptr<DPreset> readImage(const QByteArray &image, const Zan::PresetDescription *d = IxoTestSupport::ixo())
{
    return IxoPresetBinaryFileMapper(d).binaryToPreset(image);
}

// A false result from setData is accepted when the item already equals the value; otherwise the
// address is reported. The fatal assertion returns from this helper alone, so the calling test
// runs on after a failure.
void set(DPreset *p, const TIAddr &address, const QVariant &value)
{
    ASSERT_TRUE(p->itemForAddress(address)->setData(value) || p->itemForAddress(address)->valueEquals(value))
        << address.toString().toStdString();
}

// Values of the variant's own items and of the channels, each off its default.
const struct
{
    // Indices count from 0: the address with OutputTag, 2, EqTag, 3 means the fourth EQ of the
    // third output. An index must stay below the child count that fullPreset sets up for its tag.
    TIAddr address;
    // Chosen to fit the resolution of the image, so that rounding cannot spoil the comparison: a
    // tilt of -12.5 is stored as -125 and a focus of 35.5 as 355.
    QVariant value;
} Values[] = {
    {{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Ixo Array")},
    {{Zan::DeviceTag, Zan::SlsTag}, 5},
    {{Zan::DeviceTag, Zan::NUnitsTag}, 3},
    {{Zan::DeviceTag, Zan::MountAngleTag, 0}, 2.5},
    {{Zan::DeviceTag, Zan::MountAngleTag, 1}, 7.0},
    {{Zan::DeviceTag, Zan::AlgorithmIdTag}, 7},
    {{Zan::DeviceTag, Zan::AlgorithmVersionTag}, 3},
    {{Zan::DeviceTag, Zan::BeamParameterTag, 0, Zan::MuteTag}, true},
    {{Zan::DeviceTag, Zan::BeamParameterTag, 0, Zan::BeamWidthTag}, 45.0},
    {{Zan::DeviceTag, Zan::BeamParameterTag, 0, Zan::BeamTiltTag}, -12.5},
    {{Zan::DeviceTag, Zan::BeamParameterTag, 0, Zan::BeamFocusTag}, 35.5},
    {{Zan::DeviceTag, Zan::BeamParameterTag, 0, Zan::GainTag}, -6.0},
    {{Zan::DeviceTag, Zan::BeamParameterTag, 0, Zan::BeamAcTag}, 3},
    {{Zan::DeviceTag, Zan::BeamParameterTag, 1, Zan::BeamTiltTag}, 8.0},
    {{Zan::DeviceTag, Zan::BeamParameterTag, 1, Zan::NrTag}, 2},
    {{Zan::DeviceTag, Zan::XHardwareInputTag, 1, Zan::InputTypeTag}, 7},
    {{Zan::DeviceTag, Zan::XHardwareInputTag, 2, Zan::ActiveTag}, true},
    {{Zan::DeviceTag, Zan::InputTag, 0, Zan::GainTag}, -4.5},
    {{Zan::DeviceTag, Zan::InputTag, 0, Zan::PilotActiveTag}, true},
    {{Zan::DeviceTag, Zan::OutputTag, 0, Zan::GainTag}, -3.0},
    {{Zan::DeviceTag, Zan::OutputTag, 0, Zan::PhaseInversionTag}, true},
    {{Zan::DeviceTag, Zan::OutputTag, 1, Zan::MuteTag}, true},
    {{Zan::DeviceTag, Zan::OutputTag, 1, Zan::DelayTag}, 48},
    {{Zan::DeviceTag, Zan::OutputTag, 1, Zan::NameTag}, QStringLiteral("LF")},
    {{Zan::DeviceTag, Zan::OutputTag, 2, Zan::ExtGainTag}, 12.5},
    {{Zan::DeviceTag, Zan::OutputTag, 2, Zan::EqTag, 3, Zan::FrequencyTag}, 2000.0},
    {{Zan::DeviceTag, Zan::OutputTag, 2, Zan::EqTag, 3, Zan::ActiveTag}, true},
    {{Zan::DeviceTag, Zan::OutputTag, 2, Zan::BandRmsLimiterTag, 1, Zan::ActiveTag}, true},
    {{Zan::DeviceTag, Zan::OutputTag, 2, Zan::FirTag}, Zan::variantFromFloatVector(ramp(512, -7.0f, 0.5f))},
};

// Gives the preset that both the field test and the round trip test write.
std::unique_ptr<DPreset> fullPreset()
{
    std::unique_ptr<DPreset> p = emptyPreset();
    // The counts come before the values because set looks up an existing item for each address:
    // Values reaches output 2, hardware input 2, beam 1 and mount angle 1.
    p->setNChildren(Device, Zan::OutputTag, 3);
    p->setNChildren(Device, Zan::XHardwareInputTag, 3);
    p->setNChildren(Device, Zan::BeamParameterTag, 2);
    // Two angles belong to the 3 units in Values. The reader derives the number of angles as units
    // minus one, so changing one of the two alone would break the round trip.
    p->setNChildren(Device, Zan::MountAngleTag, 2);
    for (const auto &v : Values)
        set(p.get(), v.address, v.value);
    return p;
}

// Reads two bytes in little-endian order, whatever the host's order is. There is no bounds check,
// so at + 1 must lie inside the image. Signed fields need a cast by the caller.
quint16 u16(const QByteArray &image, int at)
{
    return qFromLittleEndian<quint16>(image.constData() + at);
}

} // namespace

// Up to the beam area the variant lays out an image like the Vyk description with 8 outputs; beam
// records and mount angles take the place of the 256-byte blob.
TEST(IxoAddressSchemer, EightOutputsBeamRecordsAndMountAngles)
{
    // Both schemers are asked for 8 outputs, so their offsets can be compared directly up to the
    // beam area.
    const AddressSchemer vyk(testRepository().configByPresetTypeId(250), 8);
    const AddressSchemer ixo(IxoTestSupport::ixo(), 8);
    EXPECT_EQ(ixo.nBeams(), 4);
    EXPECT_EQ(ixo.nMountAngles(), 7);
    EXPECT_EQ(ixo.posOutputs(), vyk.posOutputs());
    EXPECT_EQ(ixo.posHardwareInputs(), vyk.posHardwareInputs());
    EXPECT_EQ(ixo.posBandLimiters(), vyk.posBandLimiters());
    // The tests below write this offset out as a number; a change of the layout before the beams
    // has to be carried over to them.
    EXPECT_EQ(ixo.posBeams(), 2044u);
    // Four beam records of 12 bytes: 2044 + 48 = 2092.
    EXPECT_EQ(ixo.posMountAngles(), 2044u + 4 * 12);
    EXPECT_EQ(ixo.posInputFirs(), 2092u + 16); // 7 angles take 14 bytes, rounded up to 16
    // The 256-byte blob goes, 48 bytes of beams and 16 of angles come, which makes the image 192
    // bytes shorter than the Vyk one.
    EXPECT_EQ(ixo.size(), vyk.size() - 256 + 48 + 16);

    // Whatever the preset holds, an image has room for 8 outputs.
    const QByteArray image = imageOf<IxoPresetBinaryFileMapper>(emptyPreset().get());
    EXPECT_EQ(quint32(image.size()), ixo.size());
    const VykFile file(image);
    EXPECT_EQ(file.fileBlock().nOutputs(), 8);
    EXPECT_EQ(file.fileBlock().nUnits(), 1);
    EXPECT_EQ(file.deviceBlock().nBeams(), 4);
    EXPECT_EQ(file.deviceBlock().beamsAddress(), 2044u);
    EXPECT_EQ(file.deviceBlock().mountAnglesAddress(), 2092u);
}

TEST(IxoMapper, WritesTheVariantFieldsWhereTheLayoutPutsThem)
{
    const std::unique_ptr<DPreset> preset = fullPreset();
    const QByteArray image = imageOf<IxoPresetBinaryFileMapper>(preset.get());
    const VykFile file(image);
    const Zan::FileBlock header = file.fileBlock();
    const DeviceBlock d = file.deviceBlock();
    // The mask limits the check to the two top bits: 0x8000 must be set and 0x4000 clear. The
    // other flags are left open.
    EXPECT_EQ(header.flags() & 0xC000, 0x8000);
    EXPECT_EQ(header.fileVersion(), 2u);
    EXPECT_EQ(header.presetTypeId(), IxoTestSupport::TypeId);
    EXPECT_EQ(header.nUnits(), 3);
    EXPECT_EQ(d.slsType(), 5);
    EXPECT_EQ(d.algorithmVersion(), 3);
    // Angles are stored in tenths: 2.5 becomes 25 and 7.0 becomes 70. The preset has two angles,
    // so the third slot stays zero.
    EXPECT_EQ(d.mountAngle(0), 25);
    EXPECT_EQ(d.mountAngle(1), 70);
    EXPECT_EQ(d.mountAngle(2), 0);

    // The beam fields are read at their byte offsets instead of through record accessors, so the
    // expected positions stand here independently of them. Records follow each other every 12
    // bytes.
    const int beam0 = 2044;
    EXPECT_EQ(u16(image, beam0), 0x3);                       // in use, muted
    EXPECT_EQ(u16(image, beam0 + 2), 450);                   // width 45 deg
    // Unsigned, the stored word reads 65411; the cast turns it back into -125.
    EXPECT_EQ(qint16(u16(image, beam0 + 4)), -125);          // tilt -12.5 deg, signed
    EXPECT_EQ(u16(image, beam0 + 6), 355);                   // focus 35.5 m
    // Gains are stored as ten times the value plus 800: -6 * 10 + 800 = 740. Output 0 below
    // follows the same rule, with -3 giving 770.
    EXPECT_EQ(u16(image, beam0 + 8), 740);                   // gain -6 dB
    EXPECT_EQ(quint8(image.at(beam0 + 10)), 3);              // air compensation
    EXPECT_EQ(u16(image, beam0 + 12), 0x1);                  // second record: in use, not muted
    // The image has four beam records whatever the preset holds. With two beams in the tree, the
    // remaining two must have their in-use bit clear.
    EXPECT_EQ(u16(image, beam0 + 24), 0x0);                  // third and fourth unused
    EXPECT_EQ(u16(image, beam0 + 36), 0x0);

    EXPECT_EQ((Zan::Rec::get<quint8, 4>(d.hardwareInput(1))), 7); // "inputtype", not "vyk-inputtype"
    EXPECT_EQ(d.output(0).gain(), 770);
    EXPECT_TRUE(d.output(0).flag(BitPhaseInversion));
    EXPECT_FALSE(d.output(1).flag(BitPhaseInversion));
    // Unlike the gain, this field has no offset of 800: 12.5 becomes 125.
    EXPECT_EQ(d.output(2).extGain(), 125);
    // The preset has three outputs and the image eight records, so record 2 is the last one marked
    // in use.
    EXPECT_TRUE(d.output(2).flag(BitInUse));
    EXPECT_FALSE(d.output(3).flag(BitInUse));
}

TEST(IxoMapper, RoundTripRestoresTheVariantItemsAndTheChannels)
{
    const std::unique_ptr<DPreset> back = readImage(imageOf<IxoPresetBinaryFileMapper>(fullPreset().get()));
    EXPECT_EQ(back->presetTypeId(), IxoTestSupport::TypeId);
    // The counts are checked before the values: the image has room for 8 outputs, 4 beams and 7
    // angles, and the unused places must not turn into items.
    EXPECT_EQ(back->deviceItem()->childCountByXmlTag(Zan::OutputTag), 3);
    EXPECT_EQ(back->deviceItem()->childCountByXmlTag(Zan::BeamParameterTag), 2);
    EXPECT_EQ(back->deviceItem()->childCountByXmlTag(Zan::MountAngleTag), 2);
    for (const auto &v : Values) {
        const TreeItem *item = back->itemForAddressOrNull(v.address);
        // A missing item ends the test here with its address, before the lines below dereference
        // it.
        ASSERT_NE(item, nullptr) << v.address.toString().toStdString();
        EXPECT_TRUE(sameValue(item->data(), v.value))
            << v.address.toString().toStdString() << ": " << item->data().toString().toStdString();
    }
}

// Records not marked in use produce no item; "nr" keeps the record's number.
TEST(IxoMapper, BeamRecordsNotInUseAreSkipped)
{
    const std::unique_ptr<DPreset> preset = emptyPreset();
    // With record 1 taken out, the third beam becomes the second item. Its width of 60 shows that
    // the data moves along with the number and is not taken from the skipped record.
    preset->setNChildren(Device, Zan::BeamParameterTag, 3);
    set(preset.get(), TIAddr{Zan::DeviceTag, Zan::BeamParameterTag, 2, Zan::BeamWidthTag}, 60.0);
    QByteArray image = imageOf<IxoPresetBinaryFileMapper>(preset.get());
    // The flags are little-endian, so this low byte holds both the in-use bit 0x1 and the mute bit
    // 0x2.
    image[2044 + 12] = 0; // record 1's flags: not in use
    const std::unique_ptr<DPreset> back = readImage(image);
    const QList<TreeItem *> beams = back->deviceItem()->childrenByXmlTag(Zan::BeamParameterTag);
    // Must be fatal, since at(1) below needs two items.
    ASSERT_EQ(beams.size(), 2);
    EXPECT_EQ(beams.at(0)->childData(Zan::NrTag, 0).toInt(), 1);
    EXPECT_EQ(beams.at(1)->childData(Zan::NrTag, 0).toInt(), 3);
    EXPECT_DOUBLE_EQ(beams.at(1)->childData(Zan::BeamWidthTag, 0).toDouble(), 60.0);
}

// One mount angle between each two neighbouring units.
TEST(IxoMapper, UnitCountGivesOneMountAngleFewer)
{
    // The image is written with 3 units and 2 angles. Only the unit count at byte 58 is then
    // changed, which shows that the reader takes the number of angles from there: 8 units give 7
    // angles although two were written.
    const QByteArray written = imageOf<IxoPresetBinaryFileMapper>(fullPreset().get());
    const struct
    {
        quint8 units;
        int angles;
    } cases[] = {{1, 0}, {2, 1}, {4, 3}, {8, 7}};
    for (const auto &c : cases) {
        QByteArray image = written;
        image[58] = char(c.units);
        const std::unique_ptr<DPreset> back = readImage(image);
        EXPECT_EQ(back->readValue(TIAddr{Zan::DeviceTag, Zan::NUnitsTag}).toInt(), c.units);
        EXPECT_EQ(back->deviceItem()->childCountByXmlTag(Zan::MountAngleTag), c.angles) << int(c.units);
    }
    // No units, or more angles than the description allows: the tree's array size error.
    for (quint8 units : {0, 9}) {
        // By the rule of units minus one, 9 units would need 8 angles where the description allows
        // 7, and 0 units leave no valid count.
        QByteArray image = written;
        image[58] = char(units);
        EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { readImage(image); }), QLatin1String("Failed to build tree."))
            << int(units);
    }
}

// A description with "beam-reciprocal-focus" stores it at offset 6 in place of "beam-focus"; one
// without "n-units" and "algorithm-version" leaves the units and mount angles alone on reading.
TEST(IxoMapper, DescriptionDecidesFocusAndUnitItems)
{
    // The descriptions are declared ahead of the presets that are built on them, so they are
    // destroyed after those presets.
    const auto reciprocal = IxoTestSupport::description("<child><xml-tag>beam-focus</xml-tag></child>",
                                                        "<child><xml-tag>beam-reciprocal-focus</xml-tag></child>");
    std::unique_ptr<DPreset> preset = emptyPreset(reciprocal.get());
    preset->setNChildren(Device, Zan::BeamParameterTag, 1);
    set(preset.get(), TIAddr{Zan::DeviceTag, Zan::BeamParameterTag, 0, Zan::BeamReciprocalFocusTag}, 0.125);
    const QByteArray image = imageOf<IxoPresetBinaryFileMapper>(preset.get());
    // The reciprocal focus is stored in thousandths, 0.125 as 125, while the plain focus at the
    // same offset is stored in tenths.
    EXPECT_EQ(u16(image, 2044 + 6), 125);
    const std::unique_ptr<DPreset> back = readImage(image, reciprocal.get());
    EXPECT_DOUBLE_EQ(back->readValue(TIAddr{Zan::DeviceTag, Zan::BeamParameterTag, 0, Zan::BeamReciprocalFocusTag}).toDouble(), 0.125);

    const auto noUnits = IxoTestSupport::description("<child><xml-tag>n-units</xml-tag></child>", "");
    const auto plain = IxoTestSupport::description("<child><xml-tag>algorithm-version</xml-tag></child>", "");
    // Written with the complete description, so the image does carry the unit count; the reduced
    // descriptions are used for reading only.
    QByteArray units = imageOf<IxoPresetBinaryFileMapper>(fullPreset().get());
    units[58] = 4;
    const std::unique_ptr<DPreset> withoutUnits = readImage(units, noUnits.get());
    EXPECT_EQ(withoutUnits->deviceItem()->childCountByXmlTag(Zan::MountAngleTag), 0);
    // The mount angles depend on "n-units" and not on "algorithm-version": without the latter, 4
    // units still give 3 angles.
    const std::unique_ptr<DPreset> withoutVersion = readImage(units, plain.get());
    EXPECT_FALSE(withoutVersion->deviceItem()->hasChild(QStringLiteral("algorithm-version")));
    EXPECT_EQ(withoutVersion->deviceItem()->childCountByXmlTag(Zan::MountAngleTag), 3);
}

// Items the image has no record for are refused before they overwrite the region that follows.
TEST(IxoMapper, RefusesMoreItemsThanTheImageHasRecordsFor)
{
    const struct
    {
        const char *tag;
        // Number of records the layout reserves for this tag, the same figures the address schemer
        // test finds.
        int allowed;
    } cases[] = {{"output", 8}, {"beam-parameter", 4}, {"mount-angle", 7}};
    for (const auto &c : cases) {
        const QString tag = QLatin1String(c.tag);
        std::unique_ptr<DPreset> preset = emptyPreset();
        preset->setNChildren(Device, tag, c.allowed);
        // A completely filled region must still be accepted, so the limit is tested from both
        // sides: 8 outputs pass and the ninth is refused.
        EXPECT_NO_THROW(imageOf<IxoPresetBinaryFileMapper>(preset.get())) << c.tag;
        // Past the description's maximum, as an unsplit or hand-built tree may be.
        const Zan::TreeItemDescription *kind = IxoTestSupport::ixo()->itemDescriptionByXmlTag(tag);
        preset->deviceItem()->addChild(new TreeItem(kind, true));
        EXPECT_THROW(imageOf<IxoPresetBinaryFileMapper>(preset.get()), Zan::TreeExportFailure) << c.tag;
    }
}

TEST(IxoMapper, RefusesIncompleteImagesAndDamagedAddresses)
{
    const QByteArray image = imageOf<IxoPresetBinaryFileMapper>(fullPreset().get());
    QByteArray incomplete = image;
    // This one cleared byte is enough for the reader to reject the image as a whole, ahead of any
    // address in it.
    incomplete[51] = 0;
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { readImage(incomplete); }), QLatin1String("File not valid"));

    // The mount angle and beam addresses of the device record, pointing past the image.
    for (int field : {60 + 0, 60 + 16}) {
        QByteArray bytes = image;
        // The address lies 16 below the 32-bit limit. A bounds check that added a length in 32
        // bits could wrap to a small number and let it pass.
        qToLittleEndian<quint32>(0xFFFFFFF0u, bytes.data() + field);
        EXPECT_TRUE(failureOf<Zan::TreeImportFailure>([&] { readImage(bytes); }).contains(QLatin1String("out of bounds")))
            << field;
    }

    // Accepts both outcomes, a tree or a Zan::Exception. An exception of another type leaves the
    // lambda and fails the test.
    const auto readsSafely = [](const QByteArray &bytes) {
        try {
            readImage(bytes);
        } catch (const Zan::Exception &) {
        }
    };
    // Starts with the empty image and cuts at steps of 997 bytes, so the ends fall at uneven
    // places inside the regions.
    for (int length = 0; length < image.size(); length += 997)
        readsSafely(image.left(length));
    // Every byte of the header, the device record, the beam records and the mount angles, in turn.
    for (const auto &range : {std::make_pair(0, 96), std::make_pair(2044, 2108)}) {
        // The end of a range is exclusive: 2108 is 2092 + 16, where the input FIRs begin. One byte
        // is damaged at a time in a new copy, so a failure can be traced to its offset.
        for (int at = range.first; at < range.second; ++at) {
            QByteArray bytes = image;
            bytes[at] = char(0xFF);
            readsSafely(bytes);
        }
    }
}
