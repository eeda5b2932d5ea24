#include "tqrotestsupport.h"

#include "zan/binary/fileblock.h"
#include "zan/binary/tqro/familyconstants.h"
#include "zan/binary/tqro/presetbinaryfilemapper.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace TqroBin;
using namespace TqroTestSupport;

namespace {

AddressSchemer workedExample()
{
    return AddressSchemer(tqroDescription(), 2, {512, 512}, 512, 11, {1, 1, 1, 1}, {1, 1, 1, 1}, 16);
}

} // namespace

TEST(TqroLayout, WorkedExamplePositions)
{
    const AddressSchemer s = workedExample();
    EXPECT_EQ(s.nInputs(), 1);
    EXPECT_EQ(s.nOutputs(), 2);
    EXPECT_EQ(s.nBiquadsInput(), 8);
    EXPECT_EQ(s.nBiquadsOutput(), 16);
    EXPECT_EQ(s.nFilters(), 3);
    EXPECT_EQ(s.nLimiterOutput(), 4);
    EXPECT_EQ(s.posDeviceBlock(), 60U);
    EXPECT_EQ(s.posInput(), 116U);
    EXPECT_EQ(s.posOutputs(), 152U);
    EXPECT_EQ(s.posPowerlimiter(), 256U);
    EXPECT_EQ(s.posInputBiquadBlock(0), 264U);
    EXPECT_EQ(s.posDeviceHardwareoutputBlock(), 264U);
    EXPECT_EQ(s.posOutputBiquadBlock(0), 360U);
    EXPECT_EQ(s.posOutputBiquadBlock(1), 552U);
    EXPECT_EQ(s.posOutputFilterBlock(0), 744U);
    EXPECT_EQ(s.posOutputFilterBlock(1), 768U);
    EXPECT_EQ(s.posOutputCrossoverFirBlock(0), 792U);
    EXPECT_EQ(s.posOutputCrossoverFirBlock(1), 808U);
    EXPECT_EQ(s.posOutputBandPeaklimiterBlock(0), 824U);
    EXPECT_EQ(s.posOutputBandPeaklimiterBlock(1), 848U);
    EXPECT_EQ(s.posOutputBandRmslimiterBlock(0), 872U);
    EXPECT_EQ(s.posOutputBandRmslimiterBlock(1), 896U);
    for (quint8 k = 0; k < 4; ++k) {
        EXPECT_EQ(s.posBandPeaklimiterBiquadBlock(k), 920U + 12U * k);
        EXPECT_EQ(s.posBandRmslimiterBiquadBlock(k), 968U + 12U * k);
    }
    EXPECT_EQ(s.posComponentSpecMiniBlock(), 1016U);
    EXPECT_EQ(s.posNameBlock(), 1088U);
    EXPECT_EQ(s.posFiltersetIdBlock(), 1112U);
    EXPECT_EQ(s.posBeamBlobBlock(), 1144U);
    EXPECT_EQ(s.posFirBlock(), 1156U);
    EXPECT_EQ(s.posInputFirBlock(0), 1156U);
    EXPECT_EQ(s.partialCrcLength(), 1156U);
    EXPECT_EQ(s.posOutputFirBlock(0), 3204U);
    EXPECT_EQ(s.posOutputFirBlock(1), 5252U);
    EXPECT_EQ(s.completeFirLength(), 1536);
    EXPECT_EQ(s.size(), 9348U);
}

