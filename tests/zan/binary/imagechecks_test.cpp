// Damaged images of every family are refused before any block is read; a stale partial CRC is
// logged, and refused on request; an intact image is read without garbage left for later. The images
// are the committed mapper inputs under tests/data/fuzz.
#include "support/failureof.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/binary/binaryfileimportexport.h"
#include "zan/binary/daglobal/presetbinaryfilemapper.h"
#include "zan/binary/fileblock.h"
#include "zan/binary/genericbinaryfile.h"
#include "zan/binary/daxover/presetbinaryfilemapper.h"
#include "zan/binary/jov/presetbinaryfilemapper.h"
#include "zan/binary/tqro/presetbinaryfilemapper.h"
#include "zan/binary/vyk/presetbinaryfilemapper.h"
#include "zan/common/exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QEvent>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Family
{
    const char *name;
    Zan::PresetTypeId type;
    const char *image;
    std::function<std::unique_ptr<Zan::PresetBinaryFileMapperInterface>(const Zan::PresetDescription *)> make;
    bool hasPartialCrc;
};

template <typename Mapper>
std::unique_ptr<Zan::PresetBinaryFileMapperInterface> makeMapper(const Zan::PresetDescription *description)
{
    return std::make_unique<Mapper>(description);
}

const std::vector<Family> &families()
{
    static const std::vector<Family> all = {
        {"Jov", 6500, "fuzz/jovmapper/dev-6500.bin", makeMapper<JovBin::PresetBinaryFileMapper>, true},
        {"DAGlobal", 4001, "fuzz/daglobalmapper/global-2in-2out-1amp.bin", makeMapper<DAGlobalBin::PresetBinaryFileMapper>, true},
        {"DAXover", 4000, "fuzz/daxovermapper/xover-6-outputs.bin", makeMapper<DAXoverBin::PresetBinaryFileMapper>, true},
        {"Tqro", 252, "fuzz/tqromapper/two-outputs.bin", makeMapper<TqroBin::PresetBinaryFileMapper>, true},
        {"Vyk", 251, "fuzz/vykmapper/vyk-251.bin", makeMapper<VykBin::PresetBinaryFileMapper>, false},
    };
    return all;
}

void putU32(QByteArray &image, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, image.data() + offset);
}

void putU16(QByteArray &image, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, image.data() + offset);
}

quint32 u32(const QByteArray &image, int offset)
{
    return qFromLittleEndian<quint32>(image.constData() + offset);
}

// Counts the deferred deletions the application delivers while it lives.
class DeferredDeletionCounter : public QObject
{
public:
    DeferredDeletionCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete)
            ++count;
        return false;
    }
};

// The built-in descriptions with the family mappers above.
class FamilyRepository : public TestRepository
{
public:
    std::unique_ptr<Zan::PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(Zan::PresetTypeId id) const override
    {
        for (const Family &family : families()) {
            if (family.type == id)
                return family.make(configByPresetTypeId(id));
        }
        return nullptr;
    }
};

} // namespace

TEST(ImageChecks, DamagedHeadersAreRefusedInEveryFamily)
{
    struct Damage
    {
        const char *name;
        std::function<void(QByteArray &)> apply;
    };
    const Damage damages[] = {
        {"size field 0", [](QByteArray &i) { putU32(i, 4, 0); }},
        {"size field 1 MB too large", [](QByteArray &i) { putU32(i, 4, u32(i, 4) + (1u << 20)); }},
        {"size field 0xFFFFFFFF", [](QByteArray &i) { putU32(i, 4, 0xFFFFFFFFu); }},
        {"last 4 bytes missing", [](QByteArray &i) { i.chop(4); }},
        {"4 bytes appended", [](QByteArray &i) { i.append(4, '\0'); }},
        {"name block past the end", [](QByteArray &i) { putU32(i, 16, quint32(i.size())); }},
        {"name block far past the end", [](QByteArray &i) { putU32(i, 16, 0xFFFFFFF0u); }},
        {"device block inside the header", [](QByteArray &i) { putU32(i, 24, 8); }},
        {"device block past the end", [](QByteArray &i) { putU32(i, 24, quint32(i.size())); }},
        {"group count 65535", [](QByteArray &i) { putU16(i, 48, 0xFFFF); }},
        {"one group item past the end",
         [](QByteArray &i) {
             putU16(i, 48, 1);
             putU32(i, 20, quint32(i.size() - 4));
         }},
    };
    for (const Family &family : families()) {
        SCOPED_TRACE(family.name);
        const auto mapper = family.make(testRepository().configByPresetTypeId(family.type));
        const QByteArray intact = TestData::read(QString::fromLatin1(family.image));
        ASSERT_GT(intact.size(), 60);
        EXPECT_NO_THROW(mapper->binaryToPreset(intact));
        for (const Damage &damage : damages) {
            SCOPED_TRACE(damage.name);
            QByteArray image = intact;
            damage.apply(image);
            EXPECT_FALSE(failureOf<Zan::TreeImportFailure>([&] { mapper->binaryToPreset(image); }).isEmpty());
        }
    }
}

