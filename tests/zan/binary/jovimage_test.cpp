/*
 * Checks the layout of Jov images and the record accessors that work on it, without a preset tree.
 * The address schemer computes each offset from the numbers of inputs, outputs and hardware
 * outputs and from the FIR lengths; JovFile then creates an image with these addresses filled in,
 * and the blocks follow them to reach names, biquads and coefficients. Expected offsets are
 * written out as numbers, so a change of the layout shows up here first. The last tests build a
 * file from altered bytes and expect lookups to throw instead of leaving the image.
 */
#include "support/failureof.h"
#include "support/testrepository.h"
#include "zan/binary/jov/addressschemer.h"
#include "zan/binary/jov/deviceblock.h"
#include "zan/binary/jov/presetbinaryfilemapper.h"
#include "zan/binary/partialcrc.h"
#include "zan/common/exception.h"

#include <gtest/gtest.h>

using namespace JovBin;

namespace {

// The counts are narrowed to 8 bits, so they must stay below 256. The list fir holds the FIR
// length of each output in coefficients, not bytes.
AddressSchemer schemer(Zan::PresetTypeId id, int nIn, int nOut, int nHw, const QVector<quint16> &fir)
{
    return AddressSchemer(testRepository().configByPresetTypeId(id), quint8(nIn), quint8(nOut), quint8(nHw), fir);
}

} // namespace

TEST(JovAddressSchemer, WorkedExampleOffsets)
{
    // Each region starts where the one before ends. Two input records of 28 bytes lead from 112 to
    // 168, and 2 * 20 input biquads of 12 bytes from 304 to 784.
    const AddressSchemer s = schemer(6500, 2, 2, 2, {512, 1024});
    EXPECT_EQ(s.posDeviceBlock(), 60u);
    EXPECT_EQ(s.posInputs(), 112u);
    EXPECT_EQ(s.posOutputs(), 168u);
    EXPECT_EQ(s.posPowerlimiter(), 288u);
    EXPECT_EQ(s.posDeviceHardwareoutputBlock(), 296u);
    EXPECT_EQ(s.posInputBiquadBlock(0), 304u);
    EXPECT_EQ(s.posOutputBiquadBlock(0), 784u);
    EXPECT_EQ(s.posOutputFilterBlock(0), 1552u);
    EXPECT_EQ(s.posOutputCrossoverFirBlock(0), 1600u);
    EXPECT_EQ(s.posOutputBandPeaklimiterBlock(0), 1632u);
    EXPECT_EQ(s.posOutputBandRmslimiterBlock(0), 1680u);
    EXPECT_EQ(s.posBandPeaklimiterBiquadBlock(0), 1728u);
    EXPECT_EQ(s.posBandRmslimiterBiquadBlock(0), 1776u);
    EXPECT_EQ(s.posNameBlock(), 1824u);
    EXPECT_EQ(s.posOutputFirBlock(0), 1848u);
    // The partial CRC stops at the first coefficient, directly behind the 24-byte name at 1824.
    EXPECT_EQ(s.partialCrcLength(), 1848u);
    // 512 coefficients of 4 bytes take 2048: 1848 + 2048 = 3896. The second FIR adds 4096 and ends
    // the image at 7992.
    EXPECT_EQ(s.posOutputFirBlock(1), 3896u);
    EXPECT_EQ(s.size(), 7992u);
    EXPECT_EQ(s.completeFirLength(), 1536);
    EXPECT_EQ(s.nLimiterOutput(), 4);
    EXPECT_EQ(s.nBiquadsInput(), 20);
    EXPECT_EQ(s.nBiquadsOutput(), 32);
    // Band peak limiters of output record 1 are records 2 and 3.
    EXPECT_EQ(s.posBandPeaklimiterBiquadBlock(2) - s.posBandPeaklimiterBiquadBlock(0), 24u);
    // Biquads take 12 bytes and each output owns two limiters here, so record 3 lies at 3 * 12 =
    // 36.
    EXPECT_EQ(s.posBandPeaklimiterBiquadBlock(3) - s.posBandPeaklimiterBiquadBlock(0), 36u);
}

