/*
 * Runs a preset mapper's write, read and rename flow on the small TinyFamily format. tinyPreset
 * builds the source tree, the mapper writes it, and several tests patch fields of the image by
 * byte offset before reading or renaming it. They rely on a 60-byte header, a 32-byte device
 * record starting with the name, then four 12-byte biquads for each output. The last test covers
 * the trivial preprocessor and needs no image.
 */
#include "support/failureof.h"
#include "support/logcapture.h"
#include "support/testrepository.h"
#include "support/tinyfamily.h"
#include "zan/binary/partialcrc.h"
#include "zan/device/devicedata.h"
#include "zan/preset/trivialpresetpreprocessor.h"
#include "zan/preset/treetags.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

const Zan::PresetDescription *tinyDescription()
{
    return testRepository().configByPresetTypeId(TinyFamily::TypeId);
}

std::unique_ptr<Zan::DPreset> tinyPreset(const QString &name)
{
    auto preset = emptyPreset(TinyFamily::TypeId);
    Zan::TreeItem *root = preset->deviceItem();
    root->setChildData(QStringLiteral("name"), name);
    // Both outputs must exist before the next line fetches output 1. Output 0 gets no equaliser,
    // so a mix-up between outputs shows.
    root->resizeChildArray(QStringLiteral("output"), 2);
    Zan::TreeItem *eq = root->child(Zan::OutputTag, 1)->createChild(Zan::EqTag);
    eq->setChildData(QStringLiteral("frequency"), 500.0);
    eq->setChildData(QStringLiteral("gain"), -6.0);
    eq->setChildData(QStringLiteral("active"), true);
    return preset;
}

quint16 crcOf(QByteArray image, int length)
{
    // The checksum field lies inside the covered range and counts as zero. image is a by-value
    // copy, so the caller's bytes keep their checksum.
    qToLittleEndian<quint16>(0, image.data() + 44);
    return Zan::partialCrc(image.constData(), length);
}

quint16 storedCrc(const QByteArray &image)
{
    return qFromLittleEndian<quint16>(image.constData() + 44);
}

// Header plus device record, 60 + 32 = 92 bytes; the biquads behind them are not covered.
constexpr int CrcLength = 60 + TinyFamily::DeviceRecord::Size;

} // namespace

TEST(PresetMapperFlow, WriteThenReadRestoresThePreset)
{
    const TinyFamily::Mapper mapper(tinyDescription());
    const auto preset = tinyPreset(QStringLiteral("Stage left"));
    const QByteArray image = mapper.presetToBinary(preset.get());
    // Four sections are reserved for each output whether used or not: 60 + 32 + 96 = 188 bytes.
    ASSERT_EQ(image.size(), 60 + 32 + 2 * 4 * 12);
    EXPECT_EQ(qFromLittleEndian<qint32>(image.constData() + 28), TinyFamily::TypeId);
    EXPECT_EQ(qFromLittleEndian<quint16>(image.constData() + 50), 0x8000);
    EXPECT_EQ(storedCrc(image), crcOf(image, CrcLength));

    const auto back = mapper.binaryToPreset(image);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->deviceItem()->childData(Zan::NameTag, 0).toString(), "Stage left");
    ASSERT_EQ(back->nChildren(Zan::TIAddr{{Zan::DeviceTag}}, Zan::OutputTag), 2);
    const Zan::TreeItem *eq = back->deviceItem()->child(Zan::OutputTag, 1)->child(Zan::EqTag, 0);
    EXPECT_EQ(eq->childData(Zan::FrequencyTag, 0).toDouble(), 500.0);
    EXPECT_EQ(eq->childData(Zan::GainTag, 0).toDouble(), -6.0);
}

TEST(PresetMapperFlow, ShortImageFailsWithTheSizeMessage)
{
    const TinyFamily::Mapper mapper(tinyDescription());
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { mapper.binaryToPreset(QByteArray()); }), "Filesize too small (0, expected >60)");
}

TEST(PresetMapperFlow, TreeErrorBecomesFailedToBuildTree)
{
    const TinyFamily::Mapper mapper(tinyDescription());
    QByteArray image = mapper.presetToBinary(tinyPreset(QStringLiteral("x")).get());
    // eqtype code 15 lies outside the value list.
    const int flagsOffset = 60 + 32 + 4 * 12 + 4;
    // The offset is 60 + 32 + 48 + 4 = 144, past output 0's four biquads to the flags of output
    // 1's first one. The OR sets bits 8 to 11 and keeps the others.
    qToLittleEndian<quint16>(quint16(qFromLittleEndian<quint16>(image.constData() + flagsOffset) | 0x0F00),
                             image.data() + flagsOffset);
    // Has to exist before the read, because the logged warning is checked as well as the generic
    // exception text.
    LogCapture log;
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { mapper.binaryToPreset(image); }), "Failed to build tree.");
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to read binary:"}));
}

