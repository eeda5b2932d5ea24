#include "support/failureof.h"
#include "support/mapperimage.h"
#include "support/testrepository.h"
#include "support/testtrees.h"
#include "zan/binary/daglobal/presetbinaryfilemapper.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/partialcrc.h"
#include "zan/common/exception.h"
#include "zan/preset/tiaddr.h"

#include <gtest/gtest.h>

using namespace DAGlobalBin;
using namespace TestTrees;
using Zan::DPreset;
using Zan::TreeItem;

namespace {

constexpr Zan::PresetTypeId GlobalType = 4001;
const Zan::TIAddr Device{Zan::DeviceTag};

const Zan::PresetDescription *globalDescription()
{
    return testRepository().configByPresetTypeId(GlobalType);
}

TreeItem *childOf(const DPreset *p, const QString &tag, int i)
{
    return p->deviceItem()->child(tag, i);
}

// Every stored item off its default: inputs with three EQs each, outputs, amplifiers.
std::unique_ptr<DPreset> fullPreset(int nInputs, int nOutputs, int nAmps)
{
    std::unique_ptr<DPreset> p = emptyPreset(GlobalType);
    p->setNChildren(Device, Zan::InputTag, nInputs);
    p->setNChildren(Device, Zan::OutputTag, nOutputs);
    p->setNChildren(Device, Zan::AmpTag, nAmps);
    for (TreeItem *in : p->deviceItem()->childrenByXmlTag(Zan::InputTag)) {
        in->removeAllChildrenWithTag(QStringLiteral("eq"));
        for (int e = 0; e < 3; ++e)
            in->createChild(Zan::EqTag);
    }
    int salt = 0;
    perturb(p->deviceItem(), salt, {QStringLiteral("input-ref")});
    for (int o = 0; o < nOutputs; ++o)
        childOf(p.get(), QStringLiteral("output"), o)->child(Zan::InputRefTag, 0)->setData(o % qMax(nInputs, 1));
    return p;
}

std::unique_ptr<DPreset> presetOf(const QByteArray &image)
{
    PresetBinaryFileMapper mapper(globalDescription());
    return mapper.binaryToPreset(image);
}

quint32 u32(const QByteArray &image, int offset)
{
    return qFromLittleEndian<quint32>(image.constData() + offset);
}

constexpr int InputStatus = 100 + 30; // status word of input slot 0
constexpr int InputSize = 36;

} // namespace

TEST(DAGlobalLayout, GoldenOffsets)
{
    struct Case
    {
        quint8 nOutputs;
        quint32 amps, refs, eq, names, size;
    };
    for (const Case &c : {Case{4, 324, 468, 676, 1828, 1948}, Case{0, 244, 388, 596, 1748, 1868}}) {
        SCOPED_TRACE(c.nOutputs);
        const AddressSchemer s(globalDescription(), 4, c.nOutputs);
        EXPECT_EQ(s.nAmps(), 4);
        EXPECT_EQ(s.nBiquadsInput(), 24);
        EXPECT_EQ(s.posInputs(), 100U);
        EXPECT_EQ(s.posOutputs(), 244U);
        EXPECT_EQ(s.posAmps(), c.amps);
        EXPECT_EQ(s.posInputSpeakerPresetRefBlock(0), c.refs);
        EXPECT_EQ(s.posInputSpeakerPresetRefBlock(2), c.refs + 104);
        EXPECT_EQ(s.posInputBiquadBlock(0), c.eq);
        EXPECT_EQ(s.posInputBiquadBlock(2), c.eq + 576);
        EXPECT_EQ(s.posNameBlock(), c.names);
        EXPECT_EQ(s.posInputName(0), c.names + 24);
        EXPECT_EQ(s.posInputName(3), c.names + 96);
        EXPECT_EQ(s.size(), c.size);
        EXPECT_EQ(s.partialCrcLength(), c.size);
    }
}

TEST(DAGlobalLayout, NewImageHasAddressesAndNoValidSlot)
{
    const AddressSchemer s(globalDescription(), 4, 0);
    DAGlobalFile file(s);
    const QByteArray &b = file.bytes();
    EXPECT_EQ(u32(b, 60), 1748U);
    EXPECT_EQ(u32(b, 64), 100U);
    EXPECT_EQ(u32(b, 68), 244U);
    EXPECT_EQ(u32(b, 72), 244U);
    EXPECT_EQ(u32(b, 100 + 2 * InputSize + 4), 388U + 104);
    EXPECT_EQ(u32(b, 100 + 2 * InputSize + 8), 596U + 576);
    EXPECT_EQ(u32(b, 100 + 2 * InputSize + 0), 1748U + 72);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(file.deviceBlock().input(i).isValid());
    EXPECT_EQ(file.deviceBlock().nAmps(), 0);
}

TEST(DAGlobalLayout, NamesAsLongAsTheirFieldKeepTheirTerminator)
{
    const AddressSchemer s(globalDescription(), 4, 0);
    DAGlobalFile file(s);
    DeviceBlock device = file.deviceBlock();
    device.setName(QString(30, QLatin1Char('d')));
    device.input(1).setName(QString(24, QLatin1Char('i')));
    EXPECT_EQ(device.name(), QString(23, QLatin1Char('d')));
    EXPECT_EQ(device.input(1).name(), QString(23, QLatin1Char('i')));
}

