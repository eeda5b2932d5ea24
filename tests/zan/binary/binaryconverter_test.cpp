/*
 * Exercises the conversion between presets and binary images in two ways: one preset to one image
 * and back, and one preset split by a preprocessor into several images that are merged again. The
 * splitting preprocessor defined here keeps guarded pointers to the parts it hands out, so a test
 * can see when the converter lets go of them. Parts are released through deferred deletion and
 * vanish once the event queue is flushed by hand. Failures are compared by message text, which
 * small helpers take out of the thrown exception.
 */
#include "support/failureof.h"
#include "support/testrepository.h"
#include "support/tinyfamily.h"
#include "zan/binary/binaryconverter.h"
#include "zan/device/devicedata.h"
#include "zan/preset/trivialpresetpreprocessor.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Created on first use and never deleted, so a converter that holds its address cannot outlive it,
// whatever the order of destruction at exit.
const TinyRepository &tinyRepository()
{
    static const TinyRepository *repo = new TinyRepository;
    return *repo;
}

// Cuts a preset into copies named after their part; the test sees which parts were released.
class SplittingPreprocessor : public Zan::AbstractPresetPreprocessor
{
public:
    // partType takes effect from the second part on; the first part always gets
    // TinyFamily::TypeId. With two parts and an unsupported type, the failure therefore comes
    // after one part that can be converted.
    explicit SplittingPreprocessor(int nParts, Zan::PresetTypeId partType = TinyFamily::TypeId)
        : m_nParts(nParts), m_partType(partType) {}
    // Ownership of the clones goes to the caller. The preprocessor itself keeps nothing that would
    // hold them alive.
    QList<Zan::DPreset *> process(const Zan::DPreset *preset, const Zan::DeviceData &) const override
    {
        QList<Zan::DPreset *> parts;
        for (int i = 0; i < m_nParts; ++i) {
            Zan::DPreset *part = preset->clone();
            part->deviceItem()->setChildData(QStringLiteral("name"), QStringLiteral("part %1").arg(i));
            part->setPresetTypeId(i == 0 ? TinyFamily::TypeId : m_partType);
            parts.append(part);
            made.append(part);
        }
        return parts;
    }
    // Clones the last part instead of joining them all, so the name of the merged preset reveals
    // the order in which the parts arrived. The list must not be empty, because last() needs an
    // element.
    Zan::DPreset *unprocess(const QList<Zan::DPreset *> &presets, const Zan::DeviceData &) const override
    {
        Zan::DPreset *merged = presets.last()->clone();
        return merged;
    }
    // Mutable because process() is const. A QPointer turns null when its object is destroyed, so
    // entries can be checked after deletion without touching freed memory.
    mutable QList<QPointer<Zan::DPreset>> made;

private:
    int m_nParts;
    Zan::PresetTypeId m_partType;
};

// Carries out pending deleteLater() requests. No event loop runs in these tests, so without this
// call the released parts would stay alive.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An empty result means that nothing was thrown, so comparing it with a message also fails when
// the expected error is absent. Unrelated exceptions pass through to the test.
QString exportFailureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Zan::TreeExportFailure &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(BinaryConverterLookup, UnknownPresetTypesFail)
{
    const Zan::BinaryConverter converter(&tinyRepository());
    const auto matrix6504 = emptyPreset(6504);
    EXPECT_EQ(exportFailureOf([&] { converter.convertPresetToBinary(matrix6504.get()); }),
              "Unsupported PTI for binary export: 6504");
    // Sixty bytes are enough to get past the size check, so the little-endian type id at offset 28
    // decides the outcome.
    QByteArray image(60, '\0');
    qToLittleEndian<qint32>(2000, image.data() + 28);
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { converter.buildPresetFromBinary(image); }), "Preset has unsupported type id: 2000");
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { converter.patchRawPresetName(image, QStringLiteral("a")); }),
              "Patch name failed: PTI 2000 unsupported");
    // With one byte less the size error comes first, although the type id still lies inside the
    // image.
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { converter.buildPresetFromBinary(image.left(59)); }),
              "Filesize too small (59, expected >60)");
}

TEST(BinaryConverterLookup, WithoutAnyMapper6502IsUnsupported)
{
    // testRepository() yields no mapper for 6502, so the export ends in the same error as an
    // unknown type.
    const Zan::BinaryConverter converter(&testRepository());
    const auto preset = emptyPreset(6502);
    EXPECT_EQ(exportFailureOf([&] { converter.convertPresetToBinary(preset.get()); }),
              "Unsupported PTI for binary export: 6502");
}

