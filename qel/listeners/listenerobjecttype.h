#pragma once

// The kinds of listener object, as stored in the object_type column of "listener_object".

#include <QMetaType>
#include <QString>

namespace Qel {
namespace Kep {

enum class ListenerObjectType : int {
    Position = 0,
    Rectangle = 1,
    Trapezium = 2,
    RightTrapezium = 3,
    CircularSector = 4,
    AnnularSector = 5,
    AveragingGroup = 6,
};

// True for the seven stored values above.
bool isListenerObjectType(int value);
// The translated name of a kind shown to users; "-- unknown --" for any other value.
QString listenerObjectTypeName(int value);
// The translated name a new object of the kind is given; empty for any other value.
QString defaultListenerObjectName(int value);

} // namespace Kep
} // namespace Qel

Q_DECLARE_METATYPE(Qel::Kep::ListenerObjectType)
