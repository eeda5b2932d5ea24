// The creator window over two virtual amplifiers: automatic names, the control limit, the alert line,
// files, the close question, and an installation started from it.

#include "app/devices/cuscon/cusconcreatorwindow.h"
#include "app/devices/cuscon/cuscondefinitionsubmitdialog.h"

#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/cusconfile.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/virtualcuscon.h"
#include "zangui/editors/colourbutton.h"

#include "support/testdata.h"

#include "cusconflow.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

using Model = Qel::Cus::DefinitionModel;

namespace {

// Runs the creator window without real file dialogs: the two hooks return nextFile at once, and
// questions get the answers queued in the prompter. An answer has to be queued before the call
// that asks.
class CusConCreatorTest : public CusConFlowTest
{
protected:
    void SetUp() override
    {
        // The base goes first, as the window is built on the device manager and controller manager
        // it provides.
        CusConFlowTest::SetUp();
        window = std::make_unique<CusConCreatorWindow>(&deviceManager(), manager.get(), std::make_shared<NoTypeNames>());
        window->chooseFileToSave = [this](QWidget *, const QString &, const QString &proposed, const QString &) {
            proposals.append(proposed);
            return nextFile;
        };
        window->chooseFileToOpen = [this](QWidget *, const QString &, const QString &, const QString &) {
            ++opened;
            return nextFile;
        };
        // Brings the window to its starting state once the hooks are in place.
        window->resetUi();
    }

    void TearDown() override
    {
        // The window holds plain pointers to both managers, so it must be gone before the base
        // takes them down.
        window.reset();
        CusConFlowTest::TearDown();
    }

    // Adds a gain control and connects it to the first input of both amplifiers. The new control
    // is the last row, hence rowCount() - 1.
    void addGainOnBothDevices()
    {
        window->controlTypeBox->setCurrentIndex(0);
        window->addControl();
        Qel::Cus::ConnectionModel *connections = window->definitionModel()->updateAndGetConnectionModel(
            window->definitionModel()->rowCount() - 1);
        connections->addConnection({ampA->uniqueId(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}});
        connections->addConnection({ampB->uniqueId(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}});
    }

    // The model reaches its ready state while events run, so this waits up to 10 s and gives false
    // if that never happens.
    bool ready() const
    {
        return waitFor([&] { return window->definitionModel()->modelState() == Model::Ready; }, 10000);
    }

    std::unique_ptr<CusConCreatorWindow> window;
    // The path both file hooks return. Left empty, it acts as a cancelled dialog.
    QString nextFile;
    QStringList proposals;
    // Counts calls of the open hook, which shows whether a file was asked for at all.
    int opened = 0;
};

} // namespace

// An automatic name takes the lowest free number for its control type and is worked out again on a
// type change or after an add, unless the user has typed a name.
TEST_F(CusConCreatorTest, AutomaticNames)
{
    EXPECT_TRUE(window->controllerNameEdit->text().startsWith(QStringLiteral("CusCon 2")));
    EXPECT_EQ(window->controlNameEdit->text(), QStringLiteral("My Gain Ctl 1"));
    for (int i = 0; i < 3; ++i)
        window->addControl();
    EXPECT_EQ(window->definitionModel()->ctlNames(),
              (QStringList{QStringLiteral("My Gain Ctl 1"), QStringLiteral("My Gain Ctl 2"), QStringLiteral("My Gain Ctl 3")}));
    // Renaming the second control frees the number 2, as "1x" does not count as a number.
    window->definitionModel()->setData(window->definitionModel()->index(1, Model::ColName), QStringLiteral("My Gain Ctl 1x"),
                                       Qt::EditRole);
    // Switching the type away and back makes the window propose a name again. It fills the gap
    // with 2 rather than going on with 4.
    window->controlTypeBox->setCurrentIndex(1);
    window->controlTypeBox->setCurrentIndex(0);
    EXPECT_EQ(window->controlNameEdit->text(), QStringLiteral("My Gain Ctl 2"));
    // The seven adds take 2 and then 4 to 9, so 10 comes next. Its second digit takes the place of
    // the space, which keeps the name at 13 characters.
    for (int i = 0; i < 7; ++i)
        window->addControl();
    EXPECT_TRUE(window->definitionModel()->ctlNames().contains(QStringLiteral("My Gain Ctl 9")));
    EXPECT_EQ(window->controlNameEdit->text(), QStringLiteral("My Gain Ctl10"));

    // Typed names stay, also across a type change, until the next control is added.
    QTest::keyClicks(window->controlNameEdit, QStringLiteral("Z"));
    window->controlTypeBox->setCurrentIndex(2);
    EXPECT_EQ(window->controlNameEdit->text(), QStringLiteral("My Gain Ctl10Z"));
    // The add uses up the typed name. Automatic naming then starts again for the type now
    // selected, whose first number is still free.
    window->addControl();
    EXPECT_EQ(window->controlNameEdit->text(), QStringLiteral("My Mute Button 1"));
    window->controlTypeBox->setCurrentIndex(4);
    EXPECT_EQ(window->controlNameEdit->text(), QStringLiteral("My Parametric EQ 1"));
}

