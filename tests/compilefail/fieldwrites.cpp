// Writes through typed key constants. Built as it stands it must compile: each write is of the field's
// type. Built with CORVANA_PLANTED_WRITE=<n> it must not: case n writes a value of another type, or an
// untyped one (a QVariant is the text path's, not a typed write's).

#include "qel/scenario/fieldkeys.h"
#include "qel/store/abstractpersistentobject.h"

void writeFields(Qel::AbstractPersistentObject &object)
{
    object.set(Qel::LsField::PosX, 1.5);
    object.set(Qel::LsField::PosZ, 2);
    object.set(Qel::LsField::Pinpoint, 2);
    object.set(Qel::LsField::Pinpoint, uint(2));
    object.set(Qel::LsField::IsMute, true);
    object.set(Qel::LsField::SystemType, QStringLiteral("system"));
    object.set(Qel::LsField::PosX, 1.5f);
    object.setNull(Qel::DspField::UniqueId);
    object.set(Qel::CalcField::Rigging, QVariant());
    object.set(Qel::memberKey(Qel::LsField::PosZ), 3.0);
    object.set(Qel::componentKey(2, Qel::ComponentField::MountAngle), -4.5);
    const double x = object.get(Qel::LsField::PosX);
    const bool mute = object.get(Qel::LsField::IsMute);
    const QString type = object.get(Qel::LsField::SystemType);
    Q_UNUSED(x)
    Q_UNUSED(mute)
    Q_UNUSED(type)
#if CORVANA_PLANTED_WRITE == 1
    // A text to a position.
    object.set(Qel::LsField::PosX, QStringLiteral("1.5"));
#elif CORVANA_PLANTED_WRITE == 2
    // A fraction to an index.
    object.set(Qel::LsField::Pinpoint, 1.5);
#elif CORVANA_PLANTED_WRITE == 3
    // A number to a flag.
    object.set(Qel::LsField::IsMute, 1);
#elif CORVANA_PLANTED_WRITE == 4
    // A number to a text.
    object.set(Qel::LsField::SystemType, 3);
#elif CORVANA_PLANTED_WRITE == 5
    // A text wrapped in a QVariant.
    object.set(Qel::LsField::PosX, QVariant(QStringLiteral("1.5")));
#elif CORVANA_PLANTED_WRITE == 6
    // A text to a member's key made from a typed one.
    object.set(Qel::reportedMemberKey(Qel::LsField::PosZ), QStringLiteral("high"));
#endif
}
