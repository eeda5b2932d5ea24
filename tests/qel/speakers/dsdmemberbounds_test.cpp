// What a definition file's member may inflate to: its header's declared size against the bound, and the
// ratio of inflated to stored size. A 512 KB file whose flat.spk inflated to 500 MiB peaked at 1.54 GB.

#include "qel/speakers/speakerlibrary.h"

#include "support/peakmemory.h"
#include "zan/common/exception.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <random>

namespace {

constexpr qint64 MiB = 1 << 20;

// A zip of one member "m/flat.spk" of the given bytes, written in chunks of a pattern: zeros deflate
// about a thousandfold, noise not at all.
QString writeArchive(const QString &path, qint64 bytes, bool noise)
{
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    QuaZipFile member(&zip);
    EXPECT_TRUE(member.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("m/flat.spk")), nullptr, 0, Z_DEFLATED, 1));
    QByteArray chunk(int(MiB), '\0');
    std::mt19937 random(7);
    for (qint64 written = 0; written < bytes; written += chunk.size()) {
        if (noise) {
            for (char &c : chunk)
                c = char(random());
        }
        member.write(chunk.constData(), qMin<qint64>(chunk.size(), bytes - written));
    }
    member.close();
    zip.close();
    return path;
}

QString readOutcome(const QString &path, qint64 maxBytes)
{
    try {
        return QString::number(Qel::SpeakerLibrary::dataFromZip(path, QStringLiteral("m/flat.spk"), maxBytes).size());
    } catch (const Zan::ConfigurationError &e) {
        return e.message();
    }
}

TEST(DsdMemberBounds, AMemberIsReadOnlyWhenItsSizeAndRatioFitWhatSuchAFileHolds)
{
    QTemporaryDir folder;
    const struct
    {
        const char *name;
        qint64 bytes;
        bool noise;
        qint64 maxBytes;
        const char *outcome; // the size read, or a piece of the refusal
    } cases[] = {
        {"zeros below the ratio's floor", 24 * MiB, false, 512 * MiB, "25165824"},
        {"noise", 6 * MiB, true, 512 * MiB, "6291456"},
        {"zeros inflating a thousandfold to 64 MiB", 64 * MiB, false, 512 * MiB, "inflates from"},
        {"zeros inflating a thousandfold to 40 MiB", 40 * MiB, false, 512 * MiB, "more than 100 times"},
        {"noise declared above the bound", 2 * MiB, true, MiB, "is larger than 1048576 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeArchive(folder.filePath(QStringLiteral("%1.cvsd").arg(&c - cases)), c.bytes, c.noise);
        EXPECT_TRUE(readOutcome(path, c.maxBytes).contains(QLatin1String(c.outcome))) << readOutcome(path, c.maxBytes).toStdString();
    }
}

// The memory of reading: a refused bomb takes next to nothing, a member read takes about its size once
// (it grew by doubling before, and the bomb was inflated whole).
TEST(DsdMemberBounds, PeakMemoryOfAMemberIsAboutItsSize)
{
    QTemporaryDir folder;
    const struct
    {
        const char *name;
        qint64 bytes;
        bool noise;
        long maxGrowthKiB;
    } cases[] = {
        {"a 192 MiB bomb", 192 * MiB, false, 16 * 1024},
        {"24 MiB of noise", 24 * MiB, true, 36 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeArchive(folder.filePath(QStringLiteral("peak%1.cvsd").arg(&c - cases)), c.bytes, c.noise);
        ASSERT_LT(QFileInfo(path).size(), c.noise ? c.bytes + MiB : MiB);
        const std::optional<long> growth = PeakMemory::growthKiB([&] { readOutcome(path, 512 * MiB); });
        if (!growth)
            GTEST_SKIP() << "peak memory cannot be measured here";
        EXPECT_LT(*growth, c.maxGrowthKiB);
    }
}

} // namespace
