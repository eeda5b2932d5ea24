// The former doors into the store for a key as text. Built as it stands it must compile: each door takes
// a typed key. Built with CORVANA_PLANTED_DOOR=<n> it must not: case n hands a key as text to a door that
// once took one.

#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/views/listenerobjectmover.h"
#include "app/system/views/rotator.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenario.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

struct Mover : ListenerObjectMover
{
    explicit Mover(Qel::AbstractPersistentObject *object)
#if CORVANA_PLANTED_DOOR == 2
        // A mover given the position keys as text.
        : ListenerObjectMover(object, QPointF(), QStringLiteral("ls.pos_x"), QStringLiteral("ls.pos_y"))
#else
        : ListenerObjectMover(object, QPointF(), Qel::LsField::PosX, Qel::LsField::PosY)
#endif
    {
    }
};

struct Turner : Rotator
{
    explicit Turner(Qel::AbstractPersistentObject *object)
#if CORVANA_PLANTED_DOOR == 3
        // A rotator given a prefix to put before its keys.
        : Rotator(object, QStringLiteral("ls."))
#else
        : Rotator(object, Qel::LsField::PosX, Qel::LsField::PosY, Qel::LsField::DirPhi)
#endif
    {
    }
};

} // namespace

void openDoors(Qel::AbstractPersistentObject &object, WidgetModelConnector &connector, QDoubleSpinBox *box,
               QLineEdit *edit, Qel::Scenario &scenario)
{
    scenario.setText(QStringLiteral("temperature"), 25.0);
    Mover mover(&object);
    Turner turner(&object);
    connector.add(Qel::LsField::PosX, box);
    connector.add(Qel::LsField::SystemType, edit);
#if CORVANA_PLANTED_DOOR == 1
    // A text through a key as text.
    object.set(QStringLiteral("ls.pos_x"), QStringLiteral("far"));
#elif CORVANA_PLANTED_DOOR == 4
    // An editor binding a box to a key as text.
    connector.add(QStringLiteral("ls.pos_x"), box);
#elif CORVANA_PLANTED_DOOR == 5
    // A spin box bound to a text.
    connector.add(Qel::LsField::SystemType, box);
#elif CORVANA_PLANTED_DOOR == 6
    // A write through a group's member key, which only reads.
    object.set(Qel::memberKey(Qel::LsField::PosZ), 3.0);
#elif CORVANA_PLANTED_DOOR == 7
    // A scenario setting written through its column's name, past its type.
    scenario.set(QStringLiteral("temperature"), QStringLiteral("hot"));
#elif CORVANA_PLANTED_DOOR == 8
    // Several settings by text at once.
    scenario.setBatch({{QStringLiteral("humidity"), 900}});
#endif
}
