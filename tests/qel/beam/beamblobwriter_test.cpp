/*
 * Checks the way from a BeamBlob to its stored text and back. beamBlobArchive is compared byte for
 * byte with the archive of a stored record, and encodeMomBeamBlob is checked by decoding its text
 * again with the reader. The last test puts such texts into presets and reads them through
 * tryExtractMomBeamBlob, which accepts or refuses them by the algorithm items and must leave the
 * preset unchanged.
 */
#include "qel/beam/beamblobwriter.h"

#include "qel/beam/beamblobreader.h"
#include "beamrecords.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <gtest/gtest.h>

namespace {

using Qel::Kep::beamBlobArchive;
using Qel::Kep::decodeMomBeamBlob;
using Qel::Kep::encodeMomBeamBlob;
using Qel::Mom::AreaType;
using Qel::Mom::BeamBlob;
using BeamRecords::storedText;


// The fields of make_beam_records.py's beam_record_v1_le.
BeamBlob generatorRecord()
{
    BeamBlob b;
    // Listed out of order on purpose or not, the ids end up sorted, since QMap iterates by key: 3,
    // 7, 12.
    b.areaTypeMap = {{12, AreaType::Ignore}, {3, AreaType::Sound}, {7, AreaType::Silence}};
    // The reader test expects the plain numbers 4 and 3 for the distribution and quality of this
    // same record, so these two enumerators are tied to the stored values.
    b.splDistribution = Qel::Mom::Minus4dBPerDoubling;
    b.quality = Qel::Mom::Custom;
    b.optimizerParams = BeamRecords::writtenParams(true);
    b.virtualAreas = {true, false, true};
    b.scenarioHash = "q0a1b2c3d4e5f6g7h8i9jA";
    b.contrast = 2;
    return b;
}

// Takes the place of an operator== and names the differing field in the failure. useLegacyRef is
// not compared here, so a difference in it goes unnoticed.
void expectSameStoredFields(const BeamBlob &a, const BeamBlob &b)
{
    EXPECT_EQ(a.areaTypeMap, b.areaTypeMap);
    EXPECT_EQ(a.splDistribution, b.splDistribution);
    EXPECT_EQ(a.quality, b.quality);
    const Qel::Mom::OptimizerParams &p = a.optimizerParams, &q = b.optimizerParams;
    EXPECT_EQ(p.nBeams, q.nBeams);
    EXPECT_EQ(p.order, q.order);
    EXPECT_EQ(p.loudnessWeight, q.loudnessWeight);
    EXPECT_EQ(p.silenceWeight, q.silenceWeight);
    EXPECT_EQ(p.sampleSpacing, q.sampleSpacing);
    EXPECT_EQ(p.sampleSpacingMRad, q.sampleSpacingMRad);
    EXPECT_EQ(p.inertiaWeight, q.inertiaWeight);
    EXPECT_EQ(p.frequencyWeighting, q.frequencyWeighting);
    EXPECT_EQ(p.gaussAmplitude, q.gaussAmplitude);
    EXPECT_EQ(p.useOneKHzTarget, q.useOneKHzTarget);
    EXPECT_EQ(p.localOptimization, q.localOptimization);
    EXPECT_EQ(p.nFreqNodes, q.nFreqNodes);
    EXPECT_EQ(p.notBelowFrequency, q.notBelowFrequency);
    EXPECT_EQ(p.relativePhase, q.relativePhase);
    EXPECT_EQ(p.goStrategy, q.goStrategy);
    EXPECT_EQ(p.goPopulation, q.goPopulation);
    EXPECT_EQ(p.goReducedAnsatz, q.goReducedAnsatz);
    EXPECT_EQ(p.deParF, q.deParF);
    EXPECT_EQ(p.goInitBounds, q.goInitBounds);
    EXPECT_EQ(p.itpStrategy, q.itpStrategy);
    EXPECT_EQ(p.tightenUlf, q.tightenUlf);
    EXPECT_EQ(a.virtualAreas.muteCeiling, b.virtualAreas.muteCeiling);
    EXPECT_EQ(a.virtualAreas.muteFloor, b.virtualAreas.muteFloor);
    EXPECT_EQ(a.virtualAreas.muteWall, b.virtualAreas.muteWall);
    EXPECT_EQ(a.scenarioHash, b.scenarioHash);
    EXPECT_EQ(a.contrast, b.contrast);
}

TEST(BeamBlobWriter, ArchiveEqualsTheGeneratorsByteForByte)
{
    // The comparison is made on inflated archives, because the compressed bytes may differ between
    // compressors for the same content.
    const QByteArray generated = qUncompress(QByteArray::fromBase64(storedText("beam_record_v1_le").toLatin1()));
    // qUncompress reports failure as an empty array; stopping here keeps that apart from a wrong
    // archive.
    ASSERT_FALSE(generated.isEmpty());
    // Hex keeps a mismatch readable in the test output.
    EXPECT_EQ(beamBlobArchive(generatorRecord()).toHex(), generated.toHex());
}

TEST(BeamBlobWriter, EncodedRecordsDecodeToTheirFields)
{
    BeamBlob empty; // no areas, no fingerprint: both counts 0
    empty.quality = Qel::Mom::SplitBeamAlternative;
    // Differs from the default of -1, which the "fresh" case below sends through the writer as a
    // negative number.
    empty.contrast = 0;
    BeamBlob negative = generatorRecord();
    // A negative id, zero and the largest int show that the ids keep sign and full range.
    negative.areaTypeMap = {{-4, AreaType::Silence}, {0, AreaType::Sound}, {2147483647, AreaType::Ignore}};
    // The explicit length of 4 is needed: the literal starts with a NUL, so without it the array
    // would be empty. The bytes above 0x7f would be altered by any text conversion on the way.
    negative.scenarioHash = QByteArray("\0\xff\x80=", 4);
    const struct
    {
        const char *what;
        BeamBlob blob;
    } cases[] = {{"every field set", generatorRecord()}, {"fresh", BeamBlob{}}, {"empty", empty},
                 {"extreme ids, binary hash", negative}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectSameStoredFields(decodeMomBeamBlob(encodeMomBeamBlob(c.blob)), c.blob);
    }
}

TEST(BeamBlobWriter, RepeatedIdOfAStoredRecordSurvivesRewriting)
{
    // The map keeps one value per id, so the repetition is gone once the record is read. Writing
    // it again must keep the value that won the first read: Silence for id 5.
    const BeamBlob read = decodeMomBeamBlob(storedText("beam_record_repeated_key"));
    const BeamBlob reread = decodeMomBeamBlob(encodeMomBeamBlob(read));
    EXPECT_EQ(reread.areaTypeMap, (QMap<int, AreaType>{{5, AreaType::Silence}, {9, AreaType::Sound}}));
    expectSameStoredFields(reread, read);
}

TEST(BeamBlobWriter, OneStateGivesOneText)
{
    const QString first = encodeMomBeamBlob(generatorRecord());
    // The second record is built separately, so equal text can't come from a shared object.
    EXPECT_EQ(encodeMomBeamBlob(generatorRecord()), first);
    BeamBlob other = generatorRecord();
    other.contrast = 3;
    // A change of the contrast alone, from 2 to 3, must already show in the text.
    EXPECT_NE(encodeMomBeamBlob(other), first);
    // The stored text is plain Base64, as the preset's text item keeps it.
    EXPECT_EQ(QString::fromLatin1(QByteArray::fromBase64(first.toLatin1()).toBase64()), first);
}

// A written record is found only under the algorithm items that accept it; refusing it leaves the
// preset as it was.
TEST(BeamBlobWriter, WrittenRecordIsReadBackOnlyUnderAcceptedItems)
{
    const QString text = encodeMomBeamBlob(generatorRecord());
    const QString damaged = text.left(text.size() / 2);
    // Longer than the limit by the length of the good text, so it is refused for its size although
    // it starts with a valid record.
    const QString oversized = text + QString(Qel::Kep::MaxBeamBlobTextChars, QLatin1Char('A'));
    const struct
    {
        int id, version;
        // A reference to one of the three strings above, which therefore have to outlive the
        // table.
        const QString &text;
        bool found;
    } cases[] = {{2, 5, text, true},      {3, 5, text, true},     {0, 5, text, false},     {1, 5, text, false},
                 {2, 6, text, false},     {2, 9, text, false},    {2, 5, damaged, false},  {2, 5, oversized, false}};
    const Zan::TIAddr idAddr{Zan::DeviceTag, Zan::AlgorithmIdTag}, versionAddr{Zan::DeviceTag, Zan::AlgorithmVersionTag},
        blobAddr{Zan::DeviceTag, Zan::BeamBlobTag};
    for (const auto &c : cases) {
        // The text size tells apart the three cases that share id 2 and version 5.
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.version << " " << c.text.size());
        auto preset = emptyPreset(251);
        preset->itemForAddress(idAddr)->setData(c.id);
        preset->itemForAddress(versionAddr)->setData(c.version);
        preset->itemForAddress(blobAddr)->setData(c.text);
        LogCapture log; // the damaged ones are logged
        const auto blob = Qel::Kep::tryExtractMomBeamBlob(preset.get());
        // Fatal on a mismatch, which ends the whole test and skips the remaining cases.
        ASSERT_EQ(blob.has_value(), c.found);
        if (blob)
            expectSameStoredFields(*blob, generatorRecord());
        // Checked for accepted and refused records alike: extraction only reads the preset.
        EXPECT_EQ(preset->readValue(idAddr).toInt(), c.id);
        EXPECT_EQ(preset->readValue(versionAddr).toInt(), c.version);
        EXPECT_EQ(preset->readValue(blobAddr).toString(), c.text);
    }
}

} // namespace
