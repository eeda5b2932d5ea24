#pragma once

// The ids crossover presets carry (product line, speaker component and preset), the catalogue
// records built from a crossover preset, and their display forms.

#include "qel/preset/dsdoriginsource.h"
#include "zan/device/presetinfolist.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/device/xoverpresetinfoprovider.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>
#include <variant>

namespace Zan {
class DPreset;
class TIAddr;
class TreeItem;
} // namespace Zan

namespace Qel {
namespace Amp2 {

using FullId = Zan::XoverPresetInfoProvider::FullId;
using Info = Zan::XoverPresetInfoProvider::Info;
using Location = std::variant<Zan::PresetInfoList::Index, int>;

enum IdType {
    ProductLineId = 0,
    SpeakerComponentShortId = 2,
    PresetId = 3,
};

// 0 valid, 1 incomplete (typing more can still make it valid), 2 invalid. A product line id needs
// a dot, a component id must not have one, a preset id is a name optionally followed by a version
// part "v" with one or two digits. Other kinds get only the common checks.
int checkIdValidity(const QString &id, IdType kind);

// The id below a "speaker-preset-ref" (global preset) or "speaker-meta" (crossover preset) item.
FullId readFullId(const Zan::TreeItem *item);
// Writes the three texts below the item at the address, through the preset's rules.
void writeFullId(Zan::DPreset *preset, const Zan::TIAddr &address, const FullId &id);

Info infoForItem(const Zan::TreeItem *item, const Zan::XoverPresetInfoProvider &provider);
// The catalogue record of the speaker preset a logical channel refers to.
Info infoForChannel(const Zan::DPreset *preset, const Zan::TIAddr &channel,
                    const Zan::XoverPresetInfoProvider &provider);
// The speaker presets of the channels at least one output plays, in channel order.
QVector<FullId> xoverPresetIds(const Zan::DPreset *preset);

// Every preset of the first catalogue that the second also holds: (coordinates in the first,
// coordinates in the second), in catalogue order.
QVector<QPair<Zan::XoverPresetInfoList::Coord, Zan::XoverPresetInfoList::Coord>>
findDuplicates(const Zan::XoverPresetInfoList &first, const Zan::XoverPresetInfoList &second);

std::optional<DsdOriginSource::DsdId> findDsdOriginForChannel(const Zan::DPreset *preset, const Zan::TIAddr &channel,
                                                              const DsdOriginSource &catalogue);

// The catalogue record of a crossover preset stored at the location. Throws
// Zan::TreeItemDataOutOfRange for a speaker channel category outside the list.
Info buildPresetInfo(const Zan::DPreset *preset, const Location &location);
// The same from the preset's root item, or from a root holding only the items the record is made of:
// the device's name, sample rate and "speaker-meta", and each output's "speaker-channel-meta".
Info buildPresetInfo(const Zan::TreeItem *root, const Location &location);
// Those items, as paths of tags below the device item.
QList<QStringList> presetInfoItems();
// The record as the amplifier stores it: 152 bytes, then one 32-bit category per output.
QByteArray buildPresetInfoBin(const Zan::DPreset *preset, const Zan::PresetInfoList::Index &index);

// "Component (Preset)".
QString fullPresetName(const Info &info);
QString htmlStringForInfo(const Info &info);
// "45 Hz - 18 kHz" from the nominal band of a "speaker-meta" item; "?" without one.
QString renderBandwidth(const Zan::TreeItem *speakerMeta);
// Banks below 16 hold user presets.
bool isUserPreset(const Zan::PresetInfoList::Index &index);

} // namespace Amp2
} // namespace Qel
