// The widget-model connector over a rectangle area of the filled scenario: one table over the widget
// kinds, then cleaned values, dependent keys, prefixes, unknown keys, the units, ranges and types of the
// field table, and a destroyed object.

#include "app/system/kit/widgetmodelconnector.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/store/fieldspec.h"
#include "zan/common/exception.h"
#include "zangui/connector/uipresetconnector.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Positions whose set refuses one name by throwing, as an object may (the store's errors).
class RefusingPosition : public Qel::ListenerPosition
{
public:
    using ListenerPosition::ListenerPosition;

protected:
    // The throw comes before the base call, so the base class does not get to see the refused
    // value. Other names and other keys go through as usual.
    void prepareSetting(const QString &key, const QVariant &value) override
    {
        if (key == QLatin1String("name") && value.toString() == QLatin1String("Refused"))
            throw Zan::Exception(QStringLiteral("name refused"));
        ListenerPosition::prepareSetting(key, value);
    }
};

// A listeners model whose positions are of class P.
template <class P>
class PositionsModel : public Qel::ListenerObjectsModel
{
public:
    using ListenerObjectsModel::ListenerObjectsModel;

protected:
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        // Column 1 of the record holds the object type. Just positions become P; rectangles and
        // the rest are still made by the base class, so reload() works on the whole scenario.
        if (record.value(1).toInt() == int(Qel::Kep::ListenerObjectType::Position))
            return Qel::AbstractPersistentObject::makeUP<P>(this, record);
        return ListenerObjectsModel::createObject(record);
    }
};

// Positions whose "pos_x" is described by a spec the test picks: its unit, range or type changed.
class RetypedPosition : public Qel::ListenerPosition
{
public:
    using ListenerPosition::ListenerPosition;

    // Shared by all objects of the class and open to change at run time. A test that alters it
    // must put the old value back, or later users of the class would see the altered field.
    static inline Qel::FieldSpec posX{"pos_x", "listener_object", Qel::FieldType::Real, "m", 0, Qel::GeometryField};

    // Hands out the address of the static spec, so a change to posX is seen at the next lookup
    // without building the object again.
    const Qel::FieldSpec *fieldSpec(const QString &key) const override
    {
        return key == QLatin1String(posX.key) ? &posX : ListenerPosition::fieldSpec(key);
    }
};

