// What a definition file's member may inflate to: its header's declared size against the bound, and the
// ratio of inflated to stored size. A 512 KB file whose flat.spk inflated to 500 MiB peaked at 1.54 GB.

#include "qel/speakers/speakerlibrary.h"

#include "support/dsdtestfile.h"
#include "support/peakmemory.h"
#include "zan/common/exception.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/measurement/measurementerrors.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QtEndian>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <iostream>
#include <random>
#include <functional>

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

// A .spk header of bins and channels at 48 kHz, as the program writes one.
QByteArray spkHeader(qint32 bins, quint8 channels)
{
    QByteArray header = DsdTest::spk(1, 0).left(256);
    qToLittleEndian<qint32>(bins, header.data());
    header[14] = char(channels);
    return header;
}

// A definition file of DsdTest's base members and one more, "big.spk": the head bytes, then filler up
// to bytes in all, written a mebibyte at a time (stored as it is when stored, else deflated fast).
QString writeWithMember(const QString &path, const QByteArray &head, qint64 bytes,
                        const std::function<void(QByteArray &chunk, qint64 at)> &filler, bool stored)
{
    Qel::writeDsdFile(path, QJsonDocument(DsdTest::top()).toJson(QJsonDocument::Compact), DsdTest::baseMembers());
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdAdd));
    QuaZipFile member(&zip);
    EXPECT_TRUE(member.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("big.spk")), nullptr, 0,
                            stored ? 0 : Z_DEFLATED, stored ? 0 : 1));
    member.write(head.left(int(qMin<qint64>(head.size(), bytes))));
    QByteArray chunk(int(MiB), '\0');
    for (qint64 written = head.size(); written < bytes; written += chunk.size()) {
        filler(chunk, written);
        member.write(chunk.constData(), qMin<qint64>(chunk.size(), bytes - written));
    }
    member.close();
    zip.close();
    return path;
}

// 700 random bytes in every 64 KiB of zeros: deflate packs it some eighty times, under the ratio bound.
void sparseNoise(QByteArray &chunk, qint64 at)
{
    std::mt19937 random{quint32(at)};
    chunk.fill('\0');
    for (int block = 0; block < chunk.size(); block += 64 * 1024) {
        for (int i = 0; i < 700; ++i)
            chunk[block + i] = char(random());
    }
}

void zeros(QByteArray &chunk, qint64) { chunk.fill('\0'); }

// Channel c's values of a member written by valuesOf: the float c + 1 in every real part.
void channelValues(QByteArray &chunk, qint64 at, qint64 bins)
{
    for (int i = 0; i < chunk.size(); i += 4) {
        const qint64 channel = (at + i - 256) / (8 * bins);
        const bool real = ((at + i - 256) % (8 * bins)) < 4 * bins;
        qToLittleEndian<float>(real ? float(channel + 1) : 0.0f, chunk.data() + i);
    }
}

QString spkOutcome(const QString &path, int channel)
{
    Qel::SpeakerLibrary library(nullptr);
    try {
        const auto ids = library.parseDsdFile(path);
        const auto filter = library.spkChannel(ids.first, QStringLiteral("big.spk"), channel);
        return QStringLiteral("read %1 bins").arg(filter->getVector().size());
    } catch (const Zan::Exception &e) {
        return e.message();
    } catch (const Zan::SpkReadError &e) {
        return QString::fromStdString(e.what());
    }
}

