/*
 * Loads the mechanical data of one element from its JSON object and the archive members it names,
 * then tells how it joins to a next element under a given frame. The constructor stores the parsed
 * connections in a map keyed by target id and configuration id. Angle names and pivots both rest
 * on connectionTo(), which looks up that map, while the list of possible successors walks the map
 * itself. The queries are const and only read what the constructor set.
 */
#include "qel/speakers/systemcomponentgeometry.h"

#include "qel/speakers/definitionranges.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/geomjsonrenderer.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/common/exception.h"
#include "zan/device/globalid.h"
#include "zan/device/jsonobjwithpath.h"

#include <QLocale>

#include <cmath>

namespace Qel {

namespace {

const Zan::Point Origin;

} // namespace

SystemComponentGeometry::SystemComponentGeometry(const Zan::JsonObjWithPath &json,
                                                 const DsdId::IdType<DsdId::DsdPhantom> &dsdId,
                                                 const ComponentId &componentId, const QString &dsdFile)
    : id(componentId)
{
    name = json.parseString(QStringLiteral("name"));
    weight = DefinitionRanges::within(json, QStringLiteral("weight"), 0.0, DefinitionRanges::MaxWeightKg);
    isTurnedOnGround = json.tryParseBoolean(QStringLiteral("is_turned_on_ground"), true);
    isHiddenInPartsList = json.tryParseBoolean(QStringLiteral("is_hidden_in_parts_list"), false);

    const QString cabinetMember = json.parseString(QStringLiteral("cabinet"));
    const QByteArray cabinetData = SpeakerLibrary::dataFromZip(dsdFile, cabinetMember, SpeakerLibrary::MaxSmallMemberBytes);
    cabinet = std::make_shared<GeomJsonRenderer>(Zan::JsonObjWithPath::fromData(cabinetData, cabinetMember), nullptr);

    const QString pictureMember = json.tryParseString(QStringLiteral("picture"), QString());
    if (!pictureMember.isEmpty()) {
        // An undecodable picture is no fault of the file: it just shows none.
        picture = QImage::fromData(SpeakerLibrary::dataFromZip(dsdFile, pictureMember, SpeakerLibrary::MaxSmallMemberBytes), "PNG");
    }

    nextPivot = DefinitionRanges::pointAt(json, QStringLiteral("next_pivot"));
    gravityCentre = DefinitionRanges::pointAt(json, QStringLiteral("gravity_centre"), Origin);
    groundPosition = DefinitionRanges::pointAt(json, QStringLiteral("ground_position"), Origin);
    move = DefinitionRanges::pointAt(json, QStringLiteral("move"), Origin);

    // The key is optional, so it is looked for before the array is parsed. Two entries with the
    // same target and configuration share one key, and the later replaces the earlier.
    if (json.object().contains(QStringLiteral("connections"))) {
        for (const Zan::JsonObjWithPath &c : json.parseArray(QStringLiteral("connections")).asObjVector()) {
            const auto entry = parseConnection(c, dsdId);
            connections.insert(entry.first, entry.second);
        }
    }

    const Zan::Point rotate = DefinitionRanges::pointAt(json, QStringLiteral("rotate"), Origin);
    // A "rotate" of 10, 20, 30 is stored as 30, 20, 10.
    rotation = {{rotate.z, rotate.y, rotate.x}};
}

QPair<SystemComponentGeometry::ConnectionKey, SystemComponentGeometry::Connection>
SystemComponentGeometry::parseConnection(const Zan::JsonObjWithPath &json,
                                         const DsdId::IdType<DsdId::DsdPhantom> &dsdId)
{
    Connection c;
    // -1 marks an absent limit. A limit of 0 or below leaves loadLimit empty, so a reader can tell
    // "none given" from a number.
    const double limit = json.tryParseDouble(QStringLiteral("load_limit"), -1.0);
    if (limit > 0.0)
        c.loadLimit = limit;
    c.allowedAngles = DefinitionRanges::allWithin(json, QStringLiteral("allowed_angles"),
                                                 json.parseFloatVector(QStringLiteral("allowed_angles")),
                                                 -DefinitionRanges::MaxAngleDeg, DefinitionRanges::MaxAngleDeg);
    // Names pair with angles by position, hence the equal sizes. Without names the list stays
    // empty and allowedAngleNamesTo() makes them from the numbers.
    if (json.object().contains(QStringLiteral("allowed_angle_names"))) {
        c.allowedAngleNames = json.parseStringList(QStringLiteral("allowed_angle_names"));
        if (c.allowedAngleNames.size() != c.allowedAngles.size())
            throw Zan::ConfigurationError(QStringLiteral("allowed_angle_names"),
                                          QStringLiteral("Size needs to match allowed_angles"));
    }
    c.shift = DefinitionRanges::pointAt(json, QStringLiteral("shift"), Origin);
    c.rearAnchor = DefinitionRanges::pointAt(json, QStringLiteral("rear_anchor"), Origin);
    // Both ids are globalized with the definition's id, so that the key can match the ids of
    // elements and frames in the lookups. An absent restriction goes in as an empty text.
    const ComponentId to(DsdId::globalizeIdText(json.parseString(QStringLiteral("to")), dsdId.toString()));
    const ComponentId configuration(DsdId::globalizeIdText(
        json.tryParseString(QStringLiteral("restrict_to_configuration"), QString()), dsdId.toString()));
    return qMakePair(ConnectionKey(to, configuration), c);
}

double SystemComponentGeometry::height() const
{
    // Narrowed to float before squaring, so the length has single precision only; computing in
    // double would shift its last digits. A pivot of 3, 4, 0 gives 5.
    const float x = float(nextPivot.x);
    const float y = float(nextPivot.y);
    const float z = float(nextPivot.z);
    return double(std::sqrt(x * x + y * y + z * z));
}

SystemComponentGeometry::Connection SystemComponentGeometry::connectionTo(const SystemComponentGeometry &next,
                                                                          const FrameDescription &frame) const
{
    // The entry for this very frame comes first and is taken whole; nothing is merged from the
    // general one. With neither, the caller gets a Connection without angles or load limit.
    auto it = connections.constFind(ConnectionKey(next.id, frame.geometry.id));
    if (it == connections.constEnd())
        it = connections.constFind(ConnectionKey(next.id, ComponentId()));
    return it == connections.constEnd() ? Connection() : it.value();
}

QStringList SystemComponentGeometry::allowedAngleNamesTo(const SystemComponentGeometry &next,
                                                         const FrameDescription &frame) const
{
    const Connection c = connectionTo(next, frame);
    if (!c.allowedAngleNames.isEmpty())
        return c.allowedAngleNames;
    QStringList names;
    // The default locale shapes the number, with one decimal: 2.5 reads "2.5°" in English and
    // "2,5°" in German.
    const QLocale locale;
    for (double angle : c.allowedAngles)
        names.append(QStringLiteral("%1\u00b0").arg(locale.toString(angle, 'f', 1)));
    return names;
}

QList<SystemComponentGeometry::ComponentId>
SystemComponentGeometry::allowedNextComponentIds(const SpeakerSystemDescription &system,
                                                 const FrameDescription &frame) const
{
    const QList<ComponentId> candidates = system.allowedComponentIds() + system.allowedFrameIds();
    QList<ComponentId> result;
    // Results come in the map's key order. An id with both a general entry and one for this frame
    // appears twice, since each entry is judged alone.
    for (auto it = connections.constBegin(); it != connections.constEnd(); ++it) {
        const ComponentId &configuration = it.key().second;
        if ((configuration.isEmpty() || configuration == frame.geometry.id) && candidates.contains(it.key().first))
            result.append(it.key().first);
    }
    return result;
}

Zan::Point SystemComponentGeometry::pivotForConnectionTo(const SystemComponentGeometry &next,
                                                         const FrameDescription &frame) const
{
    return nextPivot + connectionTo(next, frame).shift;
}

} // namespace Qel
