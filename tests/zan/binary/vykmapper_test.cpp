/*
 * Sends presets through PresetBinaryFileMapper in both directions and compares the trees, or
 * patches bytes of a written image to see how the reader reacts. fullPreset() or emptyPreset()
 * supplies the source tree, imageOf() turns it into bytes and readImage() turns bytes into a new
 * tree, while VykFile serves to check or locate fields in those bytes. Several patches use fixed
 * offsets, so a change of the layout has to be followed here. The last test leaves images aside
 * and checks what PresetContext answers by address.
 */
#include "support/deviceids.h"
#include "support/failureof.h"
#include "support/mapperimage.h"
#include "support/testrepository.h"
#include "support/testtrees.h"
#include "zan/binary/bandlimiterblock.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/vyk/presetbinaryfilemapper.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/common/exception.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace VykBin;
using namespace TestTrees;
using Zan::DPreset;
using Zan::TreeItem;

namespace {

const Zan::TIAddr Device{Zan::DeviceTag};

// Every item off its default, full-length FIRs (shorter ones read back padded with zeros).
std::unique_ptr<DPreset> fullPreset(Zan::PresetTypeId id, int nOutputs)
{
    std::unique_ptr<DPreset> p = emptyPreset(id);
    // Child counts come first: children added after perturb() would keep their defaults.
    p->setNChildren(Device, Zan::OutputTag, nOutputs);
    p->setNChildren(Device, Zan::XHardwareInputTag, 3);
    int salt = 0;
    perturb(p->deviceItem(), salt);
    // Unbounded integers: values that fit their byte fields.
    p->deviceItem()->child(Zan::AlgorithmIdTag, 0)->setData(7);
    p->deviceItem()->child(Zan::AlgorithmVersionTag, 0)->setData(3);
    for (TreeItem *in : p->deviceItem()->childrenByXmlTag(Zan::InputTag))
        in->child(Zan::FirTag, 0)->setData(Zan::variantFromFloatVector(ramp(1024, -3.0f, 0.25f)));
    // Each ramp starts at minus the output's position, so FIRs swapped between outputs show up as
    // a difference.
    for (TreeItem *out : p->deviceItem()->childrenByXmlTag(Zan::OutputTag))
        out->child(Zan::FirTag, 0)->setData(Zan::variantFromFloatVector(ramp(512, -float(out->position()), 0.25f)));
    return p;
}

// Uses the description of type 250 whatever the image holds. The type of the resulting preset
// comes from the image, as the round trip of 251 and 360 shows.
std::unique_ptr<DPreset> readImage(const QByteArray &image)
{
    return PresetBinaryFileMapper(testRepository().configByPresetTypeId(250)).binaryToPreset(image);
}

TreeItem *output(const DPreset *p, int o)
{
    return p->itemForAddress(Zan::outputItemAddress(o));
}

} // namespace

