/*
 * Checks decodeMomBeamBlob, which turns a stored text into a BeamBlob or throws
 * Qel::BeamRecordError, and tryExtractMomBeamBlob, which takes the text from a preset and answers
 * with an empty optional where there is nothing to use. A stored text is Base64 around a qCompress
 * block around a binary archive. Several tests peel a good text with archiveOf, damage the archive
 * and wrap it again with textOf, so the damage arrives behind intact outer layers. The expected
 * optimizer settings come from BeamRecords::writtenParams.
 */
#include "qel/beam/beamblobreader.h"

#include "qel/beam/beamerror.h"
#include "beamrecords.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using Qel::Kep::decodeMomBeamBlob;
using Qel::Kep::tryExtractMomBeamBlob;
using Qel::Mom::AreaType;
using Qel::Mom::BeamBlob;
using Qel::Mom::OptimizerParams;
using BeamRecords::storedText;
using BeamRecords::writtenParams;


// The archive inside a stored text, and back.
QByteArray archiveOf(const QString &text)
{
    // qUncompress gives an empty array for a block it can't inflate, which is why callers that
    // loop over the result check its size first.
    return qUncompress(QByteArray::fromBase64(text.toLatin1()));
}

QString textOf(const QByteArray &archive)
{
    return QString::fromLatin1(qCompress(archive).toBase64());
}


// Compares doubles exactly, because the values are stored and read back without arithmetic. EXPECT
// rather than ASSERT lets one run report all differing settings.
void expectParams(const OptimizerParams &a, const OptimizerParams &b)
{
    EXPECT_EQ(a.nBeams, b.nBeams);
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.loudnessWeight, b.loudnessWeight);
    EXPECT_EQ(a.silenceWeight, b.silenceWeight);
    EXPECT_EQ(a.sampleSpacing, b.sampleSpacing);
    EXPECT_EQ(a.sampleSpacingMRad, b.sampleSpacingMRad);
    EXPECT_EQ(a.inertiaWeight, b.inertiaWeight);
    EXPECT_EQ(a.frequencyWeighting, b.frequencyWeighting);
    EXPECT_EQ(a.gaussAmplitude, b.gaussAmplitude);
    EXPECT_EQ(a.useOneKHzTarget, b.useOneKHzTarget);
    EXPECT_EQ(a.localOptimization, b.localOptimization);
    EXPECT_EQ(a.nFreqNodes, b.nFreqNodes);
    EXPECT_EQ(a.notBelowFrequency, b.notBelowFrequency);
    EXPECT_EQ(a.relativePhase, b.relativePhase);
    EXPECT_EQ(a.useLegacyRef, b.useLegacyRef);
    EXPECT_EQ(a.goStrategy, b.goStrategy);
    EXPECT_EQ(a.goPopulation, b.goPopulation);
    EXPECT_EQ(a.goReducedAnsatz, b.goReducedAnsatz);
    EXPECT_EQ(a.deParF, b.deParF);
    EXPECT_EQ(a.goInitBounds, b.goInitBounds);
    EXPECT_EQ(a.itpStrategy, b.itpStrategy);
    EXPECT_EQ(a.tightenUlf, b.tightenUlf);
    EXPECT_EQ(a.fixedGaussTaper, b.fixedGaussTaper);
}

// One stored text and the fields it must decode to. paramsVersion1 selects which form of
// writtenParams applies.
struct GoldenRecord
{
    const char *file;
    QMap<int, AreaType> areas;
    int splDistribution;
    int quality;
    bool paramsVersion1;
    bool ceiling, floor, wall;
    QByteArray scenarioHash;
    int contrast;
};

TEST(BeamBlobReader, GoldenRecordsDecodeToTheirFields)
{
    using A = AreaType;
    // The little-endian and big-endian files of a version share one expectation, so byte order
    // must not show in the decoded fields.
    const QMap<int, AreaType> three{{3, A::Sound}, {7, A::Silence}, {12, A::Ignore}};
    const GoldenRecord records[] = {
        {"beam_record_v1_le", three, 4, 3, true, true, false, true, "q0a1b2c3d4e5f6g7h8i9jA", 2},
        {"beam_record_v1_be", three, 4, 3, true, true, false, true, "q0a1b2c3d4e5f6g7h8i9jA", 2},
        // Version 0: the contrast and the later settings keep their fresh values.
        {"beam_record_v0_le", {{1, A::Silence}}, 1, 2, false, false, true, false, "abc", -1},
        {"beam_record_v0_be", {{1, A::Silence}}, 1, 2, false, false, true, false, "abc", -1},
        {"beam_record_repeated_key", {{5, A::Silence}, {9, A::Sound}}, 0, 0, true, false, false, false, "h", 4},
        {"beam_record_empty", {}, 6, 5, true, false, false, true, "", 0},
    };
    for (const GoldenRecord &r : records) {
        SCOPED_TRACE(r.file);
        const BeamBlob blob = decodeMomBeamBlob(storedText(r.file));
        EXPECT_EQ(blob.areaTypeMap, r.areas);
        EXPECT_EQ(blob.splDistribution, r.splDistribution);
        EXPECT_EQ(blob.quality, r.quality);
        // For a version 0 record writtenParams(false) leaves five settings at their defaults:
        // nBeams stays 1 instead of 2, and goPopulation 300 instead of 120.
        expectParams(blob.optimizerParams, writtenParams(r.paramsVersion1));
        EXPECT_EQ(blob.virtualAreas.muteCeiling, r.ceiling);
        EXPECT_EQ(blob.virtualAreas.muteFloor, r.floor);
        EXPECT_EQ(blob.virtualAreas.muteWall, r.wall);
        EXPECT_EQ(blob.scenarioHash, r.scenarioHash);
        EXPECT_EQ(blob.contrast, r.contrast);
    }
}

