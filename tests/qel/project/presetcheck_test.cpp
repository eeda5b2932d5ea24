// A list read for its catalogue checks each stored text instead of building its preset. Whatever the
// text, the check must tell what the whole read tells: whether it loads, why not, what it throws, its
// type, its crossover ids and its catalogue record.

#include "qel/preset/presettypeids.h"
#include "qel/preset/xoverpresetids.h"
#include "support/projecttestsupport.h"
#include "support/testdata.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Source = Zan::PresetXmlReader::Source;

// Builds the text the cases start from. A repository preset gets its four speaker-meta texts and
// goes through the program's own writer, so tags, order and spacing are the writer's. The cases
// cut elements out of it by their plain tags and depend on that form.
QString crossoverXml()
{
    const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(Qel::Pti::CrossoverPreset));
    const auto set = [&](const char *tag, const QString &value) {
        preset->itemForAddress(Zan::TIAddr::fromString(QStringLiteral("/device/speaker-meta/") + QLatin1String(tag)))
            ->setData(value);
    };
    set("product-line-id", QStringLiteral("acme.line"));
    set("speaker-component-id", QStringLiteral("c1"));
    set("preset-id", QStringLiteral("std"));
    set("preset-display-name", QStringLiteral("Preset"));
    return QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset.get()));
}

// The record as text, or what building it threw.
QString recordOf(const Zan::TreeItem *root)
{
    // An exception from building the record becomes part of the told text, so the two reads must
    // agree on the failure and its message too, not only on good records.
    try {
        const Qel::Amp2::Info info = Qel::Amp2::buildPresetInfo(root, Qel::Amp2::Location(0));
        QStringList categories;
        for (const Zan::SpeakerChannelCategory category : info.channelCategories)
            categories << QString::number(int(category));
        return QStringList{info.productLineId.toString(), info.componentId.toString(), info.presetId.toString(),
                           info.productLineName, info.componentName, info.presetDisplayName, info.presetName,
                           QString::number(info.samplerate), categories.join(QLatin1Char(','))}
            .join(QLatin1Char('|'));
    } catch (const Zan::Exception &e) {
        return QStringLiteral("threw ") + QString::fromUtf8(e.what());
    }
}

// Gives the three ids joined by slashes, or "none" when the device or its speaker-meta is absent.
// readFullId is reached only with a speaker-meta at hand, so a text that loads without one can
// still be compared.
QString idsOf(const Zan::TreeItem *root)
{
    const Zan::TreeItem *device = root->childOrNull(Zan::DeviceTag, 0);
    const Zan::TreeItem *meta = device ? device->childOrNull(Zan::SpeakerMetaTag, 0) : nullptr;
    if (!meta)
        return QStringLiteral("none");
    const Qel::Amp2::FullId id = Qel::Amp2::readFullId(meta);
    return std::get<0>(id).toString() + QLatin1Char('/') + std::get<1>(id).toString() + QLatin1Char('/')
        + std::get<2>(id).toString();
}

// What a read tells of the text: its verdict with the reason or what it threw, its type, and for a
// crossover preset its ids and record.
QString whatTheWholeReadTells(const QByteArray &xml, Source source)
{
    QBuffer buffer;
    buffer.setData(xml);
    QString reason;
    std::unique_ptr<Zan::DPreset> preset;
    try {
        // The whole read is the yardstick: it builds the preset from the text, and whatever it
        // answers is what the check has to match.
        preset = Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository(), source, &reason);
    } catch (const Zan::Exception &e) {
        return QStringLiteral("threw ") + QString::fromUtf8(e.what());
    }
    // A null preset is a refusal with its reason, while an exception was told above as "threw".
    // The two prefixes keep a refusal from passing for a throw with the same message.
    if (!preset)
        return QStringLiteral("refused: ") + reason;
    QString told = QStringLiteral("loads, type %1").arg(preset->presetTypeId());
    if (preset->presetTypeId() == Qel::Pti::CrossoverPreset)
        told += QLatin1Char(' ') + idsOf(preset->rootItem()) + QLatin1Char(' ') + recordOf(preset->rootItem());
    return told;
}

