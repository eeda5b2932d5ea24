// Writes through typed key constants. Built as it stands it must compile: each write is of the field's
// type. Built with CORVANA_PLANTED_WRITE=<n> it must not: case n writes a value of another type.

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
    object.set(Qel::LsField::PosX, QVariant(1.5));
    object.set(Qel::DspField::UniqueId, QVariant());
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
#endif
}