TEST(JovAddressSchemer, SizesOfTheOtherWorkedExamples)
{
    struct Case
    {
        Zan::PresetTypeId id;
        int nIn, nOut, nHw;
        // May be empty, which reserves no coefficients; the image then ends where the FIR area
        // starts.
        QVector<quint16> fir;
        // In each case the name begins 24 bytes ahead of the FIR area, for example 996 - 24 = 972.
        quint32 firArea, size, name;
    };
    const Case cases[] = {
        {6500, 1, 1, 1, {0}, 996, 996, 972},
        {6500, 8, 6, 6, {}, 5792, 5792, 5768},
        {6500, 8, 6, 6, {1024, 1024, 1024, 1024, 1024, 1024}, 5792, 5792 + 6 * 4096, 5768},
        {6501, 1, 1, 0, {0}, 944, 944, 920},
    };
    for (const Case &c : cases) {
        const AddressSchemer s = schemer(c.id, c.nIn, c.nOut, c.nHw, c.fir);
        EXPECT_EQ(s.posFirArea(), c.firArea) << c.id << " " << c.nIn;
        EXPECT_EQ(s.size(), c.size) << c.id << " " << c.nIn;
        EXPECT_EQ(s.posNameBlock(), c.name) << c.id << " " << c.nIn;
    }
}

TEST(JovAddressSchemer, FirLengthsWrapAtSixteenBits)
{
    // The sum 65535 + 2 = 65537 keeps only its low 16 bits, which is 1. The size follows that sum
    // and reserves a single coefficient of 4 bytes.
    const AddressSchemer s = schemer(6500, 1, 2, 1, {65535, 2});
    EXPECT_EQ(s.completeFirLength(), 1);
    EXPECT_EQ(s.size(), s.posFirArea() + 4u);
    // The offset of a later output does not wrap.
    EXPECT_EQ(s.posOutputFirBlock(1), s.posFirArea() + 4u * 65535u);
}

TEST(JovImage, InitialisedImageHoldsEveryAddress)
{
    const AddressSchemer s = schemer(6500, 2, 2, 2, {512, 1024});
    JovFile file(s);
    ASSERT_EQ(file.bytes().size(), 7992);
    const Zan::FileBlock header = file.fileBlock();
    EXPECT_EQ(header.nameBlockAddress(), 1824u);
    EXPECT_EQ(header.deviceBlockAddress(), 60u);
    EXPECT_EQ(header.nLimiterOutput(), 4);
    const DeviceBlock device = file.deviceBlock();
    EXPECT_EQ(device.nameAddress(), 1824u);
    EXPECT_EQ(device.inputsAddress(), 112u);
    EXPECT_EQ(device.outputsAddress(), 168u);
    EXPECT_EQ(device.powerlimiterAddress(), 288u);
    EXPECT_EQ(device.completeFirAddress(), 1848u);
    EXPECT_EQ(device.hardwareoutputsAddress(), 296u);
    EXPECT_EQ(device.completeFirLength(), 1536);
    // Input 1 starts after the 20 biquads of input 0: 20 * 12 = 240. For outputs the step is 32 *
    // 12 = 384.
    EXPECT_EQ(device.input(1).eqAddress(), 304u + 240u);
    const OutputBlock out1 = device.output(1);
    EXPECT_EQ(out1.eqAddress(), 784u + 384u);
    EXPECT_EQ(out1.filterAddress(), 1552u + 24u);
    EXPECT_EQ(out1.crossoverFirAddress(), 1616u);
    EXPECT_EQ(out1.bandPeaklimiterAddress(), 1656u);
    EXPECT_EQ(out1.bandRmslimiterAddress(), 1704u);
    // Limiter 1 of output 1 is record 2 * 1 + 1 = 3, hence 36 bytes. Limiter 0 of the same output
    // is record 2, hence 24.
    EXPECT_EQ(out1.bandPeaklimiter(1).biquadAddress(), 1728u + 36u);
    EXPECT_EQ(out1.bandRmslimiter(0).biquadAddress(), 1776u + 24u);
    EXPECT_EQ(out1.firAddress(), 3896u);
    EXPECT_EQ(out1.firLength(), 1024);
    EXPECT_EQ(out1.fir().size(), 1024);
}

