/*
 * Checks the byte layout and the record accessors of the image format against fixed numbers.
 * AddressSchemer turns a preset description and an output count into block positions. VykFile
 * builds an image from such a schemer or wraps existing bytes, and hands out device, input and
 * output blocks that read through addresses stored in the image itself. The last tests overwrite
 * bytes of a fresh image and wrap the result again, to see the reading side refuse it.
 */
#include "support/testrepository.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/vyk/presetbinaryfilemapper.h"
#include "zan/common/exception.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"

#include <gtest/gtest.h>

using namespace VykBin;

namespace {

const Zan::PresetDescription *vykDescription()
{
    return testRepository().configByPresetTypeId(250);
}

} // namespace

TEST(VykAddressSchemer, GoldenLayoutOneInputEightOutputs)
{
    // Each position is the one before plus count times record size: device record 36 bytes (60 to
    // 96), input 28, outputs 8 * 32 = 256 (124 to 380), hardware inputs 3 * 8. A biquad takes 12
    // bytes, so the outputs' 8 * 8 need 768 (508 to 1276). Changing a record size shifts the
    // positions after it.
    const AddressSchemer s(vykDescription(), 8);
    EXPECT_EQ(s.nInputs(), 1);
    EXPECT_EQ(s.nHardwareInputs(), 3);
    EXPECT_EQ(s.nBiquadsInput(), 8);
    EXPECT_EQ(s.nBiquadsOutput(), 8);
    EXPECT_EQ(s.nBeams(), 0);
    EXPECT_EQ(s.nMountAngles(), 0);
    EXPECT_EQ(s.nLimiterOutput(), 4);
    EXPECT_EQ(s.posDeviceBlock(), 60u);
    EXPECT_EQ(s.posInputs(), 96u);
    EXPECT_EQ(s.posOutputs(), 124u);
    EXPECT_EQ(s.posPowerLimiter(), 380u);
    EXPECT_EQ(s.posHardwareInputs(), 388u);
    EXPECT_EQ(s.posInputBiquads(), 412u);
    EXPECT_EQ(s.posOutputBiquads(), 508u);
    EXPECT_EQ(s.posBandLimiterBiquads(), 1276u);
    EXPECT_EQ(s.posBandLimiters(), 1660u);
    EXPECT_EQ(s.posInputLimiterBlock(0), 1660u);
    EXPECT_EQ(s.posBeams(), 2044u);
    // With no mount angles their block is empty and shares its position with the input FIRs. An
    // input FIR takes 1024 floats (4096 bytes), an output FIR 512 (2048 bytes).
    EXPECT_EQ(s.posMountAngles(), 2300u);
    EXPECT_EQ(s.posInputFirs(), 2300u);
    EXPECT_EQ(s.posOutputFirs(), 6396u);
    EXPECT_EQ(s.posNameBlock(), 22780u);
    EXPECT_EQ(s.size(), 23020u);
    EXPECT_EQ(s.posOutputLimiterBiquadBlock(0, 2), 1300u);
    // Names use 24-byte slots in the order device, input, outputs; ten slots make up the last 240
    // bytes.
    EXPECT_EQ(s.posOutputName(0), 22780u + 48u);
    EXPECT_EQ(s.posInputName(0), 22780u + 24u);
    EXPECT_EQ(s.partialCrcLength(), 0u);
}

TEST(VykAddressSchemer, SizeGrowsByOneOutputRecordSet)
{
    // Per output: 32 record + 96 biquads + 48 limiter biquads + 48 limiters + 2048 FIR + 24 name =
    // 2296 bytes. The other 4652 bytes do not depend on the count.
    for (int n : {1, 2, 8, 255})
        EXPECT_EQ(AddressSchemer(vykDescription(), quint8(n)).size(), 4652u + 2296u * quint32(n)) << n;
}

TEST(VykImage, HeaderAndDeviceRecordOfFreshImage)
{
    const AddressSchemer s(vykDescription(), 8);
    VykFile file(s);
    const Zan::FileBlock header = file.fileBlock();
    // The stored size leaves out the 60 header bytes: 23020 - 60.
    EXPECT_EQ(header.size(), 22960u);
    EXPECT_EQ(header.nUnits(), 1);
    EXPECT_EQ(header.nOutputs(), 8);
    EXPECT_EQ(header.nLimiterOutput(), 4);
    EXPECT_EQ(header.nameBlockAddress(), 22780u);
    const DeviceBlock d = file.deviceBlock();
    EXPECT_EQ(d.nameAddress(), 22780u);
    EXPECT_EQ(d.inputsAddress(), 96u);
    EXPECT_EQ(d.outputsAddress(), 124u);
    EXPECT_EQ(d.beamsAddress(), 2044u);
    EXPECT_EQ(d.powerLimiterAddress(), 380u);
    EXPECT_EQ(d.hardwareInputsAddress(), 388u);
    EXPECT_EQ(d.nHardwareInputs(), 3);
    EXPECT_EQ(d.nBiquadsBandLimiterOutput(), 1);
    EXPECT_EQ(d.output(0).bandLimiter(2).biquadArrayAddress(), 1300u);
    EXPECT_EQ(d.output(7).firAddress(), 6396u + 7u * 2048u);
    EXPECT_EQ(d.output(7).nameAddress(), 22780u + 24u * 9u);
    EXPECT_EQ(d.input(0).firAddress(), 2300u);
    EXPECT_EQ(d.input(0).biquadAddress(), 412u);
}

