/*
 * Exercises the image container on small hand-made images, from the 60-byte header up to
 * bounds-checked lookups. Stored addresses are relative to the self address in the header, so a
 * lookup first maps an address to an offset and then checks that the whole element or array fits.
 * A tiny schemer and device block stand in for a device family to show how a new image is laid
 * out. The CRC and the fixed-length text fields are tested on plain buffers. Refusals are compared
 * by message where the wording matters.
 */
#include "support/failureof.h"
#include "zan/binary/abstractaddressschemer.h"
#include "zan/binary/extendedbinaryfile.h"
#include "zan/binary/partialcrc.h"
#include "zan/binary/textfield.h"
#include "zan/common/exception.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Writes the self address at offset 0 and the device block address at offset 24, so size must be
// at least 28. All else stays zero, including the size field at offset 4; lookups in these images
// therefore succeed only because the bounds come from the real byte count.
QByteArray imageWithHeader(int size, quint32 selfAddress, quint32 deviceAddress)
{
    QByteArray bytes(size, '\0');
    qToLittleEndian<quint32>(selfAddress, bytes.data());
    qToLittleEndian<quint32>(deviceAddress, bytes.data() + 24);
    return bytes;
}

// Layout of a 100-byte image: header 0 to 59, device block 60 to 75, name block from 76. The
// counts all differ, so two header fields swapped by mistake would show up in NewImageFromSchemer.
struct SmallSchemer : Zan::AbstractAddressSchemer
{
    SmallSchemer() { m_size = 60 + 16 + 24; }
    quint8 nInputs() const override { return 2; }
    quint8 nOutputs() const override { return 4; }
    quint8 nHardwareoutputs() const override { return 3; }
    quint8 nBiquadsInput() const override { return 5; }
    quint8 nBiquadsOutput() const override { return 6; }
    quint8 nLimiterInput() const override { return 7; }
    quint8 nLimiterOutput() const override { return 8; }
    quint32 posDeviceBlock() const override { return 60; }
    quint32 posNameBlock() const override { return 76; }
};

// The 16 bytes must match the gap between posDeviceBlock (60) and posNameBlock (76).
struct SmallDeviceRecord : Zan::RawRecord<16> {};

class SmallDeviceBlock : public Zan::StructWrapperBase<SmallDeviceRecord>
{
public:
    using Record = SmallDeviceRecord;
    using StructWrapperBase::StructWrapperBase;
    // Leaves a visible trace of the call: the name block address 76 lands in the first four bytes
    // of the device block, which is image offset 60.
    void init(const SmallSchemer &schemer) { Zan::Rec::set<quint32, 0>(m_record, schemer.posNameBlock()); }
    void setName(const QString &) {}
};

using SmallFile = Zan::ExtendedBinaryFile<SmallSchemer, SmallDeviceBlock>;

} // namespace

TEST(ImageContainerHeader, SizeCheckAcceptsExactlyTheHeader)
{
    // The size is checked when fileBlock() is called, not on construction: the short files are
    // built outside the lambdas, where a throw would fail the test. 60 bytes pass and 59 do not.
    Zan::GenericBinaryFile exact(60);
    EXPECT_NO_THROW(exact.fileBlock());
    Zan::GenericBinaryFile shorter(59);
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { shorter.fileBlock(); }), "Filesize too small (59, expected >60)");
    Zan::GenericBinaryFile empty(QByteArray{});
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { empty.fileBlock(); }), "Filesize too small (0, expected >60)");
}

TEST(ImageContainerHeader, AddressesAreMappedThroughTheSelfAddress)
{
    // With the image placed at 0x1000, address 0x1040 becomes offset 0x1040 - 0x1000 = 0x40. An
    // address just below the image, 0x0FFF, yields -1 instead of a wrapped offset.
    Zan::GenericBinaryFile file(imageWithHeader(0x80, 0x1000, 0x1040));
    const Zan::FileBlock header = file.fileBlock();
    EXPECT_EQ(header.deviceBlockPointer() - file.bytes().constData(), 0x40);
    EXPECT_EQ(header.zeroBasedAddress(0x1040), 0x40);
    EXPECT_EQ(header.zeroBasedAddress(0x0FFF), -1);
}

