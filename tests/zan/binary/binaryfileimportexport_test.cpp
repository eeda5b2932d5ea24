/*
 * Exercises saving presets as raw binary files or as C array text, and loading the raw form again.
 * A fixed-image mapper replaces the real conversion, so the expected file content is known to the
 * byte and the tests can concentrate on file handling. The repository maps one type id, which
 * makes any other id a ready source of conversion failures. Several tests put old content in place
 * first and compare it after a failed export, since a failure at any stage must leave the earlier
 * file whole.
 */
#include "zan/binary/binaryfileimportexport.h"

#include "support/filesizelimit.h"
#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetbinaryfilemapperinterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Zan;

namespace {

constexpr PresetTypeId MappedType = 6500;

// An image of 64 bytes whose header names the mapped preset type.
QByteArray fixedImage()
{
    // The type id sits at offset 28 in little-endian order, where the converter looks for it. The
    // non-zero last byte makes a truncated or zero-filled tail differ from the image.
    QByteArray image(64, '\0');
    qToLittleEndian<qint32>(MappedType, image.data() + 28);
    image[63] = '\x5a';
    return image;
}

// Stands in for a family mapper: every preset becomes the fixed image; only that image reads back.
class FixedImageMapper : public PresetBinaryFileMapperInterface
{
public:
    explicit FixedImageMapper(const DeviceConfigRepo *repository) : m_repository(repository) {}
    using PresetBinaryFileMapperInterface::binaryToPreset;
    std::unique_ptr<DPreset> binaryToPreset(const QByteArray &image, ImageCheck) const override
    {
        // Compares the whole image, so a single changed, missing or added byte on the way through
        // the file becomes an import failure.
        if (image != fixedImage())
            throw TreeImportFailure(QStringLiteral("unexpected image"));
        // createEmptyPreset() returns a raw pointer; the unique_ptr takes over its ownership at
        // once.
        return std::unique_ptr<DPreset>(m_repository->createEmptyPreset(MappedType));
    }
    QByteArray presetToBinary(const DPreset *) const override { return fixedImage(); }
    QByteArray patchPresetName(const QByteArray &image, const QString &) const override { return image; }

private:
    // Not owned. The repository has to outlive the mappers it builds, which holds here because
    // repository() never deletes its object.
    const DeviceConfigRepo *m_repository;
};

// Maps only MappedType; every other preset type fails to convert.
class FixedImageRepository : public TestRepository
{
public:
    std::unique_ptr<PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(PresetTypeId id) const override
    {
        // A null mapper is how a repository declares a type unsupported; exporting such a preset
        // then ends in TreeExportFailure.
        if (id != MappedType)
            return nullptr;
        return std::make_unique<FixedImageMapper>(this);
    }
};

// Created on first use and never deleted, so the pointer that each mapper keeps stays valid until
// the process ends.
const FixedImageRepository &repository()
{
    static const FixedImageRepository *repo = new FixedImageRepository;
    return *repo;
}

std::unique_ptr<DPreset> preset(PresetTypeId id)
{
    return std::unique_ptr<DPreset>(repository().createEmptyPreset(id));
}

// The marker text keeps a file that cannot be opened apart from one that is merely empty.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failed open
// therefore ends only this helper, and the calling test goes on. The content reaches the disk when
// the QFile is destroyed at the end.
void writeContent(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(BinaryFileImportExportCArray, LayoutOfWordsLinesAndLength)
{
    struct Case
    {
        const char *image;
        bool swap;
        const char *text;
    };
    // Words are four bytes each. Without swapping, the bytes 01 02 03 04 read as 0x01020304, and
    // with swapping as 0x04030201. Six bytes give two words, the last made from the two left over:
    // ee ff becomes 0xffee. A line holds four words, so the fifth starts a new one. Empty input
    // still gives a valid frame with length zero.
    const Case cases[] = {
        {"0102030405060708", true,
         "unsigned int array[] = {\n0x04030201 ,0x08070605 ,}; \n\n unsigned long array_length = 0x00000002;\n\n"
         " #define ARRAY_LENGTH 0x00000002\n\n"},
        {"0102030405060708", false,
         "unsigned int array[] = {\n0x01020304 ,0x05060708 ,}; \n\n unsigned long array_length = 0x00000002;\n\n"
         " #define ARRAY_LENGTH 0x00000002\n\n"},
        {"aabbccddeeff", true,
         "unsigned int array[] = {\n0xddccbbaa ,0xffee ,}; \n\n unsigned long array_length = 0x00000002;\n\n"
         " #define ARRAY_LENGTH 0x00000002\n\n"},
        {"0000000111111112222222233333333444444445", false,
         "unsigned int array[] = {\n0x00000001 ,0x11111112 ,0x22222223 ,0x33333334 ,\n0x44444445 ,}; \n\n"
         " unsigned long array_length = 0x00000005;\n\n #define ARRAY_LENGTH 0x00000005\n\n"},
        {"", false,
         "unsigned int array[] = {\n}; \n\n unsigned long array_length = 0x00000000;\n\n #define ARRAY_LENGTH 0x00000000\n\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BinaryFileImportExport::cArrayText(QByteArray::fromHex(c.image), c.swap).toStdString(),
                  std::string(c.text))
            << c.image << (c.swap ? " swapped" : "");

    // 0x10001 words of four bytes: the count no longer fits in 16 bits, so a length cut to that
    // width would show up as 1.
    const QByteArray large = BinaryFileImportExport::cArrayText(QByteArray(4 * 0x10001, '\0'), false);
    EXPECT_TRUE(large.endsWith(" unsigned long array_length = 0x00010001;\n\n #define ARRAY_LENGTH 0x00010001\n\n"));
}

TEST(BinaryFileImportExportFiles, ExportWritesTheImageAndImportReadsItBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const BinaryFileImportExport io(&repository());
    const QString binPath = dir.filePath(QStringLiteral("preset.bin"));
    // The temporary preset lives until the end of the full expression, which covers the whole
    // export.
    io.exportToFile(preset(MappedType).get(), binPath);
    EXPECT_EQ(contentOf(binPath), fixedImage());
    const std::unique_ptr<DPreset> back = io.importFromFile(binPath);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->presetTypeId(), MappedType);

    const QString cPath = dir.filePath(QStringLiteral("preset.c"));
    io.exportToCFile(preset(MappedType).get(), cPath, true);
    // The file must hold exactly the text of cArrayText() for the same image and the same swap
    // setting, with nothing added by the save.
    EXPECT_EQ(contentOf(cPath), BinaryFileImportExport::cArrayText(fixedImage(), true));
}

// A failed conversion must not truncate the file it would have replaced.
TEST(BinaryFileImportExportFiles, FailedConversionLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const BinaryFileImportExport io(&repository());
    // 6401 has no mapper, so both kinds of export fail in the conversion, before there is anything
    // to write.
    const std::unique_ptr<DPreset> unmapped = preset(6401);
    for (const bool cArray : {false, true}) {
        const QString path = dir.filePath(cArray ? QStringLiteral("old.c") : QStringLiteral("old.bin"));
        // Without old content in place, a file emptied too early could not be told from one that
        // was never touched.
        writeContent(path, "previous content");
        if (cArray)
            EXPECT_THROW(io.exportToCFile(unmapped.get(), path, true), TreeExportFailure);
        else
            EXPECT_THROW(io.exportToFile(unmapped.get(), path), TreeExportFailure);
        EXPECT_EQ(contentOf(path), QByteArray("previous content"));
    }
}

// A disk that fills up during the save: the export fails and the previous file stays whole. Both
// exports are small enough to sit in Qt's write buffer until the commit.
TEST(BinaryFileImportExportFiles, FullDiskLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const BinaryFileImportExport io(&repository());
    const std::unique_ptr<DPreset> mapped = preset(MappedType);
    for (const bool cArray : {false, true}) {
        const QString path = dir.filePath(cArray ? QStringLiteral("old.c") : QStringLiteral("old.bin"));
        // Written before the limit is set up, so preparing the old file is not affected by it.
        writeContent(path, "previous content");
        bool thrown = false;
        {
            // The inner block destroys the limit before the results are read and reported. The
            // image has 64 bytes and its C text is longer still, so neither fits into 32.
            const FileSizeLimit limit(32);
            ASSERT_TRUE(limit.isActive());
            try {
                if (cArray)
                    io.exportToCFile(mapped.get(), path, true);
                else
                    io.exportToFile(mapped.get(), path);
            } catch (const PresetSaveFailed &) {
                // Recorded in a flag and checked outside the block, where the limit is no longer
                // in force.
                thrown = true;
            }
        }
        EXPECT_TRUE(thrown) << path.toStdString();
        EXPECT_EQ(contentOf(path), QByteArray("previous content"));
    }
    // The listing is sorted by name and must hold just the two old files, so no partly written
    // file is left under another visible name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("old.bin"), QStringLiteral("old.c")}));
}

// A file that cannot be written is reported, not passed over as success.
TEST(BinaryFileImportExportFiles, UnwritableFileIsReported)
{
    QTemporaryDir dir;
    const BinaryFileImportExport io(&repository());
    // The folder is never created, so the save fails for want of a directory, which the system
    // reports as ENOENT.
    const QString path = dir.filePath(QStringLiteral("no-such-folder/preset.bin"));
    try {
        io.exportToFile(preset(MappedType).get(), path);
        FAIL() << "no exception";
    } catch (const PresetSaveFailed &e) {
        // With the system's reason.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Failed to save preset \"%1\": ").arg(path)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(qt_error_string(ENOENT))) << e.message().toStdString();
    }
    EXPECT_THROW(io.exportToCFile(preset(MappedType).get(), path, false), PresetSaveFailed);
    EXPECT_FALSE(QFile::exists(path));
}

// A full disk says so in the refusal.
TEST(BinaryFileImportExportFiles, FullDiskIsReportedWithTheSystemsReason)
{
    QTemporaryDir dir;
    const BinaryFileImportExport io(&repository());
    const QString path = dir.filePath(QStringLiteral("preset.c"));
    // Declared outside the block so that it survives the limit. It stays empty if nothing is
    // thrown, and the check for the system's text then fails.
    QString message;
    {
        const FileSizeLimit diskFull(16);
        ASSERT_TRUE(diskFull.isActive());
        try {
            io.exportToCFile(preset(MappedType).get(), path, false);
        } catch (const PresetSaveFailed &e) {
            message = e.message();
        }
    }
    // Exceeding a file size limit gives EFBIG, so that is the reason to look for in the message.
    EXPECT_TRUE(message.contains(qt_error_string(EFBIG))) << message.toStdString();
    // There was no earlier file here, so a failed save must not leave a new one behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(BinaryFileImportExportFiles, ShortOrMissingFilesFailWithTheSizeMessage)
{
    QTemporaryDir dir;
    const BinaryFileImportExport io(&repository());
    const QString shortPath = dir.filePath(QStringLiteral("short.bin"));
    // One byte short of the 60 that the size check asks for.
    writeContent(shortPath, fixedImage().left(59));
    struct Case
    {
        QString path;
        const char *message;
    };
    // A missing file is treated like an empty one: it is reported with size 0 through the same
    // message, not as a separate open error.
    for (const Case &c : {Case{shortPath, "Filesize too small (59, expected >60)"},
                          Case{dir.filePath(QStringLiteral("missing.bin")), "Filesize too small (0, expected >60)"}}) {
        try {
            io.importFromFile(c.path);
            ADD_FAILURE() << "no exception for " << c.path.toStdString();
        } catch (const TreeImportFailure &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
}

} // namespace
