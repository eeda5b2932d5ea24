/*
 * Writes a plain-text report of a loaded repository in one pass. The known preset types are looked
 * up in turn and their item kinds gathered into one set, whose size is printed after them,
 * followed by the device models. The repository is only read.
 */
#include "app/start/repositorysummary.h"

#include "qel/preset/dcruniversal.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/modelconfigrepo.h"
#include "zan/preset/presetdescription.h"

#include <QSet>
#include <QTextStream>

namespace {

// Every preset type the repository knows a description for.
constexpr int KnownPresetTypeIds[] = {250, 251, 252, 360, 2000, 4000, 4001, 4003, 6401, 6500, 6501, 6502, 6504};

} // namespace

void printRepositorySummary(const Qel::DCRUniversal &repo, QTextStream &out)
{
    out << "Preset families:\n";
    // A set, so a kind that occurs in several families counts once in the total.
    QSet<QString> kinds;
    for (int presetTypeId : KnownPresetTypeIds) {
        const Zan::PresetDescription *description = repo.configByPresetTypeId(presetTypeId);
        if (!description)
            continue;
        const auto &items = description->itemDescriptions();
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            kinds.insert(it.key());
        // Width 4 right-aligns the id and -16 pads the name on its right; a longer name is not
        // cut.
        out << QStringLiteral("  %1  %2  (%3 item kinds%4)\n")
                   .arg(presetTypeId, 4)
                   .arg(description->name(), -16)
                   .arg(items.size())
                   .arg(description->hasRoutingMatrix() ? QStringLiteral(", routing matrix") : QString());
    }
    out << "Item kinds: " << kinds.size() << '\n';

    const QVector<Zan::DeviceSpecMini> models = repo.modelConfigRepo()->models();
    out << "Models with hardware parameters: " << models.size() << '\n';
    for (const Zan::DeviceSpecMini &model : models)
        out << "  " << model.fullModelId() << '\n';
}