TEST(BeamBlobReader, FreshRecordHoldsTheReaderDefaults)
{
    // Version 0 records rely on these defaults: the contrast of -1 here is the one the golden test
    // expects from the v0 files.
    const BeamBlob blob;
    EXPECT_TRUE(blob.areaTypeMap.isEmpty());
    EXPECT_EQ(blob.splDistribution, 0);
    EXPECT_EQ(blob.quality, 0);
    EXPECT_EQ(blob.contrast, -1);
    EXPECT_TRUE(blob.scenarioHash.isEmpty());
    const OptimizerParams p = blob.optimizerParams;
    EXPECT_EQ(p.nBeams, 1);
    EXPECT_TRUE(p.relativePhase);
    EXPECT_EQ(p.goPopulation, 300);
    EXPECT_FALSE(p.useOneKHzTarget);
    EXPECT_TRUE(p.localOptimization);
}

TEST(BeamBlobReader, EveryCutArchiveThrows)
{
    const QByteArray archive = archiveOf(storedText("beam_record_v1_le"));
    // Without this guard an archive that failed to inflate would be empty, and the loop below
    // would pass without testing a single cut.
    ASSERT_GT(archive.size(), 100);
    for (int n = 0; n < archive.size(); ++n) {
        SCOPED_TRACE(n);
        // Each prefix is compressed afresh, so the outer layers stay valid and the error must come
        // from the shortened record. The longest prefix lacks just one byte, the last of the
        // contrast.
        EXPECT_THROW(decodeMomBeamBlob(textOf(archive.left(n))), Qel::BeamRecordError);
    }
    // Shows that the recompression itself does no harm, so the throws above are due to the cuts.
    EXPECT_NO_THROW(decodeMomBeamBlob(textOf(archive)));
}

TEST(BeamBlobReader, ReadErrorNamesWantedAndObtainedBytes)
{
    // Flag and version, then three of the eight bytes of the area count.
    const QByteArray archive = archiveOf(storedText("beam_record_v1_le")).left(8);
    // The message has to be inspected, hence try and catch instead of EXPECT_THROW. Flag and
    // version take 5 bytes, so a cut at 8 leaves 8 - 5 = 3 bytes of the count, the number the
    // message reports.
    try {
        decodeMomBeamBlob(textOf(archive));
        FAIL() << "no error";
    } catch (const Qel::BeamRecordError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to read 8 bytes from input stream! Read 3"));
    }
}

