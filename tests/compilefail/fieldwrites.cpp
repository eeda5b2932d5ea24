// Writes through typed key constants. Built as it stands it must compile: each write is of the field's
// type. Built with CORVANA_PLANTED_WRITE=<n> it must not: case n writes a value of another type, or an
// untyped one (a QVariant is the text path's, not a typed write's).

#include "qel/scenario/fieldkeys.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenario.h"

void writeFields(Qel::AbstractPersistentObject &object, Qel::Scenario &scenario)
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
    scenario.set(Qel::ScenarioField::Temperature, 25.0);
    scenario.set(Qel::ScenarioField::AirAbsorption, true);
    scenario.set(Qel::CommonField::Name, QStringLiteral("Show"));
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
#elif CORVANA_PLANTED_WRITE == 7
    // A letter to a position: 'n' would be 110 m.
    object.set(Qel::LsField::PosX, 'n');
#elif CORVANA_PLANTED_WRITE == 8
    // A text to the scenario's temperature.
    scenario.set(Qel::ScenarioField::Temperature, QStringLiteral("hot"));
#elif CORVANA_PLANTED_WRITE == 9
    // A text to the scenario's air absorption switch.
    scenario.set(Qel::ScenarioField::AirAbsorption, QStringLiteral("no"));
#endif
}