// The limit holds in the button and in addControl() itself, and removing one control lifts it
// again.
TEST_F(CusConCreatorTest, ThirtyTwoControlsAtMost)
{
    EXPECT_EQ(window->addControlButton->property("vid4_style").toString(), QStringLiteral("accent"));
    for (int i = 0; i < 32; ++i)
        window->addControl();
    ASSERT_EQ(window->definitionModel()->rowCount(), 32);
    EXPECT_TRUE(window->addControlButton->property("vid4_style").toString().isEmpty());
    EXPECT_FALSE(window->addControlButton->isEnabled()) << "even with a valid name";
    // Called directly, past the disabled button, to show that the method refuses a 33rd control
    // too.
    window->addControl();
    EXPECT_EQ(window->definitionModel()->rowCount(), 32);
    // The remove cell hands out its action through a model role, so the test can trigger it
    // without a click in the view.
    auto *remove = window->definitionModel()->index(0, Model::ColRemove).data(Model::CellActionRole).value<QAction *>();
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_EQ(window->definitionModel()->rowCount(), 31);
    EXPECT_TRUE(window->addControlButton->isEnabled());
}

// Takes the alert line through its states: a plain hint while there are no controls, empty when
// ready, then an alert for a missing name and one for an offline device. Installing is possible
// only in the ready state.
TEST_F(CusConCreatorTest, AlertLineAndInstallButtons)
{
    window->show();
    EXPECT_EQ(window->warningLabel->text(), QStringLiteral("To create a Custom Controller, start by adding controls and "
                                                           "connecting them to device parameters."));
    EXPECT_FALSE(window->warningLabel->property("isAlert").toBool());
    EXPECT_FALSE(window->okButton->isEnabled());
    // Asks whether the button would show inside its window, so the answer does not depend on the
    // window being on screen.
    EXPECT_FALSE(window->replaceCusConButton->isVisibleTo(window.get()));

    addGainOnBothDevices();
    ASSERT_TRUE(ready()) << window->definitionModel()->modelState();
    EXPECT_TRUE(window->warningLabel->text().isEmpty());
    EXPECT_TRUE(window->okButton->isEnabled());
    // One separator means two device names in the list.
    EXPECT_EQ(window->devicesListEdit->text().count(QStringLiteral(", ")), 1);
    EXPECT_TRUE(window->replaceDeviceButton->isEnabled());

    window->controllerNameEdit->setText(QString());
    EXPECT_EQ(window->warningLabel->text(), QStringLiteral("Please enter a valid Controller Name that is unique in the current Network."));
    EXPECT_TRUE(window->warningLabel->property("isAlert").toBool());
    EXPECT_FALSE(window->okButton->isEnabled());
    // A valid name is put back so that the offline device is the only reason left for the alert.
    window->controllerNameEdit->setText(QStringLiteral("Stage Left"));

    // The test sends the signal itself after changing the state, so that listeners take notice.
    // The model's state follows later, hence the wait.
    ampA->setOnline(false);
    emit ampA->onlineStateChanged(ampA);
    ASSERT_TRUE(waitFor([&] { return window->definitionModel()->modelState() == Model::ControlledDeviceOffline; }));
    EXPECT_EQ(window->warningLabel->text(), QStringLiteral("Some of the devices scheduled for this Custom Controller are offline."));
    EXPECT_TRUE(window->warningLabel->property("isAlert").toBool());
    EXPECT_FALSE(window->okButton->isEnabled());
}