TEST(ImageContainerHeader, NewImageFromSchemer)
{
    SmallFile file{SmallSchemer()};
    const QByteArray &bytes = file.bytes();
    ASSERT_EQ(bytes.size(), 100);
    const Zan::FileBlock header = file.fileBlock();
    EXPECT_EQ(header.fileVersion(), 1U);
    EXPECT_EQ(header.nUnits(), 1);
    EXPECT_EQ(header.selfAddress(), 0U);
    // The size field leaves out the header: 100 bytes in all less 60 gives 40.
    EXPECT_EQ(header.size(), 40U);
    EXPECT_EQ(header.nInputs(), 2);
    EXPECT_EQ(header.nOutputs(), 4);
    EXPECT_EQ(header.nBiquadsInput(), 5);
    EXPECT_EQ(header.nBiquadsOutput(), 6);
    EXPECT_EQ(header.nLimiterInput(), 7);
    EXPECT_EQ(header.nLimiterOutput(), 8);
    EXPECT_EQ(header.nHardwareoutputs(), 3);
    EXPECT_EQ(header.deviceBlockAddress(), 60U);
    EXPECT_EQ(header.nameBlockAddress(), 76U);
    EXPECT_EQ(header.groupBlockAddress(), 0U);
    EXPECT_EQ(header.presetTypeId(), 0);
    EXPECT_EQ(header.flags(), 0);
    EXPECT_EQ(header.firmwareVersion(), 0U);
    EXPECT_EQ(header.partialCrc(), 0);
    for (int i = 32; i < 48; ++i)
        EXPECT_EQ(bytes.at(i), 0) << "header byte " << i;
    // The device block's init ran.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 60), 76U);
}

TEST(ImageContainerLookup, ElementMustLieWhollyInsideTheImage)
{
    Zan::GenericBinaryFile file(imageWithHeader(100, 0, 0));
    const Zan::FileBlock header = file.fileBlock();
    // A quint32 at 96 ends at 96 + 4 = 100, exactly the image size; at 97 it would end at 101.
    EXPECT_NO_THROW(header.pointer<quint32>(96));
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { header.pointer<quint32>(97); }),
              QStringLiteral("pointer<%1> out of bounds").arg(typeid(quint32).name()));
    // The index counts elements, not bytes: index 2 starts at 88 + 2 * 4 = 96 and still fits,
    // index 3 would end at 104. A negative index is refused too, since it would point before the
    // given address.
    EXPECT_NO_THROW(header.pointer<quint32>(88, 2));
    EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { header.pointer<quint32>(88, 3); }).isEmpty());
    EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { header.pointer<quint32>(0, -1); }).isEmpty());
}

TEST(ImageContainerLookup, HugeAddressesAndIndexesNeverWrapIntoTheImage)
{
    Zan::GenericBinaryFile file(imageWithHeader(100, 0xFFFFFFF0u, 0));
    const Zan::FileBlock header = file.fileBlock();
    // Address 0 lies before an image placed at 0xFFFFFFF0; it must not wrap to offset 16.
    EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { header.pointer<char>(0); }).isEmpty());
    // Address 0xFFFFFFF0 is offset 0 here, so only the index or count is out of range. A tBiquad
    // takes 12 bytes, and 0x7FFFFFFF * 12 cut to 32 bits is -12, which an upper bound check alone
    // would let through. The arithmetic has to be done in a wider type.
    EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { header.pointer<Zan::tBiquad>(0xFFFFFFF0u, 0x7FFFFFFF); }).isEmpty());
    EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { header.arrayPointer<Zan::tBiquad>(0xFFFFFFF0u, 0x7FFFFFFF); }).isEmpty());
    // Offset 15 plus 8 * 12 bytes ends at 111, past the 100 bytes. Added up as 32-bit addresses,
    // 0xFFFFFFFF + 96 would wrap to 95 and seem to fit.
    EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { header.arrayPointer<Zan::tBiquad>(0xFFFFFFFFu, 8); }).isEmpty());
}