TEST(BinaryConverterLookup, ConvertsReadsAndRenamesThroughTheMapper)
{
    const Zan::BinaryConverter converter(&tinyRepository());
    const auto preset = namedPreset(QStringLiteral("Front"));
    const QByteArray image = converter.convertPresetToBinary(preset.get());
    const auto back = converter.buildPresetFromBinary(image);
    EXPECT_EQ(back->deviceItem()->childData(Zan::NameTag, 0).toString(), "Front");
    // The rename works on the raw image; reading the result back shows that the patched bytes
    // still form a complete preset.
    const auto renamed = converter.buildPresetFromBinary(converter.patchRawPresetName(image, QStringLiteral("Rear")));
    EXPECT_EQ(renamed->deviceItem()->childData(Zan::NameTag, 0).toString(), "Rear");
}

TEST(BinaryConverterPreprocessing, TrivialPreprocessorKeepsOneImage)
{
    const Zan::BinaryConverter converter(&tinyRepository());
    const Zan::TrivialPresetPreprocessor trivial;
    const auto preset = namedPreset(QStringLiteral("One"));
    const QVector<QByteArray> images = converter.preprocAndConvertPresetToBinary(preset.get(), &trivial, Zan::DeviceData());
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first(), converter.convertPresetToBinary(preset.get()));

    const auto merged = converter.buildAndMergePresetFromBinaries(images, &trivial, Zan::DeviceData());
    EXPECT_EQ(merged->deviceItem()->childData(Zan::NameTag, 0).toString(), "One");
    try {
        // Two images give two parts, which the trivial preprocessor does not merge; the count in
        // the message is the length of this list.
        converter.buildAndMergePresetFromBinaries({images.first(), images.first()}, &trivial, Zan::DeviceData());
        ADD_FAILURE() << "no error";
    } catch (const Zan::PresetUnprocessingError &e) {
        EXPECT_EQ(e.message(), "Error unprocessing \"2\" preset parts: Not Implemented");
    }
}

TEST(BinaryConverterPreprocessing, PartsAreConvertedInOrderAndReleasedLater)
{
    const Zan::BinaryConverter converter(&tinyRepository());
    const SplittingPreprocessor splitter(3);
    const auto preset = namedPreset(QStringLiteral("Whole"));
    const QVector<QByteArray> images = converter.preprocAndConvertPresetToBinary(preset.get(), &splitter, Zan::DeviceData());
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(converter.buildPresetFromBinary(images.at(i))->deviceItem()->childData(Zan::NameTag, 0),
                  QStringLiteral("part %1").arg(i));
    // The parts outlive the conversion call: their deletion is only scheduled, so the guarded
    // pointers are still set here and turn null after the flush.
    for (const auto &part : splitter.made)
        EXPECT_FALSE(part.isNull());
    flushDeferredDeletes();
    for (const auto &part : splitter.made)
        EXPECT_TRUE(part.isNull());

    const auto merged = converter.buildAndMergePresetFromBinaries(images, &splitter, Zan::DeviceData());
    // The last of three parts is "part 2", which shows that the merge received the parts in the
    // order of the images.
    EXPECT_EQ(merged->deviceItem()->childData(Zan::NameTag, 0).toString(), "part 2");
}

TEST(BinaryConverterPreprocessing, FailingPartStillReleasesEveryPart)
{
    const Zan::BinaryConverter converter(&tinyRepository());
    // Part 0 converts and part 1 has a type without a mapper, so the exception leaves the
    // converter halfway through the list.
    const SplittingPreprocessor splitter(2, 6504);
    const auto preset = namedPreset(QStringLiteral("Whole"));
    EXPECT_EQ(exportFailureOf([&] { converter.preprocAndConvertPresetToBinary(preset.get(), &splitter, Zan::DeviceData()); }),
              "Unsupported PTI for binary export: 6504");
    flushDeferredDeletes();
    // Without the size check, an empty list would let the loop below pass without testing
    // anything.
    ASSERT_EQ(splitter.made.size(), 2);
    for (const auto &part : splitter.made)
        EXPECT_TRUE(part.isNull());
}

TEST(BinaryConverterPreprocessing, FailingImageFailsTheMerge)
{
    const Zan::BinaryConverter converter(&tinyRepository());
    const SplittingPreprocessor splitter(1);
    const QByteArray good = converter.convertPresetToBinary(namedPreset(QStringLiteral("a")).get());
    // The first image is whole and the second is cut to 20 bytes. One unreadable image is enough
    // to end the merge with that image's own error.
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { converter.buildAndMergePresetFromBinaries({good, good.left(20)}, &splitter, Zan::DeviceData()); }),
              "Filesize too small (20, expected >60)");
}