TEST(JovImage, OutputWithoutFirEndsTheImage)
{
    JovFile file(schemer(6500, 1, 1, 1, {0}));
    const OutputBlock out = file.deviceBlock().output(0);
    // With length 0 the address equals the image size. That is valid as long as nothing is read
    // there, and fir returns an empty vector.
    EXPECT_EQ(out.firAddress(), 996u);
    EXPECT_TRUE(out.fir().isEmpty());
}

TEST(JovImage, SettersChangeOnlyTheirBits)
{
    JovFile file(schemer(6500, 1, 1, 1, {0}));
    DeviceBlock device = file.deviceBlock();
    // 0xF first sets bits that the later value 3 must clear again. The flags set in between show
    // whether the second write spills into its neighbours.
    device.setXoverType(0xF);
    device.setAutoPreDelay(true);
    device.setFallbackToAes(true);
    device.setXoverType(3);
    EXPECT_TRUE(device.isAutoPreDelay());
    EXPECT_TRUE(device.isFallbackToAes());
    EXPECT_FALSE(device.isFallbackToAnalog());
    EXPECT_EQ(device.xoverType(), 3);
    OutputBlock out = device.output(0);
    out.setLimiterType(0xF);
    out.setMute(true);
    out.setLimiterType(2);
    out.setLimiterConfigurable(true);
    out.setMute(false);
    EXPECT_EQ(out.limiterType(), 2);
    EXPECT_TRUE(out.isLimiterConfigurable());
    EXPECT_FALSE(out.isMute());
    // Comparing the whole word also reveals stray bits that no getter reports. The mute bit 0x0002
    // must be gone after setMute(false).
    EXPECT_EQ((Zan::Rec::get<quint16, 56>(out.raw())), quint16(0x0220));
}

TEST(JovImage, NameKeepsItsTerminator)
{
    JovFile file(schemer(6500, 1, 1, 1, {0}));
    DeviceBlock device = file.deviceBlock();
    device.setName(QString(30, QLatin1Char('x')));
    // A name as long as the field is cut by one so that readers find the NUL.
    EXPECT_EQ(device.name(), QString(23, QLatin1Char('x')));
    // The shorter name is written over the 23 characters from before, so it also shows that no old
    // ones remain visible behind it.
    device.setName(QStringLiteral("K\u00e4fer"));
    EXPECT_EQ(device.name(), QStringLiteral("K\u00e4fer"));
    // The name is stored as Latin-1, one byte for each character; the umlaut is the single byte
    // 0xE4 at the second position.
    EXPECT_EQ(file.bytes().at(972 + 1), char(0xE4));
}

TEST(JovImage, UnterminatedNameIsRefused)
{
    JovFile file(schemer(6500, 1, 1, 1, {0}));
    QByteArray bytes = file.bytes();
    // Overwrites the whole field, terminator included, without changing the image size. The field
    // ends at 996, which is also the end of this image, so a search for the NUL must stop there.
    bytes.replace(972, 24, QByteArray(24, 'y'));
    const JovFile hostile(bytes);
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { hostile.deviceBlock().name(); }),
              QStringLiteral("Name misses 0 termination"));
}

TEST(JovImage, LookupsOutsideTheImageThrow)
{
    JovFile file(schemer(6500, 1, 1, 1, {4}));
    // The FIR address is the first field of an output record, so the start of the outputs is also
    // the place to patch for output 0.
    QByteArray bytes = file.bytes();
    // The output's FIR address now points 8 bytes before the end: its 4 floats do not fit.
    qToLittleEndian<quint32>(quint32(bytes.size() - 8), bytes.data() + file.deviceBlock().outputsAddress());
    const JovFile hostile(bytes);
    EXPECT_THROW(hostile.deviceBlock().output(0).fir(), Zan::TreeImportFailure);
    // An EQ slot index past the end of the image.
    EXPECT_THROW(hostile.deviceBlock().output(0).rawBiquad(100000), Zan::TreeImportFailure);
    // At 28 bytes a record, index 1000 would lie near 28000, while the image has 1012 bytes.
    EXPECT_THROW(hostile.deviceBlock().rawInput(1000), Zan::TreeImportFailure);
    // Writing has to pass the same bounds check as reading: 16 bytes do not fit into the remaining
    // 8.
    EXPECT_THROW(hostile.deviceBlock().output(0).setFir(QVector<float>(4)), Zan::TreeImportFailure);
}
