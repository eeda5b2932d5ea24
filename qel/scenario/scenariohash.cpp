#include "qel/scenario/scenariohash.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/riggingsummary.h"
#include "zan/common/vector3d.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>

namespace Qel::Mom {

namespace {

// Marks the start of each record, so that records of different kinds cannot run into each other.
constexpr qint32 RecordTag = 10;

void writeArea(QDataStream &out, int id, AreaType type, const ListenerObjectsModel &listeners)
{
    const auto *area = qobject_cast<const ListenerAreaObject *>(listeners.listenerObject(listeners.rowById(id)));
    if (!area) {
        // A vanished area still changes the hash, so filters computed with it read as outdated.
        out << "\nFAIL" << qint32(id);
        return;
    }
    const QVector<QVector3D> vertices = area->rawVertices();
    out << RecordTag << qint32(type) << qint32(area->type()) << area->pos() << qint32(vertices.size());
    for (const QVector3D &vertex : vertices)
        out << vertex;
}

} // namespace

std::string scenarioHash(const QVector3D &systemPos, double dirPhiDeg, const RiggingSummary &rigging,
                         const QMap<int, AreaType> &areaTypes, const ListenerObjectsModel &listeners)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_5_12);

    out << systemPos << dirPhiDeg;
    for (const RiggingComponent &component : rigging.components)
        out << RecordTag << component.mountAngle << component.typeId().toString();
    for (auto it = areaTypes.cbegin(); it != areaTypes.cend(); ++it)
        if (it.value() != Ignore)
            writeArea(out, it.key(), it.value(), listeners);

    const QByteArray digest = QCryptographicHash::hash(buffer.data(), QCryptographicHash::Md5);
    return digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::string scenarioHash(const LoudspeakerSystemObject &system, const QMap<int, AreaType> &areaTypes,
                         const ListenerObjectsModel &listeners)
{
    // Narrowed as it always was: beam presets store this hash, and a wider position would make every
    // stored preset read as computed for another scenario.
    return scenarioHash(Zan::toVector3D(system.pos()), system.dirPhi_deg(), system.riggingSummary(), areaTypes,
                        listeners);
}

} // namespace Qel::Mom
