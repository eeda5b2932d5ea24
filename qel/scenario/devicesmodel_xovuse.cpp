/*
 * Finds out whether a definition file's crossover presets are in use by looking up each preset id
 * the amplifiers play in a catalogue extracted once from that file's preset database.
 */
#include "qel/scenario/devicesmodel.h"

#include "qel/preset/xoverpresetids.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/device/xoverpresetinfolist.h"

namespace Qel {

// Whether a second-generation amplifier's preset plays a crossover preset of that definition file.
bool DevicesModel::isAnyXovPresetInUseFrom(const DsdId::IdType<DsdId::DsdPhantom> &dsdId) const
{
    const SpeakerLibrary *library = speakerLib();
    const AbstractPresetDb *db = library ? library->presetDbForDsd(dsdId) : nullptr;
    // No library or no preset database means there is nothing to play.
    if (!db)
        return false;
    const Zan::XoverPresetInfoList catalogue = extractXoverPresetInfoList(db->presetListModel());
    for (const Amplifier2Object *amp : amplifier2s()) {
        if (!amp->preset())
            continue;
        for (const Amp2::FullId &id : Amp2::xoverPresetIds(amp->preset())) {
            // An entry without channel categories is taken as not belonging to this catalogue.
            if (!catalogue.info(id).channelCategories.isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace Qel
