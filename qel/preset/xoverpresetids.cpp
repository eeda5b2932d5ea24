/*
 * Checks, reads and writes the three-part ids of crossover presets and turns a preset tree into
 * catalogue data. A channel holds the ids under its speaker-preset reference, and readFullId makes
 * them the key for catalogue lookups. A preset describes itself under its speaker meta data, from
 * which buildPresetInfo fills an Info; buildPresetInfoBin packs that into a record with a fixed
 * head and one entry per channel category. Other functions match two catalogues by id and format
 * entries for display.
 */
#include "qel/preset/xoverpresetids.h"

#include "qel/preset/logicalchannels.h"
#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/dsdid.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <array>
#include <QRegularExpression>
#include <QStringList>

namespace Qel {
namespace Amp2 {

namespace {

// These values leave the file as plain ints, and SystemIdValidator switches on 0 and 1, so they
// must not be renumbered on their own.
constexpr int Valid = 0;
constexpr int Incomplete = 1;
constexpr int Invalid = 2;
constexpr int MaxIdLength = 15;

// The version part after the dot is optional: "abc" and "abc.v12" are Valid, "abc.v" is Incomplete
// because digits can follow, "abc.v123" and "abc.1" are Invalid.
int presetIdValidity(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('.'));
    if (parts.size() == 1)
        return Valid;
    if (parts.size() > 2)
        return Invalid;
    if (parts.at(1) == QLatin1String("v"))
        return Incomplete;
    static const QRegularExpression version(QStringLiteral("^v[0-9]{1,2}$"));
    return version.match(parts.at(1)).hasMatch() ? Valid : Invalid;
}

} // namespace

// Tests run from general to specific: length and forbidden dot first, then the common id rule,
// then what the kind demands. An id of 15 characters passes the length test, one of 16 is Invalid
// for each kind.
int checkIdValidity(const QString &id, IdType kind)
{
    if (id.size() > MaxIdLength || (kind == SpeakerComponentShortId && id.contains(QLatin1Char('.'))))
        return Invalid;
    switch (DsdId::validateGlobalId(id, QString())) {
    case DsdId::Okay:
        break;
    case DsdId::IdEmpty:
    case DsdId::SectionEmpty:
        return Incomplete;
    // Only product-line and preset ids are held to this limit. The other kinds can return Valid at
    // once, since the checks after the switch concern just these two.
    case DsdId::BrandSectionTooLong:
        return kind == ProductLineId || kind == PresetId ? Invalid : Valid;
    default:
        return Invalid;
    }
    if (kind == PresetId)
        return presetIdValidity(id);
    // A product-line id needs a dot, so "abc" is Incomplete rather than Invalid: the dot can still
    // be typed.
    if (kind == ProductLineId)
        return id.contains(QLatin1Char('.')) ? Valid : Incomplete;
    return Valid;
}

namespace {

using namespace Zan::Tags;
using Zan::TIAddr;
using Zan::TreeItem;

// The order is that of the parts of FullId. readFullId and writeFullId both go by position, so a
// changed order here would swap the ids.
const std::array<Zan::Tag, 3> FullIdTags = {ProductLineIdTag, SpeakerComponentIdTag, PresetIdTag};

const TIAddr SpeakerMeta{DeviceTag, SpeakerMetaTag};
const TIAddr PresetName{DeviceTag, NameTag};
const TIAddr Samplerate{DeviceTag, SampleRateTag};
const Zan::TIBAddr ChannelCategories{DeviceTag, OutputTag, Zan::TIBAddr::Wildcard(), SpeakerChannelMetaTag,
                                     SpeakerChannelCategoryTag};

constexpr int RecordSize = Zan::XoverPresetInfoList::MetaRecordSize;
constexpr int CategorySize = Zan::XoverPresetInfoList::ChannelEntrySize;
// Valid categories run from 0 to 11; buildPresetInfo throws for others.
constexpr int NSpeakerChannelCategories = 12;
constexpr int FirstUserBank = 16; // banks below hold user presets

// The stored record: the fixed head, then the categories.
enum : int {
    BankByte = 0,
    PositionByte = 1,
    OutputCountByte = 2,
    SamplerateByte = 3,
    // Each band limit takes two bytes, so the numbers end just before byte 8, where the first text
    // field starts.
    LowerBandWord = 4,
    UpperBandWord = 6,
};

// Offset and size of the text fields, in record order: product line id and name, component id and
// name, preset id, display name and the preset's own name.
constexpr int TextFields[7][2] = {{8, 16}, {24, 24}, {48, 16}, {64, 24}, {88, 16}, {104, 24}, {128, 24}};

// Up to 999 the number stays in Hz; 1250 becomes "1.25 kHz" and 20000 "20 kHz", as the 'g' format
// drops trailing zeros.
QString frequencyText(int freqHz)
{
    if (freqHz < 1000)
        return QStringLiteral("%1 Hz").arg(freqHz);
    return QStringLiteral("%1 kHz").arg(QString::number(freqHz / 1000.0, 'g', 6));
}

} // namespace

FullId readFullId(const TreeItem *item)
{
    return FullId(Zan::XoverPresetInfoProvider::ProductLineId(item->childData(FullIdTags.at(0), 0).toString()),
                  Zan::XoverPresetInfoProvider::ComponentId(item->childData(FullIdTags.at(1), 0).toString()),
                  Zan::XoverPresetInfoProvider::PresetId(item->childData(FullIdTags.at(2), 0).toString()));
}

void writeFullId(Zan::DPreset *preset, const TIAddr &address, const FullId &id)
{
    const QString texts[] = {std::get<0>(id).toString(), std::get<1>(id).toString(), std::get<2>(id).toString()};
    for (int i = 0; i < 3; ++i)
        preset->writeValue(address.child(FullIdTags.at(i)), texts[i], false);
}

Info infoForItem(const TreeItem *item, const Zan::XoverPresetInfoProvider &provider)
{
    return provider.infoById(readFullId(item));
}

Info infoForChannel(const Zan::DPreset *preset, const TIAddr &channel, const Zan::XoverPresetInfoProvider &provider)
{
    return infoForItem(preset->itemForAddress(channel.child(SpeakerPresetRefTag)), provider);
}

QVector<FullId> xoverPresetIds(const Zan::DPreset *preset)
{
    const int nChannels = preset->nChildren(TIAddr{DeviceTag}, InputTag);
    // Channels in this list are left out, so a position in the result is not a channel number:
    // with channel 1 of 4 unplayed, the ids come from channels 0, 2 and 3.
    const QVector<int> unplayed = unreferencedChannels(readInputRefs(preset), nChannels);
    QVector<FullId> ids;
    for (int n = 0; n < nChannels; ++n) {
        if (!unplayed.contains(n))
            ids.append(readFullId(preset->itemForAddress(TIAddr{DeviceTag, InputTag, n, SpeakerPresetRefTag})));
    }
    return ids;
}

// Pairs the coordinates of presets that both catalogues hold, in the order of the first one.
// Presets are matched by full id, so the same preset may sit at different coordinates in each.
QVector<QPair<Zan::XoverPresetInfoList::Coord, Zan::XoverPresetInfoList::Coord>>
findDuplicates(const Zan::XoverPresetInfoList &first, const Zan::XoverPresetInfoList &second)
{
    using Coord = Zan::XoverPresetInfoList::Coord;
    QVector<QPair<Coord, Coord>> pairs;
    // The catalogue holds no count of product lines, but every product line it holds has a preset:
    // walk product lines until every preset was seen. Empty product lines or components are passed.
    const int nPresets = first.nPresets();
    int seen = 0;
    // The walk has no upper bound for p and ends only through seen, so nPresets() must equal the
    // number of entries reachable by coordinates. With no presets the loop body never runs.
    for (int p = 0; seen < nPresets; ++p) {
        const int nComponents = first.nSpeakersForProductLineByCoord(Coord(p, 0, 0));
        for (int c = 0; c < nComponents; ++c) {
            const int nEntries = first.nPresetsForSpeakerByCoord(Coord(p, c, 0));
            for (int n = 0; n < nEntries; ++n, ++seen) {
                const Coord here(p, c, n);
                const Coord there = second.coordsForPreset(first.infoByCoords(here).fullId());
                // For an id that second does not hold, the returned coordinate is no preset
                // coordinate, and the entry is passed over.
                if (Zan::XoverPresetInfoList::isPresetCoord(there))
                    pairs.append(qMakePair(here, there));
            }
        }
    }
    return pairs;
}

std::optional<DsdOriginSource::DsdId> findDsdOriginForChannel(const Zan::DPreset *preset, const TIAddr &channel,
                                                              const DsdOriginSource &catalogue)
{
    const auto origin =
        catalogue.findDsdOrigin(readFullId(preset->itemForAddress(channel.child(SpeakerPresetRefTag))), false);
    // No match in the catalogue is an ordinary result and is returned as an empty optional.
    if (!origin)
        return std::nullopt;
    return origin->first;
}

namespace {

QString metaText(const TreeItem *root, const Zan::Tag &tag)
{
    return Zan::itemBelow(root, SpeakerMeta.child(tag))->data().toString();
}

} // namespace

Info buildPresetInfo(const Zan::DPreset *preset, const Location &location)
{
    return buildPresetInfo(preset->rootItem(), location);
}

// The branches that buildPresetInfo reads, as tag paths below the device item. A further read
// there needs its path added here, so that a tree holding just these branches stays sufficient.
QList<QStringList> presetInfoItems()
{
    return {{NameTag}, {SampleRateTag}, {SpeakerMetaTag}, {OutputTag, SpeakerChannelMetaTag}};
}

// Works on a bare tree item, so it needs no DPreset; the overload above passes in the root item of
// one.
Info buildPresetInfo(const Zan::TreeItem *root, const Location &location)
{
    Info info;
    info.productLineName = metaText(root, Zan::ProductLineNameTag);
    info.componentName = metaText(root, Zan::SpeakerComponentNameTag);
    info.productLineId = Zan::XoverPresetInfoProvider::ProductLineId(metaText(root, Zan::ProductLineIdTag));
    info.componentId = Zan::XoverPresetInfoProvider::ComponentId(metaText(root, Zan::SpeakerComponentIdTag));
    info.presetId = Zan::XoverPresetInfoProvider::PresetId(metaText(root, Zan::PresetIdTag));
    info.presetDisplayName = metaText(root, Zan::PresetDisplayNameTag);
    info.presetName = Zan::itemBelow(root, PresetName)->data().toString();
    // Takes the item's binary form cut to one byte, the width of the record's sample-rate field. A
    // rate in Hz such as 48000 would not fit.
    info.samplerate = quint8(Zan::itemBelow(root, Samplerate)->binaryValue());
    for (const TreeItem *item : Zan::itemsBelow(root, ChannelCategories)) {
        const int category = item->data().toInt();
        // The range is tested before the cast to the enum, and a bad category ends the whole call,
        // so no partly filled Info is returned.
        if (category < 0 || category >= NSpeakerChannelCategories)
            throw Zan::TreeItemDataOutOfRange(QString::number(category), SpeakerChannelCategoryTag);
        info.channelCategories.append(Zan::SpeakerChannelCategory(category));
    }
    info.location = location;
    return info;
}

QByteArray buildPresetInfoBin(const Zan::DPreset *preset, const Zan::PresetInfoList::Index &index)
{
    namespace Le = Zan::LeBytes;
    // Runs before any packing and throws on a category out of range, so such a preset yields no
    // record.
    const Info info = buildPresetInfo(preset, index);
    const QList<TreeItem *> categories = preset->itemsForAddress(ChannelCategories);
    // The length follows the number of category items: four of them give RecordSize + 4 *
    // CategorySize bytes. Zero filling defines the bytes that no write below touches.
    QByteArray record(RecordSize + CategorySize * categories.size(), '\0');

    Le::writeU8(record, BankByte, index.bank);
    Le::writeU8(record, PositionByte, index.position);
    Le::writeU8(record, OutputCountByte, quint8(preset->nChildren(TIAddr{DeviceTag}, OutputTag)));
    Le::writeU8(record, SamplerateByte, info.samplerate);
    Le::writeU16(record, LowerBandWord, quint16(preset->itemForAddress(SpeakerMeta.child(NominalBandTag, 0))->binaryValue()));
    Le::writeU16(record, UpperBandWord, quint16(preset->itemForAddress(SpeakerMeta.child(NominalBandTag, 1))->binaryValue()));

    // The order must match TextFields row by row: the product line name is second and so goes to
    // offset 24 with room for 24 bytes.
    const QString texts[] = {info.productLineId.toString(), info.productLineName,  info.componentId.toString(),
                             info.componentName,            info.presetId.toString(), info.presetDisplayName,
                             info.presetName};
    for (int i = 0; i < 7; ++i)
        Le::writeLatin1Field(record.data() + TextFields[i][0], TextFields[i][1], texts[i]);

    // Entry k starts CategorySize * k bytes after the head. The mask keeps the low byte, so the
    // upper 24 bits of each written number are zero.
    for (int k = 0; k < categories.size(); ++k)
        Le::writeU32(record, RecordSize + CategorySize * k, quint32(categories.at(k)->binaryValue() & 0xff));
    return record;
}

QString fullPresetName(const Info &info)
{
    return info.componentName + QStringLiteral(" (") + info.presetDisplayName + QLatin1Char(')');
}

QString htmlStringForInfo(const Info &info)
{
    // Passing the three names in one arg() call fills the places in a single pass, so a "%1"
    // inside a name stays as text.
    return QStringLiteral("%1<br/><b>%2</b><br/><i>%3</i>")
        .arg(info.productLineName, info.componentName, info.presetDisplayName);
}

// Limits of 80 and 18000 give "80 Hz - 18 kHz"; a null item gives "?".
QString renderBandwidth(const TreeItem *speakerMeta)
{
    if (!speakerMeta)
        return QStringLiteral("?");
    const int lo = speakerMeta->child(NominalBandTag, 0)->data().toInt();
    const int hi = speakerMeta->child(NominalBandTag, 1)->data().toInt();
    return QStringLiteral("%1 - %2").arg(frequencyText(lo), frequencyText(hi));
}

// Banks 0 to 15 count as user banks, 16 and above do not; the position plays no part.
bool isUserPreset(const Zan::PresetInfoList::Index &index)
{
    return index.bank < FirstUserBank;
}

} // namespace Amp2
} // namespace Qel