// Nothing is lost for these types: the name fits its field and every FIR fills its block.
TEST(VykMapper, FullPresetRoundTripsForEveryType)
{
    for (Zan::PresetTypeId id : {250, 251, 360}) {
        const std::unique_ptr<DPreset> preset = fullPreset(id, 8);
        const QByteArray image = imageOf<PresetBinaryFileMapper>(preset.get());
        EXPECT_EQ(image.size(), 4652 + 2296 * 8);
        const std::unique_ptr<DPreset> back = readImage(image);
        EXPECT_EQ(back->presetTypeId(), id);
        QStringList differences;
        compareTrees(preset->deviceItem(), back->deviceItem(), QStringLiteral("/device"), {}, differences);
        EXPECT_TRUE(differences.isEmpty()) << id << ": " << differences.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(VykMapper, WritesFieldsWhereTheLayoutPutsThem)
{
    const std::unique_ptr<DPreset> preset = fullPreset(250, 2);
    const QByteArray image = imageOf<PresetBinaryFileMapper>(preset.get());
    const VykFile file(image);
    const Zan::FileBlock header = file.fileBlock();
    EXPECT_EQ(header.fileVersion(), 2u);
    // 0x8000 set with 0x4000 clear is the one combination of these two bits that the reader takes;
    // RefusesIncompleteOrCalculatedImages covers the other three.
    EXPECT_EQ(header.flags() & 0xC000, 0x8000);
    EXPECT_EQ(header.presetTypeId(), 250);
    const DeviceBlock d = file.deviceBlock();
    EXPECT_TRUE(d.input(0).flag(BitInUse));
    EXPECT_TRUE(d.output(1).flag(BitInUse));
    EXPECT_EQ(d.output(1).name(), output(preset.get(), 1)->childData(Zan::NameTag, 0).toString());
    EXPECT_EQ(d.output(0).bandLimiter(0).limiterType(), Zan::BandLimiterBlock::Peak);
    EXPECT_EQ(d.output(0).bandLimiter(2).limiterType(), Zan::BandLimiterBlock::Rms);
}

TEST(VykMapper, TwoHardwareInputsReadBackAsThree)
{
    // An image has three hardware input records whatever the tree holds. The missing third is
    // written as gain -80, inactive, with type and channel 0, so a preset with two does not come
    // back as an equal tree.
    const std::unique_ptr<DPreset> preset = emptyPreset(250);
    preset->setNChildren(Device, Zan::XHardwareInputTag, 2);
    const std::unique_ptr<DPreset> back = readImage(imageOf<PresetBinaryFileMapper>(preset.get()));
    const QList<TreeItem *> hw = back->deviceItem()->childrenByXmlTag(Zan::XHardwareInputTag);
    ASSERT_EQ(hw.size(), 3);
    EXPECT_DOUBLE_EQ(hw.at(2)->childData(Zan::GainTag, 0).toDouble(), -80.0);
    EXPECT_FALSE(hw.at(2)->childData(Zan::ActiveTag, 0).toBool());
    EXPECT_EQ(hw.at(2)->childData(Zan::VykInputTypeTag, 0).toInt(), 0);
    EXPECT_EQ(hw.at(2)->childData(Zan::StereoChannelTag, 0).toInt(), 0);
}

TEST(VykMapper, StereoChannelBits)
{
    const std::unique_ptr<DPreset> preset = emptyPreset(250);
    preset->setNChildren(Device, Zan::XHardwareInputTag, 3);
    const QList<TreeItem *> hw = preset->deviceItem()->childrenByXmlTag(Zan::XHardwareInputTag);
    for (int k = 0; k < 3; ++k)
        hw.at(k)->child(Zan::StereoChannelTag, 0)->setData(k);
    const QByteArray image = imageOf<PresetBinaryFileMapper>(preset.get());
    const VykFile written(image);
    const DeviceBlock d = written.deviceBlock();
    // The channel sits in bits 2 and 3, so the stored value is k << 2: channel 2 gives 0x8. The
    // mask 0xC hides the other bits of the word.
    const quint16 expected[] = {0x0, 0x4, 0x8};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ((Zan::Rec::get<quint16, 2>(d.hardwareInput(k)) & 0xC), expected[k]) << k;
    const std::unique_ptr<DPreset> back = readImage(image);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(back->deviceItem()->child(Zan::XHardwareInputTag, k)->childData(Zan::StereoChannelTag, 0).toInt(), k);
}

TEST(VykMapper, RefusesIncompleteOrCalculatedImages)
{
    const QByteArray image = imageOf<PresetBinaryFileMapper>(emptyPreset(250).get());
    const struct
    {
        quint16 flags;
        const char *message;
    } cases[] = {{0x0000, "File not valid"}, {0x4000, "File not valid"}, {0xC000, "Biquads already calculated"}};
    // The 16-bit flags word lies at byte 50 of the header. Nothing else changes in an otherwise
    // readable image, so the message depends on these bits alone: without 0x8000 the file is not
    // valid, whatever 0x4000 says, and with both set the biquads count as calculated.
    for (const auto &c : cases) {
        QByteArray bytes = image;
        qToLittleEndian<quint16>(c.flags, bytes.data() + 50);
        EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { readImage(bytes); }), QLatin1String(c.message)) << c.flags;
    }
}

