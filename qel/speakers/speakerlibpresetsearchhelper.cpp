/*
 * Looks up crossover presets by walking the catalogues, one per definition file, and loading a hit
 * from that file's preset database. The catalogues are a snapshot while the databases are fetched
 * at lookup time, so row numbers hold only as long as the two agree.
 */
#include "qel/speakers/speakerlibpresetsearchhelper.h"

#include "qel/project/abstractpresetdb.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"

#include <algorithm>

namespace Qel {

namespace {

bool holds(const Zan::XoverPresetInfoList &catalogue, const SpeakerLibPresetSearchHelper::FullId &id)
{
    // An entry without channel categories counts as absent.
    return !catalogue.info(id).channelCategories.isEmpty();
}

} // namespace

SpeakerLibPresetSearchHelper::SpeakerLibPresetSearchHelper(const SpeakerLibrary *library)
    : m_library(library)
    , m_catalogues(library->buildXoverPresetInfoLists())
{
}

SpeakerLibPresetSearchHelper::~SpeakerLibPresetSearchHelper() = default;

std::unique_ptr<Zan::DPreset> SpeakerLibPresetSearchHelper::findPreset(const FullId &id) const
{
    // QMap iterates in ascending key order, and the first catalogue holding the triple decides: if
    // its file has no database or list, the result is null and later files are not tried.
    for (auto it = m_catalogues.cbegin(); it != m_catalogues.cend(); ++it) {
        if (!holds(it.value(), id))
            continue;
        const auto &location = it.value().info(id).location;
        const int *row = std::get_if<int>(&location);
        if (!row)
            throw Zan::PresetListParseFailed(QStringLiteral("preset %1 of %2 is not a row of its preset list")
                                                 .arg(DsdId::joinPresetId(id), it.key().toString()));
        const AbstractPresetDb *db = m_library->presetDbForDsd(it.key());
        if (!db || !db->presetListModel())
            return nullptr;
        return db->presetListModel()->preset(*row, true);
    }
    return nullptr;
}

std::vector<std::unique_ptr<Zan::DPreset>> SpeakerLibPresetSearchHelper::findPresets(const QVector<FullId> &ids) const
{
    std::vector<std::unique_ptr<Zan::DPreset>> presets;
    // An exception from findPreset() ends the whole call and drops the presets gathered so far.
    for (const FullId &id : ids)
        if (auto preset = findPreset(id))
            presets.push_back(std::move(preset));
    return presets;
}

bool SpeakerLibPresetSearchHelper::containsAllPresets(const QVector<FullId> &ids) const
{
    // The triples may come from different files, and an empty list gives true. Databases are not
    // consulted, so findPreset() can still return null afterwards.
    return std::all_of(ids.cbegin(), ids.cend(), [this](const FullId &id) {
        return std::any_of(m_catalogues.cbegin(), m_catalogues.cend(),
                           [&id](const Zan::XoverPresetInfoList &catalogue) { return holds(catalogue, id); });
    });
}

} // namespace Qel