// Loading the definition of an installed controller makes that controller the replace target. The
// name then decides: unchanged, only replacing is possible; changed, creating is possible as well
// and becomes the highlighted button.
TEST_F(CusConCreatorTest, ReplaceModeByNameAndTarget)
{
    Qel::Cus::DeviceSyncer *installed = install();
    ASSERT_NE(installed, nullptr);
    window->show();
    window->loadDefinitionToUi(installed->definition(), true, nullptr);
    ASSERT_EQ(window->replaceTarget(), installed);
    ASSERT_TRUE(ready());
    EXPECT_TRUE(window->replaceCusConButton->isVisible());
    EXPECT_EQ(window->okButton->text(), QStringLiteral("Create New Controller"));
    EXPECT_EQ(window->replaceCusConButton->text(), QStringLiteral("Replace \"Stage\""));
    EXPECT_EQ(window->warningLabel->text(), QStringLiteral("Replace the existing Controller or change name to create a new one."));
    // A new controller may not take the name of an existing one, so creating stays off until the
    // name changes.
    EXPECT_FALSE(window->okButton->isEnabled());
    EXPECT_TRUE(window->replaceCusConButton->isEnabled());
    EXPECT_EQ(window->replaceCusConButton->property("vid4_style").toString(), QStringLiteral("accent"));
    // Loading a definition fills the window but is no change by the user.
    EXPECT_FALSE(window->isModified());

    window->controllerNameEdit->setText(QStringLiteral("Stage Two"));
    EXPECT_TRUE(window->okButton->isEnabled());
    EXPECT_TRUE(window->replaceCusConButton->isEnabled());
    EXPECT_EQ(window->okButton->property("vid4_style").toString(), QStringLiteral("accent"));

    // The target being erased turns the window back into create mode.
    installed->triggerErase();
    // Erasing takes time on the devices, so the target is cleared later. The test does not use the
    // installed pointer after this.
    ASSERT_TRUE(waitFor([&] { return window->replaceTarget() == nullptr; }, 10000));
    EXPECT_EQ(window->okButton->text(), QStringLiteral("Create Controller"));
    EXPECT_FALSE(window->replaceCusConButton->isVisibleTo(window.get()));

    // A definition the manager does not know opens in create mode.
    window->loadDefinitionToUi(*buildDefinition(), true, nullptr);
    EXPECT_EQ(window->replaceTarget(), nullptr);
    EXPECT_FALSE(window->replaceCusConButton->isVisibleTo(window.get()));
}

