// The scenario pane and the scenario properties dialog over the scenario row: one write per edit, none
// on a refill, the widgets following other writers, and what the tables list.

#include "app/system/editors/scenarioeditor.h"
#include "app/system/editors/scenariopropertiesdialog.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/mapping/devicestatusmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Records the writes that reach the scenario row while the properties dialog or the scenario pane
// is edited. The row signals the changed key, the fixture reads the value back at that moment and
// appends both to a list, so a test can count writes, check their order and see intermediate
// values. Tests clear the list before the step they measure. The two aliases below let the dialog
// tests and the pane tests share this recorder under separate suite names. Dialogs and editors are
// local to each test and so are gone before the scenario is reset.
class ScenarioRowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        // The row is also the context object, so the connection ends with it. The lambda uses the
        // fixture's list, which outlives the scenario that TearDown() resets.
        QObject::connect(row(), &Qel::Scenario::somethingChanged, row(),
                         [this](const QString &key) { writes.append({key, Qel::readText(*row(), key)}); });
    }
    void TearDown() override
    {
        scenario.reset();
        AppTest::TearDown();
    }

    Qel::Scenario *row() const { return scenario->manager().scenario(); }
    // Keeps the order and the repeats, so one comparison shows both an edit that wrote twice and
    // one that wrote in the wrong order.
    QStringList writtenKeys() const
    {
        QStringList keys;
        for (const auto &w : writes)
            keys.append(w.first);
        return keys;
    }

    std::unique_ptr<ScenarioFixture> scenario;
    QList<QPair<QString, QVariant>> writes;
};

using PropertiesTest = ScenarioRowTest;

template <class W>
W *child(QWidget *parent, const char *name)
{
    W *w = parent->findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// Replaces the content as a user would, key by key, where setValue() would change it in one go.
// This is what makes a box that writes per digit differ from one that waits for Enter.
void clearAndType(QAbstractSpinBox *box, const QString &keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, keys);
}

TEST_F(PropertiesTest, HumidityIsWrittenPerDigitTemperatureOnlyOnEnter)
{
    ScenarioPropertiesDialog dialog(&scenario->manager());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *humidity = child<QDoubleSpinBox>(&dialog, "humidityBox");
    auto *temperature = child<QDoubleSpinBox>(&dialog, "temperatureBox");

    clearAndType(humidity, QStringLiteral("45"));
    // Typing 45 passes through 4, so the row gets 4 and then 45. Clearing the box beforehand must
    // not count as a write.
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes.at(0), qMakePair(QStringLiteral("humidity"), QVariant(4.0)));
    EXPECT_EQ(writes.at(1).second.toDouble(), 45.0);

    writes.clear();
    clearAndType(temperature, QStringLiteral("25"));
    // The digits alone write nothing here, so the row does not see the 2 on the way to 25; Return
    // then writes the final value once.
    EXPECT_TRUE(writes.isEmpty());
    QTest::keyClick(temperature, Qt::Key_Return);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.at(0).first, QStringLiteral("temperature"));
    EXPECT_DOUBLE_EQ(writes.at(0).second.toDouble(), 25.0);
}

TEST_F(PropertiesTest, TemperatureStopsAtItsLimits)
{
    ScenarioPropertiesDialog dialog(&scenario->manager());
    auto *temperature = child<QDoubleSpinBox>(&dialog, "temperatureBox");
    EXPECT_DOUBLE_EQ(temperature->minimum(), -50.0);
    // Half a degree below the limit, so a step of one degree would reach 100.5 and has to be cut
    // to 100. The row must hold the cut value too.
    temperature->setValue(99.5);
    temperature->stepBy(1);
    EXPECT_DOUBLE_EQ(temperature->value(), 100.0);
    EXPECT_DOUBLE_EQ(Qel::readText(*row(), QStringLiteral("temperature")).toDouble(), 100.0);
}

