#include "qel/speakers/dsddescription.h"

#include "qel/speakers/definitionranges.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/device/globalid.h"
#include "zan/device/jsonobjwithpath.h"

#include <QCoreApplication>

#include <limits>

namespace Qel {

namespace {

template <typename Tag>
QList<DsdId::IdType<Tag>> collectIds(const QVector<Zan::JsonObjWithPath> &elements, const QString &key,
                                     const DsdId::IdType<DsdId::DsdPhantom> &dsdId)
{
    QList<DsdId::IdType<Tag>> ids;
    for (const Zan::JsonObjWithPath &element : elements)
        ids.append(DsdId::parseGlobalId<Tag>(element, key, dsdId, DsdId::NoCheck));
    return ids;
}

} // namespace

DsdDescription::DsdDescription(const Zan::JsonObjWithPath &top, const QVector<Zan::JsonObjWithPath> &components,
                               const QVector<Zan::JsonObjWithPath> &frames,
                               const QVector<Zan::JsonObjWithPath> &systems, const SpeakerLibrary *lib)
    : name(top.tryParseString(QStringLiteral("name"), QString()))
    , dsdId(top.parseString(QStringLiteral("dsd_id")))
    , version(DefinitionRanges::intWithin(top, QStringLiteral("version"), 0, std::numeric_limits<int>::max()))
    , vendorId(top.parseVid(QStringLiteral("vendor_id")))
    , library(lib)
{
    componentIds = collectIds<DsdId::ComponentPhantom>(components, QStringLiteral("component_id"), dsdId);
    frameIds = collectIds<DsdId::ComponentPhantom>(frames, QStringLiteral("component_id"), dsdId);
    systemIds = collectIds<DsdId::SystemPhantom>(systems, QStringLiteral("speaker_system_id"), dsdId);
}

QString DsdDescription::displayName() const
{
    if (!name.isEmpty())
        return name;
    if (systemIds.isEmpty() || !library)
        return dsdId.toString();
    const SpeakerSystemDescription system = library->systemForId(systemIds.first());
    if (system.id.isEmpty())
        return dsdId.toString();
    if (system.name.isEmpty())
        return QCoreApplication::translate("Qel::DsdDescription", "-- unknown --");
    return system.name;
}

SpeakerSystemDescription DsdDescription::systemForId(const DsdId::IdType<DsdId::SystemPhantom> &id) const
{
    if (!library || !systemIds.contains(id))
        return SpeakerSystemDescription();
    return library->systemForId(id);
}

SpeakerComponentDescription DsdDescription::componentForId(const DsdId::IdType<DsdId::ComponentPhantom> &id) const
{
    if (!library || !componentIds.contains(id))
        return SpeakerComponentDescription();
    return library->componentForId(id);
}

FrameDescription DsdDescription::frameForId(const DsdId::IdType<DsdId::ComponentPhantom> &id) const
{
    if (!library || !frameIds.contains(id))
        return FrameDescription();
    return library->frameDescriptionByKey(id);
}

} // namespace Qel