// Goes through a failed save, a good save, an unreadable file and two readable ones. Loads that
// follow the good save raise no question about unsaved changes, because saving clears the modified
// state.
TEST_F(CusConCreatorTest, SaveLoadAndUnreadableFiles)
{
    window->addControl();
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(window->windowTitle().endsWith(QLatin1Char('*')));

    // A file that cannot be written: one box, false, still modified.
    nextFile = folder().filePath(QStringLiteral("missing/folder/x.cvcd"));
    prompter.answer(QStringLiteral("OK"));
    EXPECT_FALSE(window->saveToFile());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Failed Saving Custom Controller"));
    EXPECT_TRUE(window->isModified());

    nextFile = folder().filePath(QStringLiteral("mine.cvcd"));
    // Sets a value on the first control of the virtual controller, to show that the file stores
    // values next to the definition.
    window->cusCon()->setValue(0, QVariant::fromValue(QPair<bool, double>(true, -7.5)));
    ASSERT_TRUE(window->saveToFile());
    const Qel::Cus::CusConFileContents saved = Qel::Cus::loadCusConFile(nextFile, repository());
    // Both parts are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(saved.definition && saved.values);
    EXPECT_EQ(saved.definition->displayName(), window->controllerNameEdit->text());
    EXPECT_DOUBLE_EQ((saved.values->ctlValues.value(0).value.value<QPair<bool, double>>().second), -7.5);
    EXPECT_FALSE(window->isModified());
    // The folder of the saved file, not the file itself, is remembered in the settings.
    EXPECT_EQ(QSettings().value(QStringLiteral("cusConPath")).toString(), folder().absolutePath());

    // An unreadable file leaves the creator as it is.
    const QString name = window->controllerNameEdit->text();
    QFile garbage(folder().filePath(QStringLiteral("garbage.cvcd")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("{ not json");
    // Closing writes the buffered text to disk, so the load below really finds it.
    garbage.close();
    nextFile = garbage.fileName();
    prompter.answer(QStringLiteral("OK"));
    window->loadFromFile();
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Unreadable Custom Controller"));
    EXPECT_TRUE(prompter.shown.last().text.contains(QLatin1String("The file is no JSON text (line 1)")))
        << prompter.shown.last().text.toStdString();
    // The control and the name from before must still be there, so the file has to be parsed
    // before anything in the window is replaced.
    EXPECT_EQ(window->definitionModel()->rowCount(), 1);
    EXPECT_EQ(window->controllerNameEdit->text(), name);

    nextFile = TestData::path(QStringLiteral("cuscon/handmade-latin1.cvcd"));
    window->loadFromFile();
    EXPECT_GT(window->definitionModel()->rowCount(), 0) << "an older file with raw Latin-1 names";
    nextFile = TestData::path(QStringLiteral("cuscon/handmade.cvcd"));
    window->loadFromFile();
    EXPECT_GT(window->definitionModel()->rowCount(), 0);
    EXPECT_FALSE(window->isModified());
    EXPECT_NE(window->controllerNameEdit->text(), name);
}

// The question about unsaved changes comes before the file dialog. Cancel therefore never opens
// the dialog, while Discard goes on to it and loads.
TEST_F(CusConCreatorTest, LoadingAsksToKeepUnsavedChangesAndCancelKeepsThem)
{
    window->addControl();
    ASSERT_TRUE(window->isModified());
    nextFile = TestData::path(QStringLiteral("cuscon/handmade.cvcd"));
    prompter.answer(QStringLiteral("Cancel"));
    window->loadFromFile();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Save Custom Controller?"));
    EXPECT_EQ(prompter.shown.last().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    EXPECT_EQ(opened, 0) << "Cancel asks for no file";
    EXPECT_EQ(window->definitionModel()->rowCount(), 1);
    EXPECT_TRUE(window->isModified());

    // The same load again with the other answer. The open count goes from 0 to 1, so the dialog
    // came up only this time.
    prompter.answer(QStringLiteral("Discard"));
    window->loadFromFile();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(window->isModified());
}

TEST_F(CusConCreatorTest, CloseQuestionWithAndWithoutCancel)
{
    window->show();
    window->addControl();
    prompter.answer(QStringLiteral("Cancel"));
    // Closing asks first, and Cancel makes the window refuse to close.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModified());

    // Cancelling the file dialog of Save keeps the window open and modified.
    nextFile.clear();
    // Save is chosen, but the empty path counts as a cancelled file dialog. Nothing is saved, so
    // closing has to be refused as well or the changes would be lost.
    prompter.answer(QStringLiteral("Save"));
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModified());

    // Shutting down: only Save and Discard.
    prompter.answer(QStringLiteral("Discard"));
    // Passing false leaves Cancel out of the question, and Discard lets the closing go on.
    EXPECT_TRUE(window->maybeSaveCusCon(false));
    EXPECT_EQ(prompter.shown.last().buttons, (QStringList{QStringLiteral("Save"), QStringLiteral("Discard")}));
    EXPECT_TRUE(window->prepareForClosing());
    // No further answer is queued for this call. The window now closes although the control was
    // never saved.
    window->close();
    EXPECT_FALSE(window->isVisible());
}

// Follows an installation from the OK button to the stored result. The submit dialog first stops
// at its instruction step and goes on only after its own OK button is clicked.
TEST_F(CusConCreatorTest, CreateInstallsOnBothDevices)
{
    window->show();
    addGainOnBothDevices();
    ASSERT_TRUE(ready());
    window->controllerNameEdit->setText(QStringLiteral("From Creator"));
    window->okButton->click();
    CusConDefinitionSubmitDialog *dialog = window->submitDialog();
    EXPECT_TRUE(dialog->isActive());
    // Each step is reached while events run, so the test waits for the state by name before it
    // clicks the next button.
    ASSERT_TRUE(waitFor([&] { return dialog->stateName() == QLatin1String("Instruction"); }));
    dialog->qpOkButton()->click();
    ASSERT_TRUE(waitFor([&] { return dialog->stateName() == QLatin1String("Complete"); }, 10000));
    // Once the installation is complete the creator starts over: nothing is modified, and an
    // automatic name replaces "From Creator".
    EXPECT_FALSE(window->isModified());
    EXPECT_TRUE(window->controllerNameEdit->text().startsWith(QStringLiteral("CusCon ")));
    // The controller spans both amplifiers, and each of them must hold exactly one entry for it.
    EXPECT_EQ(ampA->cusConStore().entries().size(), 1u);
    EXPECT_EQ(ampB->cusConStore().entries().size(), 1u);
    // Closing the finished dialog closes the creator window too.
    dialog->closeButton()->click();
    EXPECT_FALSE(window->isVisible());
}