TEST(DAGlobalMapper, FullyPopulatedPresetSurvivesTheRoundTrip)
{
    struct Case
    {
        int nInputs, nOutputs, nAmps;
    };
    for (const Case &c : {Case{4, 4, 4}, Case{1, 0, 0}, Case{2, 3, 1}}) {
        SCOPED_TRACE(c.nInputs * 100 + c.nOutputs * 10 + c.nAmps);
        const std::unique_ptr<DPreset> original = fullPreset(c.nInputs, c.nOutputs, c.nAmps);
        const QByteArray image = imageOf<PresetBinaryFileMapper>(original.get());
        EXPECT_EQ(image.size(), 1868 + 20 * c.nOutputs);
        const std::unique_ptr<DPreset> back = presetOf(image);
        EXPECT_EQ(back->presetTypeId(), GlobalType);
        QStringList differences;
        // Nothing of the global preset is lost by the format.
        compareTrees(original->deviceItem(), back->deviceItem(), QStringLiteral("device"), {}, differences);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();

        const DAGlobalFile file(image);
        const Zan::FileBlock header = file.fileBlock();
        EXPECT_EQ(header.fileVersion(), 0U);
        EXPECT_TRUE(header.flags() & 0x8000);
        QByteArray zeroed = image;
        zeroed[44] = 0;
        zeroed[45] = 0;
        EXPECT_EQ(header.partialCrc(), Zan::partialCrc(zeroed.constData(), zeroed.size()));
    }
}

TEST(DAGlobalMapper, InUseFollowsTheOutputReferences)
{
    std::unique_ptr<DPreset> p = fullPreset(3, 4, 0);
    const int refs[] = {0, 0, 1, 255};
    for (int o = 0; o < 4; ++o)
        childOf(p.get(), QStringLiteral("output"), o)->child(Zan::InputRefTag, 0)->setData(refs[o]);
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    const DAGlobalFile file(image);
    const DeviceBlock device = file.deviceBlock();
    EXPECT_TRUE(device.input(0).isValid() && device.input(0).isInUse());
    EXPECT_TRUE(device.input(1).isValid() && device.input(1).isInUse());
    EXPECT_TRUE(device.input(2).isValid());
    EXPECT_FALSE(device.input(2).isInUse());
    EXPECT_FALSE(device.input(3).isValid());
    EXPECT_EQ(presetOf(image)->deviceItem()->childCountByXmlTag(Zan::InputTag), 3);
}

// Reading drops invalid slots; output references must follow the inputs to their new positions.
TEST(DAGlobalMapper, CompactedInputsKeepTheirOutputs)
{
    std::unique_ptr<DPreset> p = fullPreset(3, 3, 0);
    const int refs[] = {0, 2, 1};
    for (int o = 0; o < 3; ++o)
        childOf(p.get(), QStringLiteral("output"), o)->child(Zan::InputRefTag, 0)->setData(refs[o]);
    const QString name2 = childOf(p.get(), QStringLiteral("input"), 2)->childData(Zan::NameTag, 0).toString();
    QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    image[InputStatus + InputSize] = char(image.at(InputStatus + InputSize) & ~1); // slot 1 invalid
    const std::unique_ptr<DPreset> back = presetOf(image);
    ASSERT_EQ(back->deviceItem()->childCountByXmlTag(Zan::InputTag), 2);
    EXPECT_EQ(childOf(back.get(), QStringLiteral("input"), 1)->childData(Zan::NameTag, 0).toString(), name2);
    EXPECT_EQ(childOf(back.get(), QStringLiteral("output"), 0)->childData(Zan::InputRefTag, 0).toInt(), 0);
    EXPECT_EQ(childOf(back.get(), QStringLiteral("output"), 1)->childData(Zan::InputRefTag, 0).toInt(), 1);
    EXPECT_EQ(childOf(back.get(), QStringLiteral("output"), 2)->childData(Zan::InputRefTag, 0).toInt(), 255);
}

TEST(DAGlobalMapper, AmplifierCountIsWrittenAndEmptyIdsAreSkipped)
{
    std::unique_ptr<DPreset> p = fullPreset(1, 1, 3);
    childOf(p.get(), QStringLiteral("amp"), 1)->child(Zan::AmpIdTag, 0)->setData(QString());
    const QByteArray image = imageOf<PresetBinaryFileMapper>(p.get());
    const DAGlobalFile file(image);
    EXPECT_EQ(file.deviceBlock().nAmps(), 3);
    const std::unique_ptr<DPreset> back = presetOf(image);
    EXPECT_EQ(back->deviceItem()->childCountByXmlTag(Zan::AmpTag), 2);
}

TEST(DAGlobalMapper, DamagedImagesFailWithImportErrors)
{
    const QByteArray good = imageOf<PresetBinaryFileMapper>(fullPreset(2, 2, 1).get());
    const QList<QPair<int, quint32>> damages = {
        {64, 0xFFFFFF00U},          // inputs address past the end
        {100 + 8, 0x7FFFFFFFU},     // EQ address of slot 0
        {100 + 4, 5000U},           // speaker preset reference address
        {72, 0xFFFFFFF0U},          // amplifier address
    };
    for (const auto &damage : damages) {
        QByteArray bad = good;
        qToLittleEndian<quint32>(damage.second, bad.data() + damage.first);
        EXPECT_THROW(presetOf(bad), Zan::Exception) << damage.first;
    }
    // A cut image either still holds every record the reader visits or fails with an import error;
    // the sanitizers catch any read past the buffer.
    for (int length : {0, 59, 61, 200, 1000, good.size() - 100, good.size() - 1}) {
        try {
            presetOf(good.left(length));
        } catch (const Zan::Exception &) {
        }
    }
    EXPECT_THROW(presetOf(good.left(200)), Zan::Exception);
    QByteArray unterminated = good;
    for (int i = 0; i < 24; ++i)
        unterminated[1748 + 40 + i] = 'x';
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { presetOf(unterminated); }), QStringLiteral("Name misses 0 termination"));
}