TEST(VykMapper, BandLimiterSlotsFollowChildOrderAndReadByType)
{
    const std::unique_ptr<DPreset> preset = fullPreset(250, 1);
    QByteArray image = imageOf<PresetBinaryFileMapper>(preset.get());
    {
        const VykFile written(image);
    const DeviceBlock d = written.deviceBlock();
        // The writer puts the two peak limiters into slots 0 and 1 and the two RMS limiters into
        // slots 2 and 3.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(d.output(0).bandLimiter(k).limiterType(), k < 2 ? Zan::BandLimiterBlock::Peak : Zan::BandLimiterBlock::Rms);
    }
    // Swapping records 0 and 2 (each keeps its biquad address) gives RMS, peak, peak, RMS.
    VykFile file(image);
    DeviceBlock d = file.deviceBlock();
    // Records are 12 bytes long, so record 2 starts at p0 + 24. Both slices are copied before the
    // first replace(), which overwrites slot 0.
    const quint32 p0 = d.output(0).bandLimiterAddress();
    QByteArray bytes = file.bytes();
    const QByteArray slot0 = bytes.mid(int(p0), 12);
    const QByteArray slot2 = bytes.mid(int(p0) + 24, 12);
    bytes.replace(int(p0), 12, slot2);
    bytes.replace(int(p0) + 24, 12, slot0);
    const std::unique_ptr<DPreset> back = readImage(bytes);
    const TreeItem *out = output(back.get(), 0);
    const TreeItem *orig = output(preset.get(), 0);
    // Slot 0 now holds the first RMS limiter and slot 2 the first peak limiter, so both kinds keep order.
    EXPECT_TRUE(sameValue(out->child(Zan::BandRmsLimiterTag, 0)->childData(Zan::TimeConstantTag, 0),
                          orig->child(Zan::BandRmsLimiterTag, 0)->childData(Zan::TimeConstantTag, 0)));
    // The reader hands out children by type in slot order. Slot 1, the original second peak
    // limiter, now comes first and becomes peak child 0; slot 2 with the original first one
    // becomes child 1. That is why index 1 is compared with index 0.
    EXPECT_TRUE(sameValue(out->child(Zan::BandPeakLimiterTag, 1)->childData(Zan::AttackRateTag, 0),
                          orig->child(Zan::BandPeakLimiterTag, 0)->childData(Zan::AttackRateTag, 0)));
}

TEST(VykMapper, UnusedBandLimiterSlotIsSkipped)
{
    QByteArray image = imageOf<PresetBinaryFileMapper>(fullPreset(250, 1).get());
    const quint32 p0 = VykFile(image).deviceBlock().output(0).bandLimiterAddress();
    // Record 3 starts at 3 * 12 = 36 bytes and becomes all zeros, its biquad address included. The
    // reader has to pass over it and still deliver the output.
    image.replace(int(p0) + 36, 12, QByteArray(12, '\0'));
    const std::unique_ptr<DPreset> back = readImage(image);
    EXPECT_EQ(back->deviceItem()->childCountByXmlTag(Zan::OutputTag), 1);
}

TEST(VykMapper, OlderFileVersionsSkipPilotAndBandLimiters)
{
    const std::unique_ptr<DPreset> preset = fullPreset(250, 1);
    QByteArray image = imageOf<PresetBinaryFileMapper>(preset.get());
    const std::unique_ptr<DPreset> fresh = emptyPreset(250);
    for (quint32 version : {1u, 0u}) {
        // The file version is the 32-bit word at byte 8, where the writer puts 2. The records stay
        // complete, so a value that reads back as its default was skipped because of the version.
        qToLittleEndian<quint32>(version, image.data() + 8);
        const std::unique_ptr<DPreset> back = readImage(image);
        const TreeItem *in = back->itemForAddress(Zan::inputItemAddress(0));
        // fullPreset() moved the pilot values off their defaults, so finding false, 19000 and -10
        // here shows that versions 1 and 0 both skip them.
        EXPECT_FALSE(in->childData(Zan::PilotActiveTag, 0).toBool());
        EXPECT_DOUBLE_EQ(in->childData(Zan::PilotFrequencyTag, 0).toDouble(), 19000.0);
        EXPECT_EQ(in->childData(Zan::PilotThresholdTag, 0).toInt(), -10);
        const TreeItem *limiter = output(back.get(), 0)->child(Zan::BandPeakLimiterTag, 0);
        const TreeItem *written = output(preset.get(), 0)->child(Zan::BandPeakLimiterTag, 0);
        const TreeItem *defaults = output(fresh.get(), 0)->child(Zan::BandPeakLimiterTag, 0);
        const QString tag = QStringLiteral("attack-rate");
        // Version 1 still reads the band limiters; version 0 leaves them as in a fresh preset.
        EXPECT_TRUE(sameValue(limiter->childData(tag, 0), (version == 0 ? defaults : written)->childData(tag, 0))) << version;
    }
}