TEST(ImageChecks, RelocatedImagesAreCheckedAgainstTheirOwnAddress)
{
    // The image says it lives at 0x1000: its block addresses are 0x1000 and more.
    QByteArray image = TestData::read(QStringLiteral("fuzz/imagecontainer/relocated-image.bin"));
    ASSERT_EQ(u32(image, 0), 0x1000u);
    EXPECT_NO_THROW(Zan::GenericBinaryFile(image).fileBlock().checkAgainstImage());
    putU32(image, 16, 0x1000 + 8); // the name block inside the header
    EXPECT_EQ(failureOf<Zan::TreeImportFailure>([&] { Zan::GenericBinaryFile(image).fileBlock().checkAgainstImage(); }),
              "Found erroneous pointers in struct tFile.");
    putU32(image, 16, 8); // an address below the image
    EXPECT_TRUE(failureOf<Zan::TreeImportFailure>([&] { Zan::GenericBinaryFile(image).fileBlock().checkAgainstImage(); })
                    .startsWith("pointer<"));
}

TEST(ImageChecks, StalePartialCrcIsLoggedAndRefusedOnlyWhenStrict)
{
    for (const Family &family : families()) {
        SCOPED_TRACE(family.name);
        const auto mapper = family.make(testRepository().configByPresetTypeId(family.type));
        // Written again, the image carries its own CRC.
        const QByteArray fresh =
            mapper->presetToBinary(mapper->binaryToPreset(TestData::read(QString::fromLatin1(family.image))).get());
        {
            LogCapture log;
            EXPECT_NO_THROW(mapper->binaryToPreset(fresh, Zan::ImageCheck::Strict));
            EXPECT_FALSE(log.has(QtWarningMsg, {"Partial CRC"})) << qPrintable(log.text());
        }
        QByteArray stale = fresh;
        stale[44] = char(stale[44] ^ 0x01);
        {
            LogCapture log;
            EXPECT_NO_THROW(mapper->binaryToPreset(stale));
            EXPECT_EQ(log.has(QtWarningMsg, {"Partial CRC"}), family.hasPartialCrc) << qPrintable(log.text());
        }
        const QString strict = failureOf<Zan::TreeImportFailure>([&] { mapper->binaryToPreset(stale, Zan::ImageCheck::Strict); });
        EXPECT_EQ(strict.startsWith(QStringLiteral("Partial CRC")), family.hasPartialCrc) << qPrintable(strict);
    }
}

// File imports are strict: an image cut short with its size field to match, or (in a family without
// partial CRC) one that does not write back as it was read, is refused saying why; a device's image is
// still read leniently, and an intact one passes both.
TEST(ImageChecks, FileImportsRefuseCutAndDamagedImagesAndSayWhy)
{
    QTemporaryDir dir;
    FamilyRepository repository;
    const Zan::BinaryFileImportExport files(&repository);
    for (const Family &family : families()) {
        SCOPED_TRACE(family.name);
        const auto mapper = family.make(testRepository().configByPresetTypeId(family.type));
        const QByteArray fresh =
            mapper->presetToBinary(mapper->binaryToPreset(TestData::read(QString::fromLatin1(family.image))).get());
        QByteArray cut = fresh.left(fresh.size() - 4);
        putU32(cut, 4, u32(cut, 4) - 4);
        // A byte of the image that the preset does not hold: changed, it is not written back.
        int unheld = -1;
        if (!family.hasPartialCrc) {
            for (int i = Zan::FileBlock::HeaderSize; i < fresh.size() && unheld < 0; ++i) {
                QByteArray changed = fresh;
                changed[i] = char(changed.at(i) ^ 0x40);
                try {
                    if (mapper->presetToBinary(mapper->binaryToPreset(changed).get()).at(i) != changed.at(i))
                        unheld = i;
                } catch (const Zan::Exception &) {
                }
            }
            ASSERT_GE(unheld, 0);
        }
        QByteArray damaged = fresh;
        if (unheld >= 0)
            damaged[unheld] = char(damaged.at(unheld) ^ 0x40);
        struct Case
        {
            const char *what;
            QByteArray image;
            bool refused;
            const char *reason; // a part of the refusal's text
        };
        const Case cases[] = {
            {"intact", fresh, false, ""},
            // Some families find their blocks cut; the others only by the layout's size.
            {"cut by 4 bytes, size field to match", cut, true, ""},
            {"a byte the preset does not hold", damaged, unheld >= 0, "does not read back as stored"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const QString file = dir.filePath(QStringLiteral("image.bin"));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(c.image);
            out.close();
            LogCapture log;
            const QString refusal = failureOf<Zan::TreeImportFailure>([&] { files.importFromFile(file); });
            EXPECT_EQ(!refusal.isEmpty(), c.refused) << qPrintable(refusal);
            EXPECT_TRUE(!c.refused || refusal.contains(QLatin1String(c.reason))) << qPrintable(refusal);
            if (c.image != cut) {
                EXPECT_NO_THROW(mapper->binaryToPreset(c.image)) << "a device's image is read leniently";
            }
        }
    }
}

// A read builds a tree nobody else has seen yet: the items it replaces while reading are deleted at once,
// not one posted event each (for the largest images, that queue cost more than the read itself).
TEST(ImageChecks, ReadsLeaveNoDeferredDeletionsBehind)
{
    for (const Family &family : families()) {
        SCOPED_TRACE(family.name);
        const auto mapper = family.make(testRepository().configByPresetTypeId(family.type));
        const QByteArray image = TestData::read(QString::fromLatin1(family.image));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DeferredDeletionCounter deletions;
        ASSERT_NE(mapper->binaryToPreset(image), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(deletions.count, 0);
    }
}