TEST(PresetMapperFlow, DamagedAddressesFailWithTheirCheck)
{
    const TinyFamily::Mapper mapper(tinyDescription());
    const QByteArray good = mapper.presetToBinary(tinyPreset(QStringLiteral("x")).get());
    struct Case { int offset; quint32 value; const char *prefix; };
    const Case cases[] = {
        {24, 0xFFFFFFF0u, "pointer<"},      // device block address
        {0, 0x1000u, "pointer<"},           // self-address moves every address before the image
        {60 + 28, 0x7FFFFFFFu, "pointer<"}, // biquad array address
        {60 + 24, 5u, "pointer<"},          // output count beyond the biquads present
    };
    // Each case damages a fresh copy, so one broken field is tested at a time. Five outputs, for
    // instance, would need 5 * 4 * 12 = 240 bytes of biquads where 96 are present.
    for (const Case &c : cases) {
        QByteArray image = good;
        // The output count is 16 bits wide; a 32-bit write would also overwrite the two bytes
        // after it.
        if (c.offset == 60 + 24)
            qToLittleEndian<quint16>(quint16(c.value), image.data() + c.offset);
        else
            qToLittleEndian<quint32>(c.value, image.data() + c.offset);
        EXPECT_TRUE(failureOf<Zan::TreeImportFailure>([&] { mapper.binaryToPreset(image); }).startsWith(c.prefix)) << c.offset;
    }
}

TEST(PresetMapperRename, ChangesOnlyTheNameAndKeepsTheCrcValid)
{
    const TinyFamily::Mapper mapper(tinyDescription());
    const QByteArray image = mapper.presetToBinary(tinyPreset(QStringLiteral("Old")).get());
    const QByteArray renamed = mapper.patchPresetName(image, QStringLiteral("Renamed"));
    ASSERT_EQ(renamed.size(), image.size());
    for (int i = 0; i < image.size(); ++i) {
        if ((i >= 60 && i < 60 + TinyFamily::NameLength) || i == 44 || i == 45)
            continue;
        EXPECT_EQ(renamed.at(i), image.at(i)) << "byte " << i;
    }
    EXPECT_EQ(storedCrc(renamed), crcOf(renamed, CrcLength));
    // Shows that the checksum was recomputed and not just carried over.
    EXPECT_NE(storedCrc(renamed), storedCrc(image));
    EXPECT_EQ(mapper.binaryToPreset(renamed)->deviceItem()->childData(Zan::NameTag, 0).toString(), "Renamed");
}

TEST(PresetMapperRename, WrongCrcIsLeftAlone)
{
    const TinyFamily::Mapper mapper(tinyDescription());
    QByteArray image = mapper.presetToBinary(tinyPreset(QStringLiteral("Old")).get());
    qToLittleEndian<quint16>(0x1234, image.data() + 44);
    // A checksum that was already wrong is not recomputed, so renaming does not make a damaged
    // image look intact.
    EXPECT_EQ(storedCrc(mapper.patchPresetName(image, QStringLiteral("New"))), 0x1234);
}

TEST(PresetMapperRename, NameAsLongAsTheFieldStaysReadable)
{
    const TinyFamily::Mapper mapper(tinyDescription());
    const QByteArray image = mapper.presetToBinary(tinyPreset(QStringLiteral("Old")).get());
    // Fills the whole field and leaves no room for a terminator, so the last character has to give
    // way to the zero byte.
    const QString longName(TinyFamily::NameLength, QLatin1Char('n'));
    const QByteArray renamed = mapper.patchPresetName(image, longName);
    EXPECT_EQ(renamed.at(60 + TinyFamily::NameLength - 1), '\0');
    EXPECT_EQ(mapper.binaryToPreset(renamed)->deviceItem()->childData(Zan::NameTag, 0).toString(),
              longName.left(TinyFamily::NameLength - 1));
}

TEST(PresetMapperRename, DamagedImagesFail)
{
    const TinyFamily::Mapper mapper(tinyDescription());
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { mapper.patchPresetName(QByteArray(59, '\0'), QStringLiteral("a")); }),
              "Filesize too small (59, expected >60)");
    QByteArray image = mapper.presetToBinary(tinyPreset(QStringLiteral("Old")).get());
    // Points the device block at byte 180 of 188, leaving 8 bytes for a 32-byte record, so the
    // rename has to fail.
    qToLittleEndian<quint32>(quint32(image.size() - 8), image.data() + 24);
    EXPECT_TRUE(failureOf<Zan::TreeImportFailure>([&] { mapper.patchPresetName(image, QStringLiteral("a")); }).startsWith("pointer<"));
}

TEST(PresetMapperPreprocessor, TrivialUnprocessTakesExactlyOnePart)
{
    const Zan::TrivialPresetPreprocessor trivial;
    const auto a = emptyPreset(TinyFamily::TypeId);
    const auto b = emptyPreset(TinyFamily::TypeId);
    EXPECT_TRUE(trivial.process(a.get(), Zan::DeviceData()).isEmpty());
    // The same pointer comes back, not a copy, and a still owns the preset.
    EXPECT_EQ(trivial.unprocess({a.get()}, Zan::DeviceData()), a.get());
    try {
        trivial.unprocess({a.get(), b.get()}, Zan::DeviceData());
        // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const Zan::PresetUnprocessingError &e) {
        EXPECT_EQ(e.message(), "Error unprocessing \"2\" preset parts: Not Implemented");
    }
}
