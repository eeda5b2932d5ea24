/*
 * Checks the verdict that checkAgainstManifest gives on a firmware image by looking it up in a
 * checksum list in the same folder. A table of images and lists covers each verdict and the
 * spellings of a list that are accepted or refused. Where the sha256sum program is installed, it
 * is run on the same files, so that both readers agree on what matches. Each test works in a
 * temporary folder of its own, and the table takes a fresh one for each row.
 */
#include "zan/protocol/firmwaremanifest.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using Zan::ManifestVerdict;

namespace {

// Opening with WriteOnly empties an existing file, so a second list replaces the first. Without
// the Text flag the line ends reach the disk as given, which the CR and CRLF rows need. The file
// is closed on return, so the content is there for the reader that follows.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

} // namespace

TEST(FirmwareManifest, ListedImagesAreCheckedUnlistedOnesPass)
{
    const QByteArray image = QByteArray(")JOV)FWU") + QByteArray(5000, '\x5a');
    QByteArray flipped = image;
    // Turns 0x5a into 0x5b. The size stays at 5008 bytes, so only the digest can tell the two
    // images apart.
    flipped[2500] = char(flipped.at(2500) ^ 0x01);
    const QByteArray digest = sha256Hex(image);
    struct Case
    {
        const char *name;
        QByteArray content;
        QByteArray manifest; // none written when empty
        ManifestVerdict verdict;
        // Rows that leave this out get true. It is false for matching rows with bare CR line ends,
        // which are then not handed to sha256sum.
        bool coreutilsReadsTheLineEnds = true; // sha256sum takes only LF (and CRLF) as line ends
    };
    // The verdicts differ in what they say about the list. NoList means there is none, Unlisted
    // that it was read but does not name this image, and Malformed that it cannot be relied on at
    // all. A single bad line is enough for the last, even if the image's own entry is right: a
    // digest of 60 digits for other.sfwu spoils the whole list.
    const Case cases[] = {
        {"listed", image, digest + "  fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Matches},
        {"listed in binary mode, among others",
         image, sha256Hex("other") + "  other.sfwu\n" + digest + " *fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Matches},
        {"listed, last line without line break", image, digest + "  fw-1-2-v1.0.0.0.sfwu", ManifestVerdict::Matches},
        {"one byte flipped mid-body", flipped, digest + "  fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Mismatch},
        {"cut", image.left(1500), digest + "  fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Mismatch},
        {"no list", image, {}, ManifestVerdict::NoList},
        {"list names other files", image, digest + "  fw-1-2-v1.0.0.1.sfwu\n", ManifestVerdict::Unlisted},
        {"a name that only starts like it", image, digest + "  fw-1-2-v1.0.0.0.sfwu.bak\n", ManifestVerdict::Unlisted},
        // Forms sha256sum -c reads as well.
        {"CRLF line ends", image, sha256Hex("other") + "  other.sfwu\r\n" + digest + "  fw-1-2-v1.0.0.0.sfwu\r\n",
         ManifestVerdict::Matches},
        {"CRLF line ends, damaged image", flipped, digest + "  fw-1-2-v1.0.0.0.sfwu\r\n", ManifestVerdict::Mismatch},
        {"a name from the folder", image, digest + " *./fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Matches},
        {"a name from the folder, damaged image", flipped, digest + "  ./fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Mismatch},
        {"comments, empty lines, leading blanks and a tab", image,
         "# release 1.0\n\n  " + digest.toUpper() + "\t*fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Matches},
        {"tagged form", image, "SHA256 (fw-1-2-v1.0.0.0.sfwu) = " + digest + "\n", ManifestVerdict::Matches},
        {"tagged form, damaged image", flipped, "SHA256 (fw-1-2-v1.0.0.0.sfwu) = " + digest + "\n",
         ManifestVerdict::Mismatch},
        // A list that cannot be parsed vouches for nothing.
        {"digest not hexadecimal", image, "zz" + digest.mid(2) + "  fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Malformed},
        {"a line that is no entry among good ones", image,
         digest + "  fw-1-2-v1.0.0.0.sfwu\n" + digest.left(60) + "  other.sfwu\n", ManifestVerdict::Malformed},
        {"an unknown escape", image, "\\" + digest + "  fw-1-2-v1.0.0.0.sfwu\\q\n" + digest + "  fw-1-2-v1.0.0.0.sfwu\n",
         ManifestVerdict::Malformed},
        {"no entry at all", image, "# nothing\n", ManifestVerdict::Malformed},
        // Bare CR line ends are line ends too: read as one line, the list named no file and a damaged
        // image passed as unlisted.
        {"CR line ends", image, sha256Hex("other") + "  other.sfwu\r" + digest + "  fw-1-2-v1.0.0.0.sfwu\r",
         ManifestVerdict::Matches, false},
        {"CR line ends, damaged image", flipped,
         sha256Hex("other") + "  other.sfwu\r" + digest + "  fw-1-2-v1.0.0.0.sfwu\r", ManifestVerdict::Mismatch},
        {"CR line ends, no entry at all", image, "# one\r# two\r", ManifestVerdict::Malformed},
        {"mixed line ends", image,
         sha256Hex("other") + "  other.sfwu\r\n# a comment\r" + digest + "  fw-1-2-v1.0.0.0.sfwu\n",
         ManifestVerdict::Matches, false},
        // A name given two digests: the list contradicts itself, whichever comes first.
        {"listed twice, right digest first", image,
         digest + "  fw-1-2-v1.0.0.0.sfwu\n" + sha256Hex("other") + "  fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Malformed},
        {"listed twice, wrong digest first", image,
         sha256Hex("other") + "  fw-1-2-v1.0.0.0.sfwu\n" + digest + "  fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Malformed},
        {"listed twice under two spellings", image,
         digest + "  fw-1-2-v1.0.0.0.sfwu\n" + sha256Hex("other") + " *./fw-1-2-v1.0.0.0.sfwu\n", ManifestVerdict::Malformed},
        {"another file listed twice", image,
         digest + "  fw-1-2-v1.0.0.0.sfwu\n" + sha256Hex("a") + "  other.sfwu\n" + sha256Hex("b") + "  other.sfwu\n",
         ManifestVerdict::Malformed},
        {"listed twice with one digest", image,
         digest + "  fw-1-2-v1.0.0.0.sfwu\n" + "SHA256 (fw-1-2-v1.0.0.0.sfwu) = " + digest + "\n", ManifestVerdict::Matches},
    };
    // Empty if the program is not installed; the verdicts are then still checked, only the
    // comparison with sha256sum is left out.
    const QString sha256sum = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    for (const Case &c : cases) {
        // Made anew for each row and removed at its end. A list left over from the row before
        // would turn the expected NoList into another verdict.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fw-1-2-v1.0.0.0.sfwu"));
        ASSERT_TRUE(writeFile(path, c.content)) << c.name;
        if (!c.manifest.isEmpty()) {
            ASSERT_TRUE(writeFile(dir.filePath(QLatin1String(Zan::FirmwareManifestName)), c.manifest)) << c.name;
        }
        // Only the image path is passed in, so the list has to be found under its fixed name in
        // the image's folder.
        EXPECT_EQ(Zan::checkAgainstManifest(path), c.verdict) << c.name;
        // What is read as a match here is one for sha256sum too.
        if (c.verdict == ManifestVerdict::Matches && c.coreutilsReadsTheLineEnds && !sha256sum.isEmpty()) {
            QProcess check;
            // The list holds bare file names, which sha256sum resolves against its working
            // directory.
            check.setWorkingDirectory(dir.path());
            // Some lists also name other.sfwu, which is not in the folder; without
            // --ignore-missing that alone would fail the check. The program also fails if it could
            // verify no file at all, so exit code 0 means the image was really compared.
            check.start(sha256sum, {QStringLiteral("-c"), QStringLiteral("--ignore-missing"),
                                    QLatin1String(Zan::FirmwareManifestName)});
            ASSERT_TRUE(check.waitForFinished(10000)) << c.name;
            EXPECT_EQ(check.exitCode(), 0) << c.name << check.readAllStandardError().toStdString();
        }
    }
}

// A name with a line break is listed escaped, as sha256sum lists it.
TEST(FirmwareManifest, EscapedNamesAreRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd\\name.sfwu"));
    ASSERT_TRUE(writeFile(path, "image"));
    // A leading backslash marks the line as escaped, and a backslash in the name is then doubled.
    // In the file the entry reads odd\\name.sfwu and stands for odd\name.sfwu; the C++ literals
    // double each backslash once more.
    ASSERT_TRUE(writeFile(dir.filePath(QLatin1String(Zan::FirmwareManifestName)),
                          "\\" + sha256Hex("image") + "  odd\\\\name.sfwu\n"));
    EXPECT_EQ(Zan::checkAgainstManifest(path), ManifestVerdict::Matches);
}

// The list a release writes with sha256sum is the one read here, and the other way round.
TEST(FirmwareManifest, CoreutilsAgreesWithTheListFormat)
{
    const QString sha256sum = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    if (sha256sum.isEmpty())
        GTEST_SKIP() << "sha256sum is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("a-1-2-v1.0.0.0.sfwu")), "first image"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("b-bl-3-v1.0.0.0.sfwu")), "second image"));
    // One entry is in text form with two blanks, the other in binary form with a blank and a star,
    // so a single run covers both.
    const QByteArray manifest = sha256Hex("first image") + "  a-1-2-v1.0.0.0.sfwu\n" + sha256Hex("second image")
                                + " *b-bl-3-v1.0.0.0.sfwu\n";
    ASSERT_TRUE(writeFile(dir.filePath(QLatin1String(Zan::FirmwareManifestName)), manifest));
    QProcess check;
    check.setWorkingDirectory(dir.path());
    // Both listed files exist, so --ignore-missing is not needed, and exit code 0 requires both
    // digests to be right.
    check.start(sha256sum, {QStringLiteral("-c"), QLatin1String(Zan::FirmwareManifestName)});
    ASSERT_TRUE(check.waitForFinished(10000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString() << check.readAllStandardError().toStdString();

    // And a list sha256sum wrote is read.
    QProcess write;
    write.setWorkingDirectory(dir.path());
    // With --binary the program writes the starred form. Its output, complete once the process has
    // finished, replaces the handwritten list, so the verdict below rests on what sha256sum wrote.
    write.start(sha256sum, {QStringLiteral("--binary"), QStringLiteral("a-1-2-v1.0.0.0.sfwu")});
    ASSERT_TRUE(write.waitForFinished(10000));
    ASSERT_TRUE(writeFile(dir.filePath(QLatin1String(Zan::FirmwareManifestName)), write.readAllStandardOutput()));
    EXPECT_EQ(Zan::checkAgainstManifest(dir.filePath(QStringLiteral("a-1-2-v1.0.0.0.sfwu"))), ManifestVerdict::Matches);
}