TEST(TqroLayout, NewImageCarriesHeaderAddressesAndLengths)
{
    const TqroFile file(workedExample());
    const QByteArray &b = file.bytes();
    ASSERT_EQ(b.size(), 9348);
    // Header.
    EXPECT_EQ(u32(b, 4), 9288U);
    EXPECT_EQ(u32(b, 16), 1088U);
    EXPECT_EQ(u32(b, 20), 0U);
    EXPECT_EQ(u32(b, 24), 60U);
    EXPECT_EQ(u16(b, 48), 0);
    const char counts[] = {8, 16, 0, 4, 1, 2, 1, 0};
    EXPECT_EQ(b.mid(52, 8), QByteArray(counts, 8));
    // Device record.
    const int d = 60;
    const quint32 pointers[] = {1088, 116, 152, 256, 1156, 264, 1144, 1112, 1016, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(u32(b, d + 4 * i), pointers[i]) << "device pointer " << i;
    EXPECT_EQ(u16(b, d + 40), 11);
    EXPECT_EQ(u16(b, d + 48), 1536);
    // Input record.
    EXPECT_EQ(u32(b, 116), 1156U);
    EXPECT_EQ(u32(b, 116 + 4), 264U);
    EXPECT_EQ(u16(b, 116 + 30), 512);
    // Output records with their limiters.
    for (int o = 0; o < 2; ++o) {
        const int r = 152 + 52 * o;
        EXPECT_EQ(u32(b, r), 3204U + 2048U * o);
        EXPECT_EQ(u32(b, r + 4), 360U + 192U * o);
        EXPECT_EQ(u32(b, r + 8), 744U + 24U * o);
        EXPECT_EQ(u32(b, r + 12), 824U + 24U * o);
        EXPECT_EQ(u32(b, r + 16), 872U + 24U * o);
        EXPECT_EQ(u16(b, r + 46), 512);
        for (int j = 0; j < 2; ++j) {
            const int k = 2 * o + j;
            EXPECT_EQ(u32(b, 824 + 12 * k), 920U + 12U * k);
            EXPECT_EQ(b.at(824 + 12 * k + 11), 1);
            EXPECT_EQ(u32(b, 872 + 12 * k), 968U + 12U * k);
            EXPECT_EQ(b.at(872 + 12 * k + 11), 1);
        }
    }
    // The power limiter and crossover FIR records stay zero.
    EXPECT_EQ(b.mid(256, 8), QByteArray(8, '\0'));
    EXPECT_EQ(b.mid(792, 32), QByteArray(32, '\0'));
}

TEST(TqroLayout, EdgeCountsPlaceTheFirBlock)
{
    struct Case
    {
        quint16 inputFir;
        quint16 blobLength;
        quint32 firBlock; // relative to the component identity record
        quint32 size;     // relative to the component identity record
    };
    const Case cases[] = {
        {0, 0, 128, 128}, {100, 0, 128, 128 + 800}, {0, 1, 132, 132}, {0, 4, 132, 132},
        {0, 5, 136, 136}, {0, 8, 136, 136},         {0, 9, 140, 140},
    };
    for (const Case &c : cases) {
        const AddressSchemer s(tqroDescription(), 1, {0}, c.inputFir, c.blobLength, {0, 0}, {0, 0}, 16);
        const quint32 csm = s.posComponentSpecMiniBlock();
        EXPECT_EQ(s.posFirBlock(), csm + c.firBlock) << c.blobLength;
        EXPECT_EQ(s.size(), csm + c.size) << c.inputFir;
        // Without output coefficients the input FIR, the FIR block and output 0's FIR meet.
        EXPECT_EQ(s.posOutputFirBlock(0), s.posFirBlock() + 4U * c.inputFir);
    }
    const AddressSchemer empty(tqroDescription(), 1, {0}, 0, 0, {0, 0}, {0, 0}, 16);
    const TqroFile file(empty);
    EXPECT_EQ(u32(file.bytes(), 116), u32(file.bytes(), 60 + 16));
    EXPECT_EQ(u32(file.bytes(), 152), u32(file.bytes(), 60 + 16));
    EXPECT_EQ(u32(file.bytes(), 60 + 20), u32(file.bytes(), 116 + 4));
}

TEST(TqroLayout, LimiterBiquadsFollowTheCounts)
{
    // Output 0's peak limiters own 3 and 0 biquads: output 1's first one starts 36 bytes in.
    const AddressSchemer s(tqroDescription(), 2, {0, 0}, 0, 1, {3, 0, 2, 1}, {0, 0, 4, 0}, 16);
    const quint32 peak0 = s.posBandPeaklimiterBiquadBlock(0);
    EXPECT_EQ(s.posBandPeaklimiterBiquadBlock(2), peak0 + 36U);
    EXPECT_EQ(s.posBandPeaklimiterBiquadBlock(3), peak0 + 60U);
    EXPECT_EQ(s.posBandRmslimiterBiquadBlock(0), peak0 + 72U);
    EXPECT_EQ(s.posBandRmslimiterBiquadBlock(3), peak0 + 72U + 48U);
    EXPECT_EQ(s.posComponentSpecMiniBlock(), peak0 + 72U + 48U);
    const TqroFile file(s);
    const DeviceBlock device = file.deviceBlock();
    EXPECT_EQ(device.output(1).bandPeaklimiter(0).biquadAddress(), peak0 + 36U);
    EXPECT_EQ(device.output(1).bandPeaklimiter(0).nBiquads(), 2);
    EXPECT_EQ(device.output(1).bandRmslimiter(0).nBiquads(), 4);
}

TEST(TqroLayout, StatusSettersChangeOnlyTheirBits)
{
    TqroFile file(workedExample());
    DeviceBlock device = file.deviceBlock();
    device.setFallbackToAes(true);
    device.setFallbackToAnalog(true);
    device.setFallbackToAnalog(false);
    EXPECT_TRUE(device.isFallbackToAes());
    EXPECT_EQ(u16(file.bytes(), 60 + 50), 0x0002);
    OutputBlock out = device.output(1);
    out.setPhaseInversion(true);
    out.setMute(true);
    out.setIgnoredbypowerlimiter(true);
    out.setMute(false);
    EXPECT_EQ(u16(file.bytes(), 204 + 48), 0x0006);
    InputBlock in = device.input();
    in.setPhaseInversion(true);
    in.setMute(true);
    EXPECT_EQ(u16(file.bytes(), 116 + 32), 0x0003);
    BandRmslimiterBlock rms = out.bandRmslimiter(1);
    rms.setActive(true);
    EXPECT_EQ(rms.nBiquads(), 1);
    EXPECT_TRUE(rms.isActive());
}

TEST(TqroLayout, TextFieldsKeepTheirTerminator)
{
    TqroFile file(workedExample());
    DeviceBlock device = file.deviceBlock();
    device.setName(QString(30, QLatin1Char('n')));
    device.setFiltersetId(QString(40, QLatin1Char('f')));
    device.setBeamBlob(QStringLiteral("0123456789ABC"));
    EXPECT_EQ(device.name(), QString(23, QLatin1Char('n')));
    EXPECT_EQ(device.filtersetId(), QString(31, QLatin1Char('f')));
    EXPECT_EQ(device.beamBlob(), QStringLiteral("0123456789"));
    EXPECT_EQ(file.bytes().at(1088 + 23), '\0');
    EXPECT_EQ(file.bytes().at(1112 + 31), '\0');
    EXPECT_EQ(file.bytes().at(1144 + 10), '\0');
    // The blob never spills into the FIR block behind its padding.
    EXPECT_EQ(file.bytes().mid(1155, 1), QByteArray(1, '\0'));
}

TEST(TqroLayout, FamilyConstant)
{
    EXPECT_EQ(TqroBin::MinimumFirmwareEncryptedFW, Zan::FirmwareVersionNumber(0, 3, 0, 0));
}