TEST_F(PropertiesTest, EachWidgetWritesItsKeyOnce)
{
    ScenarioPropertiesDialog dialog(&scenario->manager());
    // Filling the widgets changes their values, and without a guard each of those changes would go
    // back into the row as an edit.
    EXPECT_TRUE(writes.isEmpty()) << "the first fill writes nothing";
    child<QCheckBox>(&dialog, "airAbsorptionBox")->click();
    child<QDoubleSpinBox>(&dialog, "coherentBox")->setValue(120.0);
    child<QComboBox>(&dialog, "excitationSignalBox")->setCurrentIndex(1);
    // The keys come in the order of the three edits, once each: a widget connected twice or
    // echoing its own change would add an entry.
    EXPECT_EQ(writtenKeys(), (QStringList{"air_absorption", "coherent_threshold", "excitation_spectrum"}));
    EXPECT_TRUE(Qel::readText(*row(), QStringLiteral("air_absorption")).toBool());
    EXPECT_EQ(Qel::readText(*row(), QStringLiteral("excitation_spectrum")).toInt(), 1);
}

TEST_F(PropertiesTest, FollowsOtherWritersAndReloadsWithoutWritingBack)
{
    ScenarioPropertiesDialog dialog(&scenario->manager());
    auto *humidity = child<QDoubleSpinBox>(&dialog, "humidityBox");
    auto *excitation = child<QComboBox>(&dialog, "excitationSignalBox");
    // Sets the field on the row directly, as another part of the program would, without touching
    // the dialog.
    row()->set(Qel::ScenarioField::Humidity, 30.0);
    EXPECT_DOUBLE_EQ(humidity->value(), 30.0);
    // The one entry is the direct write itself; a second would mean that the box had written the
    // value back.
    EXPECT_EQ(writes.size(), 1);

    // A project read back replaces the row: every widget is refilled, nothing written.
    const QString file = folder().absoluteFilePath(QStringLiteral("p.cvp"));
    // The file is written while humidity is 30. The changes to 80 and to spectrum 2 come
    // afterwards, so reading the file has something to undo.
    ASSERT_TRUE(Qel::writeProject(scenario->manager(), file));
    row()->set(Qel::ScenarioField::Humidity, 80.0);
    row()->set(Qel::ScenarioField::ExcitationSpectrum, QStringLiteral("2"));
    // Drops the two direct writes, so whatever is recorded from here on comes from the reload.
    writes.clear();
    ASSERT_TRUE(Qel::readProject(scenario->manager(), file));
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_DOUBLE_EQ(humidity->value(), 30.0);
    // Compared with what the row holds after the reload, since the test does not itself set the
    // spectrum that was saved.
    EXPECT_EQ(excitation->currentData().toInt(), Qel::readText(*row(), QStringLiteral("excitation_spectrum")).toInt());
}

TEST_F(PropertiesTest, ExcitationBoxListsTheSpectraAndShowsNoneForAnUnknownId)
{
    ScenarioPropertiesDialog dialog(&scenario->manager());
    auto *excitation = child<QComboBox>(&dialog, "excitationSignalBox");
    ASSERT_EQ(excitation->count(), 5);
    EXPECT_EQ(excitation->itemText(0), QStringLiteral("EIA 426b"));
    EXPECT_EQ(excitation->itemText(4), QStringLiteral("Pink Noise"));
    // The item data is the id stored in the row. The box is matched by this id, not by the text
    // shown.
    EXPECT_EQ(excitation->itemData(4).toInt(), 4);
    // The ids in the list end at 4, so 17 has no entry. The box must then show no selection
    // instead of keeping the previous one.
    row()->set(Qel::ScenarioField::ExcitationSpectrum, QStringLiteral("17"));
    EXPECT_EQ(excitation->currentIndex(), -1);
    writes.clear();
    // Starting from no selection, choosing an entry is a normal edit and writes its id once.
    excitation->setCurrentIndex(3);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.at(0).second.toInt(), 3);
}