// A .spk member is held to what its header announces before anything is inflated: 500 MiB of a flat.spk
// whose header says 0 bins passed the ratio bound and was inflated whole, then copied twice.
TEST(DsdMemberBounds, ASpkMemberMustHoldWhatItsHeaderAnnounces)
{
    QTemporaryDir folder;
    const auto noFill = [](QByteArray &, qint64) {};
    const struct
    {
        const char *name;
        QByteArray head;
        qint64 bytes;
        bool stored;
        const char *outcome;
    } cases[] = {
        {"0 bins over 40 MiB of sparse noise", spkHeader(0, 1), 40 * MiB, false,
         "Its 0 bins in 1 channels take 256 bytes, the file holds 41943040"},
        {"1,000,000 bins over 32 bytes", spkHeader(1000000, 1).left(32), 32, true,
         "Its 1000000 bins in 1 channels take 8000256 bytes, the file holds 32"},
        {"4 bins, one byte more", spkHeader(4, 1) + QByteArray(33, '\0'), 256 + 33, true, "take 288 bytes, the file holds 289"},
        {"4 bins, one byte fewer", spkHeader(4, 1) + QByteArray(31, '\0'), 256 + 31, true, "take 288 bytes, the file holds 287"},
        {"4 bins exactly", spkHeader(4, 1) + QByteArray(32, '\0'), 256 + 32, true, "read 4 bins"},
        {"0 bins, header only", spkHeader(0, 1), 256, false, "read 0 bins"},
        {"no channel", spkHeader(4, 0), 256, true, "It announces no channel"},
        {"255 channels of 0 bins", spkHeader(0, 255), 256, true, "read 0 bins"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeWithMember(folder.filePath(QStringLiteral("%1.cvsd").arg(&c - cases)), c.head, c.bytes,
                                             c.bytes > c.head.size() ? std::function<void(QByteArray &, qint64)>(sparseNoise)
                                                                     : noFill,
                                             c.stored);
        const QString outcome = spkOutcome(path, 0);
        EXPECT_TRUE(outcome.contains(QLatin1String(c.outcome))) << outcome.toStdString();
        // The member is named where it is refused.
        if (!outcome.startsWith(QLatin1String("read"))) {
            EXPECT_TRUE(outcome.contains(QLatin1String("big.spk"))) << outcome.toStdString();
        }
    }
}

// The memory of reading a measurement member: a lying header costs next to nothing, and a channel of a
// large member costs about that channel, not the member three times over (200 MiB took 600 MiB and
// more, a stored 524 MB file 2.07 GB).
TEST(DsdMemberBounds, PeakMemoryOfASpkMemberIsAboutTheChannelRead)
{
    QTemporaryDir folder;
    constexpr qint64 Bins = 1000000; // 8 MB a channel
    constexpr int Channels = 12;
    const struct
    {
        const char *name;
        QByteArray head;
        qint64 bytes;
        std::function<void(QByteArray &, qint64)> fill;
        bool stored;
        int channel;
        const char *outcome;
        long maxGrowthKiB;
    } cases[] = {
        {"200 MiB of sparse noise under a 0-bin header", spkHeader(0, 1), 200 * MiB, sparseNoise, false, 0,
         "the file holds", 16 * 1024},
        {"96 MB stored, 12 channels of 1,000,000 bins, the last read", spkHeader(qint32(Bins), Channels),
         256 + Channels * 8 * Bins, [](QByteArray &chunk, qint64 at) { channelValues(chunk, at, Bins); }, true,
         Channels - 1, "read 1000000 bins", 48 * 1024},
        // Zeros inflate more than a hundredfold: the member is refused before it is read.
        {"96 MB deflated zeros", spkHeader(qint32(Bins), Channels), 256 + Channels * 8 * Bins, zeros, false, 0,
         "more than 100 times", 48 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            writeWithMember(folder.filePath(QStringLiteral("peak%1.cvsd").arg(&c - cases)), c.head, c.bytes, c.fill, c.stored);
        EXPECT_TRUE(spkOutcome(path, c.channel).contains(QLatin1String(c.outcome))) << spkOutcome(path, c.channel).toStdString();
        const std::optional<long> growth = PeakMemory::growthKiB([&] { spkOutcome(path, c.channel); });
        if (!growth)
            GTEST_SKIP() << "peak memory cannot be measured here";
        RecordProperty(QStringLiteral("peakKiB%1").arg(&c - cases).toStdString(), int(*growth));
        std::cout << c.name << ": peak growth " << *growth << " KiB" << std::endl;
        EXPECT_LT(*growth, c.maxGrowthKiB);
    }
}

} // namespace
