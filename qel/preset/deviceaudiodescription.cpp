#include "qel/preset/deviceaudiodescription.h"

#include "zan/devices/presetlistsyncer.h"

#include <QObject>

namespace Qel {

QString deviceAudioDescription(const Zan::PresetListSyncer *syncer, const QString &unnamedText)
{
    if (!syncer)
        return QStringLiteral("?");
    const std::optional<Zan::PresetInfoList::Index> active = syncer->activePreset();
    if (!active)
        return unnamedText;
    const Zan::PresetInfoList &list = syncer->presetList();
    QString text = list.nameByPresetIdx(*active);
    // An index the list does not name (nothing recalled yet) reads as the unnamed preset, not blank.
    if (text.isEmpty())
        text = unnamedText;
    if (syncer->isDirty())
        text += QLatin1Char('*');
    const std::optional<Zan::PresetInfoList::Index> base = syncer->activeBasePreset();
    if (base && *base != *active)
        text += QObject::tr(" (based on %1)").arg(list.nameByPresetIdx(*base));
    return text;
}

} // namespace Qel
