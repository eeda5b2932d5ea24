#pragma once

#include "zan/device/dsdid.h"
#include "zan/device/xoverpresetinfolist.h"

#include <QMap>
#include <QVector>

#include <memory>
#include <vector>

namespace Zan {
class DPreset;
}

namespace Qel {

class SpeakerLibrary;

// Finds crossover presets by their id triple in the definition files of a library. The catalogues are
// taken once, at construction; the library must outlive the helper.
class SpeakerLibPresetSearchHelper
{
public:
    using FullId = Zan::XoverPresetInfoList::FullId;

    explicit SpeakerLibPresetSearchHelper(const SpeakerLibrary *library);
    ~SpeakerLibPresetSearchHelper();

    // A new copy of the preset, named from its list, from the file with the smallest DSD id that has it;
    // null when none has. Throws Zan::PresetListParseFailed for an entry that is no row of a preset list.
    std::unique_ptr<Zan::DPreset> findPreset(const FullId &id) const;
    // The presets found, in input order; unknown triples are skipped.
    std::vector<std::unique_ptr<Zan::DPreset>> findPresets(const QVector<FullId> &ids) const;
    bool containsAllPresets(const QVector<FullId> &ids) const;

private:
    const SpeakerLibrary *m_library;
    QMap<DsdId::IdType<DsdId::DsdPhantom>, Zan::XoverPresetInfoList> m_catalogues;
};

} // namespace Qel