// Fixture with a filled scenario, a rectangle area as the bound object and an active form to hold
// the widgets. The listeners model and the area are plain pointers into the scenario and are valid
// no longer than it is.
class ConnectorTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        ASSERT_NE(listeners, nullptr);
        area = listeners->listenerObject(listeners->rowById(scenario->filled().areas.first()));
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->type(), Qel::Kep::ListenerObjectType::Rectangle);
        form.setLayout(new QVBoxLayout);
        form.show();
        form.activateWindow();
        // A widget has keyboard focus only within the active window, so the tests about focused
        // edits depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void TearDown() override
    {
        // The connector goes before the scenario that holds its bound object, and the scenario
        // goes before the application set-up of the base class is taken down.
        connector.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // Puts the widget on the form; counts the connector's fills of it (then fills it as usual).
    template <class W>
    W *place(W *widget)
    {
        form.layout()->addWidget(widget);
        widget->show();
        // The setter is stored in the current connector under this widget. A test that replaces
        // the connector must do so before it calls place(), or the fills would not be counted.
        connector->customSetters.insert(widget, [this](QWidget *w, const QVariant &v) {
            ++fills[w];
            ZanGui::setDataOnBox(w, v);
        });
        return widget;
    }

    void focus(QWidget *widget)
    {
        widget->setFocus();
        // A failed assertion in a helper leaves just the helper; the test goes on, but is marked
        // as failed.
        ASSERT_TRUE(widget->hasFocus());
    }

    // Changes of one key the object reports.
    static int reports(const QSignalSpy &spy, const QString &key)
    {
        // One edit may report several keys, for instance calculated ones, so the size of the spy
        // alone would not tell how often this key was reported.
        int n = 0;
        for (const QList<QVariant> &args : spy)
            n += args.value(0).toString() == key ? 1 : 0;
        return n;
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::ListenerObject *area = nullptr;
    QWidget form;
    // Built with the fixture, so a test can place widgets at once; the test over the widget kinds
    // replaces it for every kind.
    std::unique_ptr<WidgetModelConnector> connector = std::make_unique<WidgetModelConnector>(nullptr);
    // Counts by widget. value() gives 0 for a widget that was never filled and adds no entry, so
    // isEmpty() means no fill at all.
    QHash<QWidget *, int> fills;
};

void typeAndEnter(QLineEdit *edit, const QString &text)
{
    // setText() alone does not finish an edit; the Return key does, as it would for a user.
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// One widget kind: how it is bound, how a user puts a value in and what it shows.
struct Kind
{
    const char *name;
    QString key;
    // Makes the widget and adds it to the given connector. The widget has no parent until place()
    // puts it into the form's layout.
    std::function<QWidget *(WidgetModelConnector &)> bind;
    std::function<void(QWidget *, const QVariant &)> edit;
    std::function<QVariant(QWidget *)> shown;
    // The values are used in this order, and neighbours must differ, or a step would change
    // nothing and report nothing. A check box has just two values, so it alternates: true, false,
    // true, false.
    QVariant initial, edited, again, external;
    // False for a widget that shows the value but must not write it; the expected counts of
    // reports and echoes then drop to 0.
    bool writes = true;
};

const Kind Kinds[] = {
    {"double spin box", QStringLiteral("pos_x"),
     [](WidgetModelConnector &c) {
         auto *box = new QDoubleSpinBox;
         // A double spin box starts with a minimum of 0 and a spin box clamps what it is given, so
         // the range is opened before any value is set.
         box->setRange(-100, 100);
         c.add(Qel::ListenerField::PosX, box);
         return box;
     },
     [](QWidget *w, const QVariant &v) { static_cast<QDoubleSpinBox *>(w)->setValue(v.toDouble()); },
     [](QWidget *w) { return QVariant(static_cast<QDoubleSpinBox *>(w)->value()); }, 1.5, 2.5, 3.25, 4.0},
    {"spin box", QStringLiteral("dir_phi"),
     [](WidgetModelConnector &c) {
         auto *box = new QSpinBox;
         box->setRange(-360, 360);
         c.add(Qel::ListenerField::DirPhi, box);
         return box;
     },
     [](QWidget *w, const QVariant &v) { static_cast<QSpinBox *>(w)->setValue(v.toInt()); },
     [](QWidget *w) { return QVariant(static_cast<QSpinBox *>(w)->value()); }, 10, 30, 40, 45},
    {"combo box", QStringLiteral("colour"),
     [](WidgetModelConnector &c) {
         auto *box = new QComboBox;
         // Each colour is both the text and the data of its item; edit and shown below work on the
         // data.
         for (const char *colour : {"#112233", "#445566", "#778899", "#aabbcc"})
             box->addItem(QString::fromLatin1(colour), QString::fromLatin1(colour));
         c.add(Qel::CommonField::Colour, box);
         return box;
     },
     [](QWidget *w, const QVariant &v) {
         auto *box = static_cast<QComboBox *>(w);
         box->setCurrentIndex(box->findData(v));
     },
     [](QWidget *w) { return static_cast<QComboBox *>(w)->currentData(); }, QStringLiteral("#445566"),
     QStringLiteral("#778899"), QStringLiteral("#aabbcc"), QStringLiteral("#112233")},
    {"check box", QStringLiteral("is_computed"),
     [](WidgetModelConnector &c) {
         auto *box = new QCheckBox;
         // The cast hands the box over as a plain button, the type the check box is bound by.
         c.add(Qel::ListenerField::IsComputed, static_cast<QAbstractButton *>(box));
         return box;
     },
     [](QWidget *w, const QVariant &v) { static_cast<QCheckBox *>(w)->setChecked(v.toBool()); },
     [](QWidget *w) { return QVariant(static_cast<QCheckBox *>(w)->isChecked()); }, true, false, true, false},
    {"line edit", QStringLiteral("name"),
     [](WidgetModelConnector &c) {
         auto *edit = new QLineEdit;
         c.add(Qel::CommonField::Name, edit);
         return edit;
     },
     [](QWidget *w, const QVariant &v) { typeAndEnter(static_cast<QLineEdit *>(w), v.toString()); },
     [](QWidget *w) { return QVariant(static_cast<QLineEdit *>(w)->text()); }, QStringLiteral("Stalls"),
     QStringLiteral("Balcony"), QStringLiteral("Gallery"), QStringLiteral("Foyer")},
    {"read-only line edit", QStringLiteral("name"),
     [](WidgetModelConnector &c) {
         auto *edit = new QLineEdit;
         // Same key and same values as the line edit above, so the two differ in nothing but the
         // direction: this one follows the object and does not write to it.
         c.addReadonly(Qel::CommonField::Name, edit);
         return edit;
     },
     [](QWidget *w, const QVariant &v) { typeAndEnter(static_cast<QLineEdit *>(w), v.toString()); },
     [](QWidget *w) { return QVariant(static_cast<QLineEdit *>(w)->text()); }, QStringLiteral("Stalls"),
     QStringLiteral("Balcony"), QStringLiteral("Gallery"), QStringLiteral("Foyer"), false},
};

TEST_F(ConnectorTest, EachWidgetKindWritesItsEditsOnceAndShowsWhatTheObjectReports)
{
    for (const Kind &kind : Kinds) {
        SCOPED_TRACE(kind.name);
        // A new connector starts without widgets and without setters. Both line edit kinds use
        // "name", so a connector kept from the kind before would have two widgets under that key.
        connector = std::make_unique<WidgetModelConnector>(nullptr);
        fills.clear();
        // The start value is written before the spy exists, so it does not count as a change.
        Qel::writeText(*area, kind.key, kind.initial);
        QWidget *widget = place(kind.bind(*connector));
        connector->setObject(area);
        QSignalSpy changes(area, &Qel::AbstractPersistentObject::somethingChanged);

        // The connector's own fill emits the widget's change signal, and nothing goes back.
        connector->updateUi();
        EXPECT_EQ(kind.shown(widget), kind.initial);
        EXPECT_EQ(changes.count(), 0);

        // Unfocused: the edit is written once and the widget gets the echo.
        fills.clear();
        kind.edit(widget, kind.edited);
        // For the read-only kind the object must still hold the start value: "Balcony" is typed,
        // "Stalls" stays.
        const QVariant stored = kind.writes ? kind.edited : kind.initial;
        EXPECT_EQ(Qel::readText(*area, kind.key), stored);
        EXPECT_EQ(reports(changes, kind.key), kind.writes ? 1 : 0);
        // A written edit comes back as a report of the object, and that report fills the unfocused
        // widget once. Without a write there is no report and so no fill.
        EXPECT_EQ(fills.value(widget), kind.writes ? 1 : 0);

        // Focused: the echo of its own edit leaves the widget alone.
        focus(widget);
        fills.clear();
        kind.edit(widget, kind.again);
        EXPECT_EQ(Qel::readText(*area, kind.key), kind.writes ? kind.again : kind.initial);
        // The spy was not cleared, so the count goes on from the first edit: 1 + 1 = 2.
        EXPECT_EQ(reports(changes, kind.key), kind.writes ? 2 : 0);
        EXPECT_EQ(fills.value(widget), 0);
        // This holds for the read-only kind too: it keeps showing the typed "Gallery" while the
        // object has "Stalls", since nothing was reported that would refill it.
        EXPECT_EQ(kind.shown(widget), kind.again);
        // Takes the focus off the widget, so the next report meets an unfocused one and is shown.
        form.setFocus();

        // Another writer's change is shown.
        Qel::writeText(*area, kind.key, kind.external);
        EXPECT_EQ(kind.shown(widget), kind.external);
        EXPECT_EQ(Qel::readText(*area, kind.key), kind.external);
    }
}

TEST_F(ConnectorTest, AValueTheObjectCleansIsShownAgainWithADebugLine)
{
    auto *length = place(new QDoubleSpinBox);
    // The cleaned length is 0.01; three decimals show it without rounding.
    length->setDecimals(3);
    connector->add(Qel::RectField::Length, length);
    connector->setObject(area);
    // The table's range keeps the box above the lengths the object cleans: widened to reach the cleaning.
    length->setMinimum(0.0);
    connector->updateUi();
    // The box has the focus during both edits. An echo equal to the edit would leave it alone, but
    // a cleaned value must be shown even here.
    focus(length);
    {
        // The inner block ends this capture before the next one starts, so the two edits are
        // judged by separate logs.
        LogCapture log;
        length->setValue(4.0);
        EXPECT_FALSE(log.has(QtDebugMsg, {"Value cleaned after editing:"})) << log.text().toStdString();
    }
    EXPECT_DOUBLE_EQ(Qel::readText(*area, QStringLiteral("rect.pos_x")).toDouble(), 4.0);
    LogCapture log;
    // The object turns 0 into 0.01. The stored value now differs from the edited one, which gives
    // the debug line with both numbers and puts 0.01 into the box.
    length->setValue(0.0);
    EXPECT_TRUE(log.has(QtDebugMsg, {"Value cleaned after editing:", "0", "->", "0.01"})) << log.text().toStdString();
    EXPECT_DOUBLE_EQ(Qel::readText(*area, QStringLiteral("rect.pos_x")).toDouble(), 0.01);
    EXPECT_DOUBLE_EQ(length->value(), 0.01);
}

TEST_F(ConnectorTest, DependentKeysAreRefreshedDuringTheEdit)
{
    auto *x = place(new QDoubleSpinBox);
    x->setRange(-100, 100);
    auto *corner = place(new QLineEdit);
    connector->add(Qel::ListenerField::PosX, x);
    connector->addReadonly(Qel::CalcField::FlX, corner);
    connector->setObject(area);
    connector->updateUi();
    const QString before = corner->text();
    // The step is relative, so the value surely changes, whatever position the scenario gave the
    // area.
    x->setValue(x->value() + 3.0);
    EXPECT_NE(corner->text(), before);
    EXPECT_EQ(corner->text(), Qel::readText(*area, QStringLiteral("calc.fl_x")).toString());
    // One fill comes from updateUi() and one from the report of the calculated key during the
    // edit. A higher count would mean the corner was refreshed more than once for a single change.
    EXPECT_EQ(fills.value(corner), 2);
}

TEST_F(ConnectorTest, EveryKeyIsTakenFromTheBoundFamilyAndReportsOfOthersAreIgnored)
{
    auto *devices = scenario->manager().part<Qel::DevicesModel>();
    ASSERT_NE(devices, nullptr);
    ASSERT_EQ(devices->speakerGroups().size(), 1);
    Qel::SpeakerGroupObject *group = devices->speakerGroups().first();
    auto *gain = place(new QDoubleSpinBox);
    gain->setRange(-40, 40);
    connector->add(Qel::ComponentField::Gain, gain);
    // The widget was added under the bare gain field. The family passed here turns it into
    // "calc.cmpts.2.gain", the key that is read, written and listened for.
    connector->setObject(group, Qel::componentKeys(2));
    EXPECT_EQ(connector->keys(), Qel::componentKeys(2));
    connector->updateUi();
    EXPECT_EQ(fills.value(gain), 1);

    QSignalSpy changes(group, &Qel::AbstractPersistentObject::somethingChanged);
    gain->setValue(-3.0);
    EXPECT_EQ(reports(changes, QStringLiteral("calc.cmpts.2.gain")), 1);
    // The group writes it into component 2 of each member that has one.
    auto *lineArray = qobject_cast<Qel::LoudspeakerSystemObject *>(
        devices->deviceObject(devices->rowById(scenario->filled().lineArray)));
    ASSERT_NE(lineArray, nullptr);
    // Components are counted from 0, so index 2 needs at least three of them.
    ASSERT_GT(lineArray->nComponents(), 2);
    EXPECT_DOUBLE_EQ(Qel::readText(*lineArray->component(2), QStringLiteral("gain")).toDouble(), -3.0);

    fills.clear();
    // The signals are emitted by hand and no value changes, which tests the matching of keys
    // alone: the bare "gain" and the key of component 1 must not reach a widget bound to component
    // 2.
    emit group->somethingChanged(QStringLiteral("gain"));
    emit group->somethingChanged(QStringLiteral("calc.cmpts.1.gain"));
    EXPECT_EQ(fills.value(gain), 0);
    emit group->somethingChanged(QStringLiteral("calc.cmpts.2.gain"));
    EXPECT_EQ(fills.value(gain), 1);

    // The same object under another family: no second connection, no fill.
    fills.clear();
    // The widget stays added and takes its key from the new family. setObject() itself does not
    // fill; the value shows after updateUi() or the next report.
    connector->setObject(group, Qel::componentKeys(1));
    EXPECT_EQ(fills.value(gain), 0);
    emit group->somethingChanged(QStringLiteral("calc.cmpts.1.gain"));
    // With the object connected twice, this single report would count 2.
    EXPECT_EQ(fills.value(gain), 1);
}

TEST_F(ConnectorTest, LaterWidgetUnderAKeyIsFilledWhileBothWrite)
{
    auto *first = place(new QLineEdit);
    auto *second = place(new QLineEdit);
    connector->add(Qel::CommonField::Name, first);
    connector->add(Qel::CommonField::Name, second);
    connector->setObject(area);
    connector->updateUi();
    // A key leads to one widget for filling, the one added last; the first stays as it is until a
    // user types into it.
    EXPECT_EQ(fills.value(first), 0);
    EXPECT_EQ(fills.value(second), 1);
    // The first widget still writes. The report of that write fills the second, so both show the
    // same text in the end.
    typeAndEnter(first, QStringLiteral("From first"));
    EXPECT_EQ(Qel::readText(*area, QStringLiteral("name")).toString(), QStringLiteral("From first"));
    EXPECT_EQ(second->text(), QStringLiteral("From first"));
}

TEST_F(ConnectorTest, AComboBoxWithoutTheValueShowsNoSelection)
{
    auto *box = place(new QComboBox);
    // The box has one item, red, while the object is set to green. The missing value must clear
    // the selection and not leave red standing as if it were the object's colour.
    box->addItem(QStringLiteral("Red"), QStringLiteral("#ff0000"));
    connector->add(Qel::CommonField::Colour, box);
    // add() itself puts this property on the box; the test does not set it.
    EXPECT_TRUE(box->property("use_data").toBool());
    Qel::writeText(*area, QStringLiteral("colour"), QStringLiteral("#00ff00"));
    connector->setObject(area);
    connector->updateUi();
    EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(ConnectorTest, UnknownKeyIsLoggedOnceShowsNothingAndWritesNothing)
{
    auto *spin = place(new QSpinBox);
    auto *check = place(new QCheckBox);
    auto *edit = place(new QLineEdit);
    // The widgets start with content of their own, so the empty state expected below can come from
    // nothing but the fill.
    spin->setValue(5);
    check->setChecked(true);
    edit->setText(QStringLiteral("left over"));
    connector->add(Qel::FieldKey<int>("no_such_int"), spin);
    connector->add(Qel::FieldKey<bool>("no_such_flag"), static_cast<QAbstractButton *>(check));
    connector->add(Qel::FieldKey<QString>("no_such_text"), edit);
    LogCapture log;
    connector->setObject(area);
    // One critical line per unknown key, written while the object is bound. The fill and the edits
    // further down must not repeat it, so the count is still 3 at the end.
    EXPECT_EQ(log.messages({QtCriticalMsg}).size(), 3) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"no_such_int"}));
    connector->updateUi();
    // An unknown key is shown as the empty value of the widget's type: 0, unchecked, no text.
    EXPECT_EQ(spin->value(), 0);
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(edit->text().isEmpty());

    QSignalSpy changes(area, &Qel::AbstractPersistentObject::somethingChanged);
    spin->setValue(7);
    check->setChecked(true);
    typeAndEnter(edit, QStringLiteral("typed"));
    EXPECT_EQ(changes.count(), 0);
    // No report alone would not prove that nothing was written, so the object must have no unsaved
    // change either.
    EXPECT_FALSE(area->hasPendingChanges());
    EXPECT_EQ(log.messages({QtCriticalMsg}).size(), 3);
}