TEST(ImageContainerLookup, EmptyArraysFitAnywhereUpToTheEnd)
{
    Zan::GenericBinaryFile file(imageWithHeader(100, 0, 0));
    const Zan::FileBlock header = file.fileBlock();
    // An array without elements needs no bytes, so even the end offset 100 is accepted, but 101 is
    // not.
    for (quint32 address : {0u, 50u, 100u})
        EXPECT_NO_THROW(header.arrayPointer<Zan::tBiquad>(address, 0)) << address;
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { header.arrayPointer<Zan::tBiquad>(101, 0); }),
              QStringLiteral("arrayPointer<%1> out of bounds").arg(typeid(Zan::tBiquad).name()));
    // 64 + 3 * 12 = 100 fills the image to its last byte; starting one byte later overruns it.
    EXPECT_NO_THROW(header.arrayPointer<Zan::tBiquad>(64, 3));
    EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { header.arrayPointer<Zan::tBiquad>(65, 3); }).isEmpty());
    EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { header.arrayPointer<Zan::tBiquad>(64, -1); }).isEmpty());
}

TEST(ImageContainerLookup, ValidatePointers)
{
    QByteArray bytes = imageWithHeader(100, 0, 60);
    // Name block at 70, group block at 80, device block at 60. With a limit of 80 only the group
    // block offends, which shows that an address equal to the limit is already out.
    qToLittleEndian<quint32>(70, bytes.data() + 16);
    qToLittleEndian<quint32>(80, bytes.data() + 20);
    Zan::GenericBinaryFile good(bytes);
    EXPECT_NO_THROW(good.fileBlock().validatePointers(100));
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { good.fileBlock().validatePointers(80); }), "Found erroneous pointers in struct tFile.");

    // 59 is the last byte of the header; 60, as used for the device block above, is the lowest
    // address accepted.
    qToLittleEndian<quint32>(59, bytes.data() + 16);
    Zan::GenericBinaryFile inHeader(bytes);
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { inHeader.fileBlock().validatePointers(100); }), "Found erroneous pointers in struct tFile.");
}

TEST(ImageContainerCrc, CcittFalse)
{
    // 0x29B1 is the published check value of CRC-16/CCITT-FALSE for these nine digits. With length
    // 0 no byte is processed and the start value 0xFFFF comes back.
    EXPECT_EQ(Zan::partialCrc("123456789", 9), 0x29B1);
    EXPECT_EQ(Zan::partialCrc("", 0), 0xFFFF);
}

TEST(ImageContainerTextField, StoresAtMostFieldLengthMinusOneBytes)
{
    struct Case { QString text; QByteArray stored; };
    // The explicit length 4 keeps the trailing zeros, which QByteArray would otherwise drop by
    // stopping at the first one.
    const Case cases[] = {
        {QString(), QByteArray(4, '\0')},
        {QStringLiteral("ab"), QByteArray("ab\0\0", 4)},
        {QStringLiteral("abc"), QByteArray("abc\0", 4)},
        {QStringLiteral("abcd"), QByteArray("abc\0", 4)},
        {QStringLiteral("abcdefgh"), QByteArray("abc\0", 4)},
    };
    for (const Case &c : cases) {
        // Filled with 'x' so that a byte the writer leaves alone is noticed: "ab" must clear both
        // remaining bytes, not just the next one.
        char field[4] = {'x', 'x', 'x', 'x'};
        Zan::writeZeroTerminatedName(field, 4, c.text);
        EXPECT_EQ(QByteArray(field, 4), c.stored) << c.text.toStdString();
        EXPECT_EQ(Zan::readZeroTerminatedName(field, 4, true), c.text.left(3));
    }
}

TEST(ImageContainerTextField, ReadRequiresTerminatorWhenAsked)
{
    const char full[3] = {'a', 'b', 'c'};
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { Zan::readZeroTerminatedName(full, 3, true); }), "Name misses 0 termination");
    // With length 0 there is no byte that could be the terminator, so a required one counts as
    // missing.
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { Zan::readZeroTerminatedName(full, 0, true); }), "Name misses 0 termination");
    EXPECT_EQ(Zan::readZeroTerminatedName(full, 3, false), "abc");
    // Bytes are decoded as Latin-1, so 0xE9 alone gives U+00E9, and reading stops at the zero,
    // before the 'x'.
    const char latin1[3] = {'\xe9', '\0', 'x'};
    EXPECT_EQ(Zan::readZeroTerminatedName(latin1, 3, true), QString(QChar(0xE9)));
}
