// Every field the listener editor and its pages bind: the key is one the object stores (its own row's
// table or the vertex rows' table) or calculates, the box's suffix fits the stored unit, an edit writes
// that key, and no bound box of a page is missing from the table.

#include "app/system/editors/listenerobjecteditor.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/fieldspec.h"

#include "support/app/apptest.h"
#include "support/projecttestsupport.h"
#include "support/persistentobjectaccess.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

using Type = Qel::Kep::ListenerObjectType;

// The suffix a box shows for a stored unit.
QString suffixForUnit(const QString &unit)
{
    static const QHash<QString, QString> suffixes{{QStringLiteral("m"), QStringLiteral(" m")},
                                                  {QStringLiteral("deg"), QStringLiteral("°")},
                                                  {QString(), QString()}};
    return suffixes.value(unit, QStringLiteral("<no suffix for %1>").arg(unit));
}

// The stored field behind a key; null for calculated keys and keys no table holds.
const Qel::FieldSpec *storedField(const QString &key)
{
    if (key.startsWith(QLatin1String("calc.")))
        return nullptr;
    const int dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return Qel::ListenerObject::fields().find(key);
    return Qel::ListenerAreaObject::vertexFields().find(key.mid(dot + 1));
}

struct Binding
{
    Type type;
    const char *widget;
    const char *key;
    // The unit the box shows where it differs from the stored one's; null to take the stored unit.
    const char *shownUnit = nullptr;
};

// The fields every kind but the averaging group shows; the type is not read.
const Binding CommonBindings[] = {
    {Type::Position, "xBox", "pos_x"},
    {Type::Position, "yBox", "pos_y"},
    {Type::Position, "zBox", "pos_z"},
    {Type::Position, "phiBox", "dir_phi"},
    {Type::Position, "isComputedBox", "is_computed"},
};

// Sectors keep their central angle in the vertex rows' pos_y column, which stores metres elsewhere.
const Binding Bindings[] = {
    {Type::Position, "splBox", "calc.spl_total"},
    {Type::Rectangle, "lengthBox", "rect.pos_x"},
    {Type::Rectangle, "widthBox", "rect.pos_y"},
    {Type::Rectangle, "heightBox", "rect.pos_z"},
    {Type::Rectangle, "totalLengthBox", "calc.l_total"},
    {Type::Rectangle, "frontBox", "calc.fl_x"},
    {Type::Rectangle, "leftBox", "calc.fl_y"},
    {Type::Rectangle, "rightBox", "calc.br_x"},
    {Type::Rectangle, "backBox", "calc.br_y"},
    {Type::Trapezium, "lengthBox", "geom.pos_x"},
    {Type::Trapezium, "w1Box", "geom.pos_y"},
    {Type::Trapezium, "w2Box", "geom2.pos_y"},
    {Type::Trapezium, "totalLengthBox", "calc.l_total"},
    {Type::Trapezium, "heightBox", "geom.pos_z"},
    {Type::CircularSector, "radiusBox", "geom.pos_x"},
    {Type::CircularSector, "thetaBox", "geom.pos_y", "deg"},
    {Type::CircularSector, "heightBox", "geom.pos_z"},
    {Type::CircularSector, "totalLengthBox", "calc.l_total"},
    {Type::AnnularSector, "thetaBox", "geom.pos_y", "deg"},
    {Type::AnnularSector, "heightBox", "geom.pos_z"},
    {Type::AnnularSector, "innerRadiusBox", "geom.pos_x"},
    {Type::AnnularSector, "outerRadiusBox", "geom2.pos_x"},
    {Type::AnnularSector, "totalLengthBox", "calc.l_total"},
};

class BoundKeysTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        listeners = manager->part<Qel::ListenerObjectsModel>();
        editor = std::make_unique<ListenerObjectEditor>(manager.get(), QList<QAction *>{});
    }
    void TearDown() override
    {
        editor.reset();
        manager->forceSaveAllPendingChanges();
        manager.reset();
        AppTest::TearDown();
    }

    // The boxes a user sees for the current object: the common ones, the sound field and the page.
    QList<QWidget *> visibleFields() const
    {
        QList<QWidget *> fields;
        for (const char *panel : {"basicControlsWidget", "soundFieldWidget"}) {
            auto *widget = editor->findChild<QWidget *>(QLatin1String(panel));
            if (!widget->isHidden())
                for (QDoubleSpinBox *box : widget->findChildren<QDoubleSpinBox *>())
                    fields << box;
        }
        auto *stack = editor->findChild<QStackedWidget *>(QStringLiteral("extraStack"));
        if (!stack->isHidden())
            for (QDoubleSpinBox *box : stack->currentWidget()->findChildren<QDoubleSpinBox *>())
                fields << box;
        fields << editor->findChild<QWidget *>(QStringLiteral("isComputedBox"));
        return fields;
    }

    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::ListenerObjectsModel *listeners = nullptr;
    std::unique_ptr<ListenerObjectEditor> editor;
};

TEST_F(BoundKeysTest, EveryBoundKeyIsStoredOrCalculatedInItsUnit)
{
    for (Type type : {Type::Position, Type::Rectangle, Type::Trapezium, Type::CircularSector, Type::AnnularSector}) {
        const int id = listeners->addListenerObject(type);
        Qel::ListenerObject *object = listeners->listenerObject(listeners->rowById(id));
        ASSERT_EQ(editor->currentObject(), object);
        const std::string kind = Qel::Kep::listenerObjectTypeName(int(type)).toStdString();

        QSet<QString> listed;
        QVector<Binding> bindings(std::begin(CommonBindings), std::end(CommonBindings));
        std::copy_if(std::begin(Bindings), std::end(Bindings), std::back_inserter(bindings),
                     [type](const Binding &b) { return b.type == type; });
        for (const Binding &b : bindings) {
            const QString key = QLatin1String(b.key);
            const std::string where = kind + " " + b.widget + " " + b.key;
            QWidget *widget = nullptr;
            for (QWidget *field : visibleFields())
                if (field->objectName() == QLatin1String(b.widget))
                    widget = field;
            ASSERT_NE(widget, nullptr) << where;
            listed.insert(QLatin1String(b.widget));

            const Qel::FieldSpec *spec = storedField(key);
            if (key.startsWith(QLatin1String("calc.")))
                EXPECT_TRUE(Qel::readText(*object, key).isValid()) << where << ": the object calculates no such key";
            else
                ASSERT_NE(spec, nullptr) << where << ": no table stores it";

            // The unit is the kind's: the vertex rows' pos_y is a width or an angle.
            auto *box = qobject_cast<QDoubleSpinBox *>(widget);
            const Qel::FieldSpec *own = object->fieldSpec(key);
            if (box && spec) {
                const QString unit = b.shownUnit ? QLatin1String(b.shownUnit) : QString::fromLatin1((own ? own : spec)->unit);
                EXPECT_EQ(box->suffix(), suffixForUnit(unit)) << where;
            }

            // An edit reaches the object under that key.
            QSignalSpy changed(object, &Qel::AbstractPersistentObject::somethingChanged);
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                button->toggle();
            } else if (box && !box->isReadOnly()) {
                const double step = box->value() + box->singleStep() <= box->maximum() ? box->singleStep() : -box->singleStep();
                box->setValue(box->value() + step);
                // Boxes that track no keystrokes write on Enter.
                emit box->editingFinished();
            } else {
                continue;
            }
            QStringList keys;
            for (const QList<QVariant> &signal : changed)
                keys << signal.at(0).toString();
            EXPECT_TRUE(keys.contains(key)) << where << ": the edit wrote " << keys.join(QLatin1Char(' ')).toStdString();
        }
        // No bound box is left out of the table.
        for (QWidget *field : visibleFields())
            EXPECT_TRUE(listed.contains(field->objectName())) << kind << " " << field->objectName().toStdString();
    }
}

} // namespace