// A name as long as its field keeps a terminator (cut to 23 bytes) so the image stays readable.
TEST(VykImage, NamesKeepTheirTerminator)
{
    VykFile file(AddressSchemer(vykDescription(), 1));
    DeviceBlock d = file.deviceBlock();
    const QString name22(22, QLatin1Char('a'));
    d.setName(name22);
    EXPECT_EQ(d.name(), name22);
    const QString name24 = QStringLiteral("abcdefghijklmnopqrstuvwx");
    d.setName(name24);
    EXPECT_EQ(d.name(), name24.left(23));
    d.output(0).setName(name24);
    EXPECT_EQ(d.output(0).name(), name24.left(23));
    const QString blob(300, QLatin1Char('b'));
    // The beam block spans 256 bytes, which leaves 255 characters and the terminator.
    d.setBeamBlob(blob);
    EXPECT_EQ(d.beamBlob(), blob.left(255));
}

TEST(VykImage, FirBlocksPadAndRefuseOverlongVectors)
{
    VykFile file(AddressSchemer(vykDescription(), 2));
    DeviceBlock d = file.deviceBlock();
    InputBlock in = d.input(0);
    // Padding fills the block with zeros, so the original length of a short vector is lost on
    // reading.
    in.setFir(FloatVector(100, 0.5f));
    const FloatVector back = Zan::variantToFloatVector(in.fir());
    ASSERT_EQ(back.size(), 1024);
    EXPECT_EQ(back.mid(0, 100), FloatVector(100, 0.5f));
    EXPECT_EQ(back.mid(100), FloatVector(924, 0.0f));
    EXPECT_EQ(Zan::variantToFloatVector(d.output(1).fir()).size(), 512);
    // Output 0's block is followed by output 1's: an overlong vector must not reach it.
    OutputBlock out0 = d.output(0);
    EXPECT_THROW(out0.setFir(FloatVector(513, 1.0f)), Zan::TreeExportFailure);
    EXPECT_THROW(in.setFir(FloatVector(1025, 1.0f)), Zan::TreeExportFailure);
    EXPECT_EQ(Zan::variantToFloatVector(d.output(1).fir()), FloatVector(512, 0.0f));
}

TEST(VykImage, UnterminatedNameFailsToRead)
{
    VykFile file(AddressSchemer(vykDescription(), 1));
    QByteArray bytes = file.bytes();
    // setName() cuts to 23 bytes and cannot produce this state, so the field is overwritten
    // directly.
    bytes.replace(int(file.deviceBlock().nameAddress()), 24, QByteArray(24, 'z'));
    const VykFile damaged(bytes);
    try {
        damaged.deviceBlock().name();
        FAIL() << "no exception";
    } catch (const Zan::TreeImportFailure &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Name misses 0 termination"));
    }
}

TEST(VykImage, AddressesOutsideTheImageAreRefused)
{
    VykFile file(AddressSchemer(vykDescription(), 1));
    QByteArray bytes = file.bytes();
    // Output record 0 FIR address pointing at the last 100 bytes.
    qToLittleEndian<quint32>(quint32(bytes.size() - 100), bytes.data() + 124 + 12);
    // Device record name address far beyond the end.
    qToLittleEndian<quint32>(0xFFFFFFF0u, bytes.data() + 60 + 4);
    // The FIR needs 2048 bytes where 100 remain. For the name, 0xFFFFFFF0 + 24 wraps to 8 in 32
    // bits, so a bounds check on a 32-bit sum would accept it.
    const VykFile damaged(bytes);
    EXPECT_THROW(damaged.deviceBlock().output(0).fir(), Zan::TreeImportFailure);
    EXPECT_THROW(damaged.deviceBlock().name(), Zan::TreeImportFailure);
    // A name field that starts inside the image but runs past its end.
    qToLittleEndian<quint32>(quint32(bytes.size() - 10), bytes.data() + 124);
    // The 24-byte field ends 14 bytes past the image.
    const VykFile cut(bytes);
    EXPECT_THROW(cut.deviceBlock().output(0).name(), Zan::TreeImportFailure);
}