TEST_F(ConnectorTest, AnEditTheObjectRefusesByThrowingRefillsTheWidgets)
{
    // A second model over the same scenario, which makes its own objects for the same records. The
    // fixture's area belongs to the other model and takes no part here.
    PositionsModel<RefusingPosition> refusing(scenario->manager().scenario(), &scenario->manager());
    refusing.reload();
    Qel::AbstractPersistentObject *position = refusing.object(refusing.rowById(scenario->filled().positions.first()));
    ASSERT_NE(position, nullptr);
    auto *name = place(new QLineEdit);
    connector->add(Qel::CommonField::Name, name);
    connector->setObject(position);
    connector->updateUi();
    const QString stored = name->text();
    // The name has the focus, so the refill after the refusal must also reach a widget that is
    // being edited.
    focus(name);
    LogCapture log;
    // The object throws before it stores anything. The exception must not leave the connector: it
    // ends as a warning with its text, and the field returns to the stored name.
    typeAndEnter(name, QStringLiteral("Refused"));
    EXPECT_EQ(Qel::readText(*position, QStringLiteral("name")).toString(), stored);
    EXPECT_EQ(name->text(), stored);
    EXPECT_TRUE(log.has(QtWarningMsg, {"name refused"})) << log.text().toStdString();
    // A refusal must not break the binding; the next name is stored as usual.
    typeAndEnter(name, QStringLiteral("Accepted"));
    EXPECT_EQ(Qel::readText(*position, QStringLiteral("name")).toString(), QStringLiteral("Accepted"));
    // A model that goes with unsaved changes of its objects saves them from its base destructor, which
    // no longer reaches the table name: save first.
    refusing.forceSaveAllObjects();
}

