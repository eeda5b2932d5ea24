/*
 * Filters the library table by a search text held here. Changing the text reruns filterAcceptsRow
 * over the source rows; it first drops rows without an actual preset, then tries the preset's name
 * and after that texts that depend on its device category. Presets are read from the global model
 * by source row, so a row number has to go through mapFromSource before it means anything in the
 * filtered list.
 */
#include "qel/presetlibrary/filtermodelpresetsearch.h"

#include "qel/presetlibrary/localpresetlibraryglobalmodel.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "qel/store/devicespec.h"


namespace Qel {

FilterModelPresetSearch::FilterModelPresetSearch(LocalPresetLibraryGlobalModel *globalModel, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_globalModel(globalModel)
{
    setSourceModel(globalModel);
}

FilterModelPresetSearch::~FilterModelPresetSearch() = default;

void FilterModelPresetSearch::setSearchString(const QString &text)
{
    m_searchString = text;
    invalidateFilter();
}

int FilterModelPresetSearch::rowForPreset(const PresetObject *preset) const
{
    // A null preset can find the source row that holds no preset object; the filter rejects that
    // row, so the answer is still -1.
    const int sourceRow = m_globalModel->rowForPreset(preset);
    if (sourceRow < 0)
        return -1;
    const QModelIndex index = mapFromSource(m_globalModel->index(sourceRow, 0));
    return index.isValid() ? index.row() : -1;
}

bool FilterModelPresetSearch::isActualPreset(const PresetObject *preset)
{
    return preset && preset->myId() != 1;
}

bool FilterModelPresetSearch::matches(const QString &text) const
{
    return text.contains(m_searchString, Qt::CaseInsensitive);
}

bool FilterModelPresetSearch::matchesSearchString(const PresetObject *preset) const
{
    if (m_searchString.isEmpty())
        return true;
    if (!preset)
        return false;
    if (matches(preset->name()))
        return true;
    const DeviceSpecObject *specObject = preset->deviceSpecObj();
    if (!specObject)
        return false;
    switch (specObject->spec().category) {
    case Kep::DeviceCategory::Amplifier:
        return matches(preset->basePresetName());
    case Kep::DeviceCategory::SpeakerSystem: {
        const SpeakerSystemDescription system = specObject->speakerSystemDescription();
        // Nameless systems are searched under this placeholder, so typing "unknown" finds their
        // presets.
        const QString name = system.name.isEmpty() ? QStringLiteral("-- unknown --") : system.name;
        if (matches(name))
            return true;
        for (const DeviceSpec::Component &component : specObject->spec().components)
            if (matches(system.geometryForId(SpeakerSystemDescription::ComponentId(component.first)).name))
                return true;
        return false;
    }
    default:
        return false;
    }
}

int FilterModelPresetSearch::nActualPresets() const
{
    // Takes one row off for the virtual-matrix preset, so the source must hold exactly one such
    // row: 5 rows count as 4.
    return m_globalModel->rowCount() - 1;
}

bool FilterModelPresetSearch::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const PresetObject *preset = m_globalModel->presetAt(sourceRow);
    return isActualPreset(preset) && matchesSearchString(preset);
}

} // namespace Qel