TEST(BeamBlobReader, ClaimedCountsBeyondTheDataThrowBeforeAllocating)
{
    // The fixed offsets below hold for this little-endian file only; another record or layout
    // needs new ones.
    const QByteArray good = archiveOf(storedText("beam_record_v1_le"));
    struct Case
    {
        const char *what;
        int offset; // of a uint64 in the little-endian archive
    };
    // Area count right after flag and version; hash length 8 + 22 + 4 bytes before the end.
    const Case cases[] = {{"area count", 5}, {"hash length", int(good.size()) - 4 - 22 - 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // 2^40 is far beyond the data, the all-ones value would wrap in 64-bit size arithmetic or
        // turn into -1 when signed, and the archive's own size is a harmless-looking number that
        // still exceeds what follows the count.
        for (const quint64 n : {quint64(1) << 40, ~quint64(0), quint64(good.size())}) {
            QByteArray bad = good;
            // data() detaches the copy, so good stays intact for the next value.
            qToLittleEndian<quint64>(n, bad.data() + c.offset);
            EXPECT_THROW(decodeMomBeamBlob(textOf(bad)), Qel::BeamRecordError);
        }
    }
}

TEST(BeamBlobReader, OversizeInputsAreRefusedUnread)
{
    // A compressed block that claims 2 GiB: refused by its header, never inflated.
    QByteArray block = qCompress(archiveOf(storedText("beam_record_v1_le")));
    // qCompress puts the uncompressed length, big-endian, into the first four bytes. Only this
    // claim changes; the compressed data behind it is still that of a good record.
    qToBigEndian<quint32>(0x7fffffff, block.data());
    EXPECT_THROW(decodeMomBeamBlob(QString::fromLatin1(block.toBase64())), Qel::BeamRecordError);

    // An archive just above 1 MiB that is otherwise fine.
    QByteArray big = archiveOf(storedText("beam_record_v1_le"));
    // Adding the whole limit to a non-empty archive exceeds it whatever the record's size. The
    // zeros compress to very little, so the text stays short and the archive limit is tested, not
    // the text limit.
    big.append(QByteArray(Qel::Kep::MaxBeamBlobArchiveBytes, '\0'));
    EXPECT_THROW(decodeMomBeamBlob(textOf(big)), Qel::BeamRecordError);

    // Text longer than 64 KiB, whatever it holds.
    const QString good = storedText("beam_record_v1_le");
    QString padded = good + QString(Qel::Kep::MaxBeamBlobTextChars, QLatin1Char(' '));
    EXPECT_THROW(decodeMomBeamBlob(padded), Qel::BeamRecordError);
    // The spaces fill the text up to exactly MaxBeamBlobTextChars, which is still accepted: the
    // limit is inclusive, and trailing spaces don't disturb the decoding.
    EXPECT_NO_THROW(decodeMomBeamBlob(good + QString(Qel::Kep::MaxBeamBlobTextChars - good.size(), QLatin1Char(' '))));
}

TEST(BeamBlobReader, TextThatIsNoRecordThrows)
{
    // The empty text must throw like the others and not pass for a fresh record.
    for (const char *text : {"", "not base64 at all!", "AAAA", "AAAABHic"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeMomBeamBlob(QString::fromLatin1(text)), Qel::BeamRecordError);
    }
}

// A beam-steering preset holding the record and the algorithm items.
std::unique_ptr<Zan::DPreset> beamPreset(int algorithmId, int algorithmVersion, const QString &blob)
{
    // The caller owns the preset. Type 251 has the three device items; the 6501 preset further
    // down lacks the blob item.
    auto preset = emptyPreset(251);
    preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::AlgorithmIdTag})->setData(algorithmId);
    preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::AlgorithmVersionTag})->setData(algorithmVersion);
    preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::BeamBlobTag})->setData(blob);
    return preset;
}

TEST(BeamBlobReader, ExtractionFollowsTheAlgorithmItems)
{
    const QString text = storedText("beam_record_v1_le");
    struct Case
    {
        int id;
        int version;
        bool found;
    };
    // The text is readable in each case, so id and version alone decide. Ids 2, 3 and 5 are
    // accepted, 0, 1 and 4 are not; versions 0 and 5 pass, 6 and 200 don't.
    const Case cases[] = {{2, 5, true}, {3, 5, true}, {5, 5, true}, {2, 0, true}, {0, 5, false},
                          {1, 5, false}, {4, 5, false}, {2, 6, false}, {3, 200, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.version);
        LogCapture log;
        // The temporary preset is destroyed at the end of this statement, so the blob used below
        // must hold its own data.
        const auto blob = tryExtractMomBeamBlob(beamPreset(c.id, c.version, text).get());
        EXPECT_EQ(blob.has_value(), c.found);
        if (blob) {
            EXPECT_EQ(blob->contrast, 2);
        }
        // A preset with other algorithm items is an ordinary case, not an error, so refusing it
        // must not log a warning.
        EXPECT_EQ(log.messages({QtWarningMsg}), QStringList{});
    }
}

TEST(BeamBlobReader, UnreadableRecordIsLoggedAndGivesNothing)
{
    LogCapture log;
    const auto preset = beamPreset(2, 5, QStringLiteral("AAAA"));
    EXPECT_FALSE(tryExtractMomBeamBlob(preset.get()).has_value());
    // The warning carries the offending text itself, so a damaged preset can be traced from the
    // log.
    EXPECT_TRUE(log.has(QtWarningMsg, {"Preset beam blob not readable:", ":", "AAAA"})) << qPrintable(log.text());
}

TEST(BeamBlobReader, PresetWithoutTheItemsGivesNothing)
{
    EXPECT_FALSE(tryExtractMomBeamBlob(nullptr).has_value());
    const auto userPreset = emptyPreset(6501);
    // Secures the premise: if this type gained the item, the next check would no longer test a
    // missing one.
    ASSERT_FALSE(userPreset->hasAddress(Zan::TIAddr{Zan::DeviceTag, Zan::BeamBlobTag}));
    EXPECT_FALSE(tryExtractMomBeamBlob(userPreset.get()).has_value());
}

} // namespace