// The header counts outputs in one byte: 256 would be stored as 0 and every output lost.
TEST(VykMapper, RefusesMoreOutputsThanTheHeaderCounts)
{
    const std::unique_ptr<DPreset> preset = emptyPreset(250);
    preset->setNChildren(Device, Zan::OutputTag, 256);
    EXPECT_THROW(imageOf<PresetBinaryFileMapper>(preset.get()), Zan::TreeExportFailure);
    // 255 is the largest count one byte holds and has to work both ways, which pins the limit
    // exactly.
    preset->setNChildren(Device, Zan::OutputTag, 255);
    const QByteArray image = imageOf<PresetBinaryFileMapper>(preset.get());
    EXPECT_EQ(image.size(), 4652 + 2296 * 255);
    EXPECT_EQ(readImage(image)->deviceItem()->childCountByXmlTag(Zan::OutputTag), 255);
}

TEST(VykMapper, TruncatedAndDamagedImagesFailCleanly)
{
    const QByteArray image = imageOf<PresetBinaryFileMapper>(fullPreset(250, 2).get());
    // Two outcomes are accepted: the image reads, because some damage just yields other values, or
    // a Zan::Exception is thrown. An exception of another type escapes the lambda and fails the
    // test.
    const auto readsSafely = [](const QByteArray &bytes) {
        try {
            readImage(bytes);
        } catch (const Zan::Exception &) {
        }
    };
    // The step 97 is odd, so the cuts fall on all alignments, inside records as well as between
    // them.
    for (int length = 0; length < image.size(); length += 97)
        readsSafely(image.left(length));
    // Every byte of the header, the device record and the records, set to 0xFF in turn.
    for (int at = 0; at < 400; ++at) {
        QByteArray bytes = image;
        bytes[at] = char(0xFF);
        readsSafely(bytes);
    }
    SUCCEED();
}

TEST(VykPresetContext, AnswersItsFourAddresses)
{
    for (Zan::DeviceTypeId type : {257_dti, 1025_dti}) {
        PresetContext context(type);
        const Zan::TIAddr adc{Zan::ContextTag, Zan::AdcInDbuTag};
        // 24.2 is the default. The second read, after the assignment, shows that the value is
        // taken from the field at the time of the call.
        EXPECT_DOUBLE_EQ(context.readValue(adc).toDouble(), 24.2);
        context.adcInDbu = 12.5;
        EXPECT_DOUBLE_EQ(context.readValue(adc).toDouble(), 12.5);
        EXPECT_EQ(context.readValue(Zan::TIAddr{Zan::ContextTag, Zan::DeviceTypeIdTag}).toInt(), int(type.value()));
        // The division is empty until it is set; the preprocessor counts that as 0 components.
        EXPECT_EQ(context.readValue(Zan::TIAddr{Zan::ContextTag, Zan::OutDivisionTag}).value<QVector<int>>(), QVector<int>());
        const auto *amp = context.readValue(Zan::TIAddr{Zan::ContextTag, Zan::AmplifierCharacteristicTag})
                              .value<const Zan::AmplifierCharacteristic *>();
        // The variant carries a pointer to the context's own member, so it must not be used after
        // the context is gone.
        EXPECT_EQ(amp, &context.amplifierCharacteristic);
        EXPECT_TRUE(context.hasAddress(adc));
        EXPECT_FALSE(context.hasAddress(Zan::TIAddr{Zan::ContextTag, Zan::NameTag}));
        // An unknown address gives an invalid QVariant, not an exception.
        EXPECT_FALSE(context.readValue(Zan::TIAddr{Zan::ContextTag, Zan::NameTag}).isValid());
        // The mini spec keeps type id 0 for both devices; the constructor's argument does not
        // reach it.
        EXPECT_EQ(context.deviceSpecMini().deviceTypeId, 0_dti);
    }
}