// The same from the check; decided says whether the check told it without building the preset.
QString whatTheCheckTells(const QByteArray &xml, Source source, bool *decided)
{
    *decided = false;
    Zan::PresetXmlReader::Check check;
    try {
        // The check gets the items the catalogue record is made from, because idsOf and recordOf
        // below read the tree it hands back just as they read a whole preset's.
        check = Zan::PresetXmlReader::checkPreset(xml, projectTestRepository(), source, Qel::Amp2::presetInfoItems());
    } catch (const Zan::Exception &e) {
        return QStringLiteral("threw ") + QString::fromUtf8(e.what());
    }
    // A refusal returns before the tree is looked for, with decided still false. The cases
    // therefore expect a decided check only of texts that load.
    if (!check.loads)
        return QStringLiteral("refused: ") + check.error;
    *decided = check.root != nullptr;
    // A check that loads leaves either a tree of its own or a built preset, and the ids and record
    // are read from whichever is there. The tree belongs to check, so root is good only while
    // check lives.
    const Zan::TreeItem *root = check.root ? check.root.get() : check.preset->rootItem();
    // This text has to be put together exactly as in whatTheWholeReadTells. A change of wording or
    // order in one of the two makes equal answers compare as different.
    QString told = QStringLiteral("loads, type %1").arg(check.presetTypeId);
    if (check.presetTypeId == Qel::Pti::CrossoverPreset)
        told += QLatin1Char(' ') + idsOf(root) + QLatin1Char(' ') + recordOf(root);
    return told;
}

// One text of the table, its name for the failure trace, and whether the check must manage without
// a preset. False asks nothing: decided is then not looked at, so such a text may be told either
// way.
struct Case
{
    const char *name;
    QString xml;
    bool checkDecides; // told by the check itself, without building the preset
};

// Replaces the first occurrence only. If before is not found, the expectation fails and names it,
// and the text comes back unchanged, so a case whose pattern no longer fits the written preset
// does not pass unnoticed.
QString replacedOnce(QString text, const QString &before, const QString &after)
{
    const int at = text.indexOf(before);
    EXPECT_GE(at, 0) << before.toStdString();
    return at < 0 ? text : text.replace(at, before.size(), after);
}

// The text of the first element with the tag, with its element.
QString elementOf(const QString &text, const QString &tag)
{
    // Only an opening tag without attributes is found, and the element ends at the first closing
    // tag after it. A tag nested in an element of the same name would be cut short at the inner
    // one.
    const int start = text.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const int end = text.indexOf(close, start);
    EXPECT_TRUE(start >= 0 && end > start) << tag.toStdString();
    // The length runs from the opening tag to the end of the closing one. For "<a>xy</a>" start is
    // 0, end is 5 and the closing tag has 4 characters, so 9 are taken.
    return start < 0 || end < 0 ? QString() : text.mid(start, end + close.size() - start);
}

} // namespace