// The field table decides what a bound spin box shows: a unit changed in the table changes the suffix, the
// table's range becomes the box's (binding writes nothing back), and a field of a type the widget cannot
// hold is logged.
TEST_F(ConnectorTest, ASpinBoxFollowsItsFieldsUnitRangeAndType)
{
    PositionsModel<RetypedPosition> retyped(scenario->manager().scenario(), &scenario->manager());
    retyped.reload();
    Qel::AbstractPersistentObject *position = retyped.object(retyped.rowById(scenario->filled().positions.first()));
    ASSERT_NE(position, nullptr);
    // The rows below overwrite the shared spec in place; this copy brings it back at the end.
    const Qel::FieldSpec stored = RetypedPosition::posX;

    const struct
    {
        // The first four columns go into the spec, the others are what the box must show after
        // binding. A minimum and maximum of 0 mean that the field has no range, and the box keeps
        // its -100 to 100.
        const char *unit;
        Qel::FieldType type;
        double minimum, maximum;
        QString suffix;
        double shownMinimum, shownMaximum;
        bool logged;
    } cases[] = {
        {"m", Qel::FieldType::Real, 0, 0, QStringLiteral(" m"), -100, 100, false},
        {"deg", Qel::FieldType::Real, 0, 0, QStringLiteral("°"), -100, 100, false},
        {"dB", Qel::FieldType::Real, 0, 0, QStringLiteral(" dB"), -100, 100, false},
        {"dB/oct", Qel::FieldType::Real, 0, 0, QStringLiteral(" dB/Oct"), -100, 100, false},
        {"s", Qel::FieldType::Real, 0, 0, QStringLiteral(" s"), -100, 100, false},
        // A frequency box spells Hz or kHz itself; a field without a unit leaves the box's suffix.
        {"Hz", Qel::FieldType::Real, 0, 0, QStringLiteral(" own"), -100, 100, false},
        {"", Qel::FieldType::Real, 0, 0, QStringLiteral(" own"), -100, 100, false},
        {"m", Qel::FieldType::Real, -5, 20, QStringLiteral(" m"), -5, 20, false},
        // The box's 0 lies outside: clamped, and the clamp is not an edit (the object keeps its value).
        {"m", Qel::FieldType::Real, 50, 60, QStringLiteral(" m"), 50, 60, false},
        {"m", Qel::FieldType::Int, 0, 0, QStringLiteral(" m"), -100, 100, false},
        // Text in a spin box: logged, and the box keeps what it had.
        {"m", Qel::FieldType::Text, -5, 20, QStringLiteral(" own"), -100, 100, true},
        {"m", Qel::FieldType::Bool, 0, 0, QStringLiteral(" own"), -100, 100, true},
    };
    for (const auto &c : cases) {
        const std::string where = std::string(c.unit) + " " + std::to_string(int(c.type)) + " "
                                  + std::to_string(c.minimum) + ".." + std::to_string(c.maximum);
        // The spec must be changed before setObject(), since binding is the moment at which the
        // unit, the range and the type are looked up.
        RetypedPosition::posX.unit = c.unit;
        RetypedPosition::posX.type = c.type;
        RetypedPosition::posX.minimum = c.minimum;
        RetypedPosition::posX.maximum = c.maximum;
        WidgetModelConnector bound(nullptr);
        QDoubleSpinBox box;
        // A range and a suffix of its own make it visible whether binding touched the box: " own"
        // and -100 to 100 remain where the field gives nothing or has the wrong type.
        box.setRange(-100, 100);
        box.setSuffix(QStringLiteral(" own"));
        bound.add(Qel::ListenerField::PosX, &box);
        LogCapture log;
        const QVariant x = Qel::readText(*position, QStringLiteral("pos_x"));
        // The spy stands before the binding to catch a clamp that is written back. With the range
        // 50 to 60 the box jumps from 0 to 50, yet the object must report nothing and keep its
        // position.
        QSignalSpy changed(position, &Qel::AbstractPersistentObject::somethingChanged);
        bound.setObject(position);
        EXPECT_EQ(changed.count(), 0) << where << ": binding wrote";
        EXPECT_EQ(Qel::readText(*position, QStringLiteral("pos_x")), x) << where;
        EXPECT_EQ(box.suffix().toStdString(), c.suffix.toStdString()) << where;
        // For the text field the spec does have a range, -5 to 20, but the type is refused, so
        // neither the range nor the suffix is taken over.
        EXPECT_DOUBLE_EQ(box.minimum(), c.shownMinimum) << where;
        EXPECT_DOUBLE_EQ(box.maximum(), c.shownMaximum) << where;
        EXPECT_EQ(log.has(QtCriticalMsg, {"another type", "pos_x"}), c.logged) << where << log.text().toStdString();
    }
    // The spec is restored before the objects are saved, so saving works with the real field
    // again.
    RetypedPosition::posX = stored;
    retyped.forceSaveAllObjects();
}

