// The doors out of the store for a key as text. Built as it stands it must compile: each read takes a
// typed key and gives the field's type (a scenario setting too). Built with CORVANA_PLANTED_READ=<n> it must not: case n reads
// through a key as text, or hands one to a door that once took one.

#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/speakergroupsyncparamdialog.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/riggabledeviceobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariofieldkeys.h"

double readDoors(Qel::AbstractPersistentObject &object, const Qel::RiggableDeviceObject::ComponentProxy &proxy,
                 Qel::SpeakerGroupObject *group, WidgetModelConnector &connector, const Qel::Scenario &scenario)
{
    const double temperatureC = scenario.get(Qel::ScenarioField::Temperature);
    const double x = object.get(Qel::LsField::PosX);
    const QString type = object.get(Qel::LsField::SystemType);
    const QVariant preset = object.get(Qel::CalcField::PresetAudio);
    const bool unset = object.variant(Qel::DspField::UniqueId).isNull();
    const double gain = proxy.get(Qel::ComponentField::Gain);
    connector.setObject(group, Qel::componentKeys(2));
    SpeakerGroupSyncParamDialog dialog(group, Qel::CalcField::Rigging);
#if CORVANA_PLANTED_READ == 1
    // A field read through its key as text.
    return object.get(QStringLiteral("ls.pos_x")).toDouble();
#elif CORVANA_PLANTED_READ == 2
    // A typed key's text kept in a QString, which drops its type.
    const QString key = Qel::LsField::PosX;
    return object.get(key).toDouble();
#elif CORVANA_PLANTED_READ == 3
    // A component's field read through a proxy by text.
    return proxy.get(QStringLiteral("gain")).toDouble();
#elif CORVANA_PLANTED_READ == 4
    // A text field read as a number.
    const double wrong = object.get(Qel::LsField::SystemType);
    return wrong;
#elif CORVANA_PLANTED_READ == 5
    // A connector given a prefix to put before its keys.
    connector.setObject(group, QStringLiteral("calc.cmpts.2."));
#elif CORVANA_PLANTED_READ == 6
    // A key family made of a text.
    connector.setObject(group, Qel::FieldKeyFamily(QStringLiteral("calc.cmpts.2.")));
#elif CORVANA_PLANTED_READ == 7
    // A sync dialog given its key as text.
    SpeakerGroupSyncParamDialog byText(group, QStringLiteral("rigging"));
#elif CORVANA_PLANTED_READ == 8
    // A scenario setting read through its column's name.
    return scenario.get(QStringLiteral("temperature")).toDouble();
#endif
    return x + gain + type.size() + preset.isValid() + unset + temperatureC;
}