TEST(PresetCheck, TellsWhatTheWholeReadTellsOfGoodAndHostileTexts)
{
    const QString good = crossoverXml();
    const QString output = elementOf(good, QStringLiteral("output"));
    const QString meta = elementOf(good, QStringLiteral("speaker-meta"));
    const QString category = elementOf(good, QStringLiteral("speaker-channel-category"));
    const QString sampleRate = elementOf(good, QStringLiteral("samplerate"));
    // Starts with one output and gains 40 more, so 41 copies take the place of the first output in
    // the text.
    QString manyOutputs = output;
    for (int i = 0; i < 40; ++i)
        manyOutputs += output;
    const Case cases[] = {
        {"as written", good, true},
        {"other families", QString::fromUtf8(projectTestRepository()->createEmptyXmlPreset(2000)), true},
        {"global preset", QString::fromUtf8(projectTestRepository()->createEmptyXmlPreset(4001)), true},
        {"unknown element skipped", replacedOnce(good, meta, meta + QStringLiteral("<no-such-item>1</no-such-item>")), true},
        {"category as a number", replacedOnce(good, category, QStringLiteral("<speaker-channel-category>3</speaker-channel-category>")), false},
        {"values beside their defaults", replacedOnce(good, elementOf(good, QStringLiteral("preset-id")), QStringLiteral("<preset-id>std.v2</preset-id>")), true},
        {"category outside its list", replacedOnce(good, category, QStringLiteral("<speaker-channel-category>NOPE</speaker-channel-category>")), false},
        {"category out of range", replacedOnce(good, category, QStringLiteral("<speaker-channel-category>99</speaker-channel-category>")), false},
        {"sample rate malformed", replacedOnce(good, sampleRate, QStringLiteral("<samplerate>fast</samplerate>")), false},
        {"more outputs than the device takes", replacedOnce(good, output, manyOutputs), false},
        {"an item where its parent takes none", replacedOnce(good, category, category + QStringLiteral("<speaker-meta/>")), false},
        {"speaker-meta left out", replacedOnce(good, meta, QString()), false},
        {"second device", replacedOnce(good, QStringLiteral("</configuration>"), QStringLiteral("<device/></configuration>")), false},
        {"number no device stores", replacedOnce(good, QStringLiteral("<gain>"), QStringLiteral("<gain>1e308</gain><gain>")), false},
        {"truncated", good.left(good.size() / 2), false},
        {"document type", QStringLiteral("<!DOCTYPE configuration>") + good, false},
        {"malformed routing", replacedOnce(good, QStringLiteral("</configuration>"),
                                           QStringLiteral("<routing-connection><routing-input>x</routing-input></routing-connection></configuration>")), false},
        {"unknown type", QStringLiteral("<configuration preset-type-id=\"9999\"><device/></configuration>"), false},
        {"empty", QString(), false},
    };
    for (const Case &c : cases) {
        // Each text is read under both sources, as the source is handed to both readers and may
        // change the verdict. The trace names it, so a failure tells which of the two reads
        // differed.
        for (const Source source : {Source::StoredCopy, Source::File}) {
            SCOPED_TRACE(std::string(c.name) + (source == Source::File ? " (file)" : " (stored copy)"));
            const QByteArray xml = c.xml.toUtf8();
            bool decided = false;
            EXPECT_EQ(whatTheCheckTells(xml, source, &decided).toStdString(), whatTheWholeReadTells(xml, source).toStdString());
            // A text as the program writes it is told without building its preset, or the check is no faster.
            if (c.checkDecides) {
                // decided is looked at only after the comparison above has run the check, which is
                // what sets it.
                EXPECT_TRUE(decided);
            }
        }
    }
}

TEST(PresetCheck, TellsWhatTheWholeReadTellsOfEveryFuzzInput)
{
    // The committed fuzz inputs and the seeds: the first byte picks the fuzzer's family, the rest is the text.
    const QStringList folders{TestData::path(QStringLiteral("fuzz/presetxml")),
                              TestData::path(QStringLiteral("../../fuzz/corpus/presetxml"))};
    // Counts files, not comparisons: one file gives two texts under two sources, so four
    // comparisons.
    int inputs = 0;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            // The bytes are tried as they are and without the first one. With the family byte left
            // on, the text is usually a malformed one, on which the two reads must agree as well.
            for (const QByteArray &xml : {bytes, bytes.mid(1)}) {
                for (const Source source : {Source::StoredCopy, Source::File}) {
                    SCOPED_TRACE(name.toStdString());
                    bool decided = false;
                    EXPECT_EQ(whatTheCheckTells(xml, source, &decided).toStdString(),
                              whatTheWholeReadTells(xml, source).toStdString());
                }
            }
            ++inputs;
        }
    }
    // A folder that is missing lists no files, and the loops would then pass without comparing
    // anything. At least 21 inputs over both folders are needed for the test to count.
    EXPECT_GT(inputs, 20);
}