TEST_F(ConnectorTest, AfterTheObjectIsDestroyedEditsAreIgnored)
{
    auto *name = place(new QLineEdit);
    auto *x = place(new QDoubleSpinBox);
    connector->add(Qel::CommonField::Name, name);
    connector->add(Qel::ListenerField::PosX, x);
    connector->setObject(area);
    connector->updateUi();
    const QString shown = name->text();
    area->remove();
    // No event loop runs in the test, so the pending deletion is delivered by hand. From here on
    // the fixture's area pointer must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(connector->object(), nullptr);
    fills.clear();
    // Every way into the connector is tried without an object: edits of two widgets, a fill of
    // all, a fill of one and a report. Each must return without a fill or a crash.
    typeAndEnter(name, QStringLiteral("gone"));
    x->setValue(12.0);
    connector->updateUi();
    connector->updateUiWidget(name);
    connector->onValueChanged(QStringLiteral("name"));
    // The typed values stay; a connector without an object does not clear its widgets, unlike an
    // unknown key on a living object.
    EXPECT_EQ(name->text(), QStringLiteral("gone"));
    EXPECT_DOUBLE_EQ(x->value(), 12.0);
    EXPECT_TRUE(fills.isEmpty());
    // Had the area been called "gone" from the start, the text check above would prove nothing.
    EXPECT_NE(shown, QStringLiteral("gone"));
}

} // namespace