TEST_F(PropertiesTest, CoherentLimitShowsKilohertzWithoutFocus)
{
    ScenarioPropertiesDialog dialog(&scenario->manager());
    auto *coherent = child<QDoubleSpinBox>(&dialog, "coherentBox");
    // The dialog is not shown, so the box has no focus and uses its display form. The lower limit
    // reads in Hz and the upper one in kHz, so the unit depends on the value.
    coherent->setValue(coherent->minimum());
    EXPECT_EQ(coherent->text(), QStringLiteral("20 Hz"));
    coherent->setValue(coherent->maximum());
    EXPECT_EQ(coherent->text(), QStringLiteral("20 kHz"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Scenario Properties"));
}

using EditorTest = ScenarioRowTest;

TEST_F(EditorTest, TitleTypedWritesOncePerEditWithoutEcho)
{
    // Declared before the editor, so it is destroyed after the editor that points to it.
    QAction properties(nullptr);
    ScenarioEditor editor(&scenario->manager(), {}, {}, &properties);
    QSignalSpy userChange(&scenario->manager(), &Qel::ScenarioDbManager::userChange);
    auto *name = child<QLineEdit>(&editor, "nameEdit");
    EXPECT_EQ(name->text(), Qel::readText(*row(), QStringLiteral("name")).toString());
    name->setFocus();
    // With the old title selected, the first key replaces it. The row then receives H, Ha, Hal and
    // Hall, which are the four writes expected below.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Hall"));
    EXPECT_EQ(writtenKeys(), (QStringList{"name", "name", "name", "name"}));
    EXPECT_EQ(Qel::readText(*row(), QStringLiteral("name")).toString(), QStringLiteral("Hall"));
    // The row's change signal also reaches the editor, and the field must still show exactly what
    // was typed.
    EXPECT_EQ(name->text(), QStringLiteral("Hall"));
    EXPECT_GE(userChange.count(), 1);

    // The same text again writes nothing.
    writes.clear();
    // Emitted by hand because setText() does not send textEdited. The value equals the stored one,
    // so the write has to be skipped.
    emit name->textEdited(QStringLiteral("Hall"));
    EXPECT_TRUE(writes.isEmpty());

    // Another writer's change is shown; a refill writes nothing back.
    row()->set(Qel::ScenarioField::Description, QStringLiteral("Open air"));
    EXPECT_EQ(child<QPlainTextEdit>(&editor, "descriptionEdit")->toPlainText(), QStringLiteral("Open air"));
    // The list was cleared before, so this single entry is the direct write; filling the
    // description field added none.
    EXPECT_EQ(writes.size(), 1);

    QSignalSpy clicked(&properties, &QAction::triggered);
    child<QPushButton>(&editor, "propertiesButton")->click();
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(EditorTest, DescriptionWritesEveryKeystroke)
{
    // The pane can be built with empty action lists and no properties action.
    ScenarioEditor editor(&scenario->manager(), {}, {}, nullptr);
    auto *description = child<QPlainTextEdit>(&editor, "descriptionEdit");
    description->setFocus();
    description->selectAll();
    QTest::keyClicks(description, QStringLiteral("ab"));
    EXPECT_EQ(Qel::readText(*row(), QStringLiteral("description")).toString(), QStringLiteral("ab"));
    // A lower bound, because replacing the selected text with the first key may signal more than
    // one change.
    EXPECT_GE(writes.size(), 2);
}

TEST_F(EditorTest, DevicesListLeavesOutTheVirtualMatrixAndDoubleClicksGiveTheRowsObject)
{
    QAction addArea(QStringLiteral("Area"), nullptr);
    QAction addAmp(QStringLiteral("Amp"), nullptr);
    ScenarioEditor editor(&scenario->manager(), {&addArea}, {&addAmp}, nullptr);
    auto *devicesTable = child<QTableView>(&editor, "devicesTable");
    auto *listenerTable = child<QTableView>(&editor, "listenerTable");
    // The actions are handed in by the caller, and each list becomes the menu of its own button,
    // so areas and devices do not mix.
    EXPECT_EQ(child<QPushButton>(&editor, "addObjectButton")->menu()->actions(), QList<QAction *>{&addArea});
    EXPECT_EQ(child<QPushButton>(&editor, "addDeviceButton")->menu()->actions(), QList<QAction *>{&addAmp});

    auto *all = scenario->manager().part<Qel::DevicesModel>();
    QAbstractItemModel *shown = devicesTable->model();
    // Exactly one row fewer than the full model: the virtual matrix is filtered out, and the loop
    // checks the remaining ids as well.
    EXPECT_EQ(shown->rowCount(), all->rowCount() - 1);
    QList<Qel::DeviceObject *> clickedDevices;
    QObject::connect(&editor, &ScenarioEditor::deviceDoubleClicked,
                     [&](Qel::DeviceObject *d) { clickedDevices.append(d); });
    for (int r = 0; r < shown->rowCount(); ++r) {
        // Column 2 holds the name. The index belongs to the table's filtered model, whose rows can
        // differ from those of the full device model.
        const QModelIndex nameIndex = shown->index(r, 2);
        auto *device = nameIndex.data(Qel::DevicesModel::DeviceObjectRole).value<Qel::DeviceObject *>();
        ASSERT_TRUE(device);
        EXPECT_NE(device->myId(), Qel::DevicesModel::VirtualMatrixId);
        const QModelIndex statusIndex = shown->index(r, Qel::DeviceStatusModel::StatusColumn);
        // The status column gives no text to display, which suits its fixed width of 23 pixels
        // checked below.
        EXPECT_TRUE(statusIndex.data(Qt::DisplayRole).toString().isEmpty());
        // The slot is called directly with the table's index. The object it reports must be the
        // one behind that row, which would fail if the row number were used on the unfiltered
        // model.
        editor.onDeviceViewDoubleClicked(nameIndex);
        ASSERT_EQ(clickedDevices.size(), r + 1);
        EXPECT_EQ(clickedDevices.last(), device);
    }
    EXPECT_FALSE(devicesTable->isColumnHidden(2));
    EXPECT_TRUE(devicesTable->isColumnHidden(0));
    EXPECT_FALSE(devicesTable->isColumnHidden(Qel::DeviceStatusModel::StatusColumn));
    EXPECT_EQ(devicesTable->columnWidth(Qel::DeviceStatusModel::StatusColumn), 23);

    QList<Qel::ListenerObject *> clickedListeners;
    QObject::connect(&editor, &ScenarioEditor::listenerDoubleClicked,
                     [&](Qel::ListenerObject *l) { clickedListeners.append(l); });
    QAbstractItemModel *audience = listenerTable->model();
    // Unlike the device table, this one leaves nothing out.
    EXPECT_EQ(audience->rowCount(), scenario->manager().part<Qel::ListenerObjectsModel>()->rowCount());
    // The last row is used, so a handler that always reported the first object would be caught
    // whenever there is more than one.
    const QModelIndex last = audience->index(audience->rowCount() - 1, 2);
    editor.onListenerViewDoubleClicked(last);
    ASSERT_EQ(clickedListeners.size(), 1);
    Qel::ListenerObject *listener = clickedListeners.first();
    ASSERT_TRUE(listener);
    EXPECT_EQ(Qel::readText(*listener, QStringLiteral("name")).toString(), last.data().toString())
        << Qel::readText(*listener, QStringLiteral("name")).toString().toStdString() << " / " << last.data().toString().toStdString();
    // The name cell explains the object's type in its tool tip, since the column for it is not
    // shown.
    EXPECT_EQ(last.data(Qt::ToolTipRole).toString(), Qel::Kep::listenerObjectTypeName(int(listener->type())));
    // Of the first eight columns the name is the only one left visible.
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(listenerTable->isColumnHidden(column), column != 2) << column;
}

} // namespace
