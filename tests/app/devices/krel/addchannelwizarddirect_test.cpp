/*
 * Drives the add-channel wizard against a connected test amplifier and checks what it accepts by
 * drag and drop, which files and projects it refuses, and how deleting, losing sync and finishing
 * end. Most tests get their wizard from openWizard(), which fills the fixture's manager and fake
 * catalogue; the last two set up the amplifier themselves because they put presets on it or watch
 * one arrive. Message boxes go through a scripted prompter, so an answer is queued before the call
 * that opens a box and the box is read afterwards from prompter.shown. The modal deletion dialog
 * is handled by a timer that has to be armed before the blocking call.
 */
#include "app/devices/krel/addchannelwizarddirect.h"
#include "app/devices/krel/confirmdeletexoversdialog.h"

#include "support/app/fakefacade.h"
#include "krelapptest.h"
#include "krelpresets.h"
#include "app/devices/krel/wizardpagepreset.h"
#include "app/devices/krel/wizardpagerouting.h"
#include "app/devices/krel/xoverpresetfinder.h"
#include "qel/project/xoverpresetmimedata.h"
#include "qel/speakers/dsddddfacadesma2.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "support/crossoverdefinition.h"
#include "support/dsdtestfile.h"
#include "support/dspdefinitionfile.h"
#include "support/projecttestsupport.h"
#include "zan/binary/binaryconverter.h"
#include "zan/device/xoverpresetinfolist.h"
#include "qel/sync/livesyncer.h"
#include "support/sqltestconnection.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QTimer>
#include <QTemporaryDir>
#include <QUrl>

using KrelCon::AddChannelWizardDirect;
using KrelCon::ConfirmDeleteXoversDialog;
using namespace KrelTest;

namespace {

class AddChannelWizardDirectTest : public KrelAppTest
{
protected:
    // The wizard on the connected amplifier, its presets from a fake catalogue.
    std::unique_ptr<AddChannelWizardDirect> openWizard()
    {
        // Without an amplifier the function returns null, so the caller's ASSERT_NE ends the test
        // before the wizard is built on a null manager.
        manager = connectedAmplifier();
        if (!manager)
            return nullptr;
        // The two records differ in their third name and in the last number, 3 against 4. The
        // deletion test builds the same pair again and relies on the amplifier playing just the
        // Default one.
        facade->setPresets({FakeFacade::preset(QStringLiteral("mock.sys1"), QStringLiteral("2way"),
                                               QStringLiteral("Default"), 2, 3),
                            FakeFacade::preset(QStringLiteral("mock.sys1"), QStringLiteral("2way"),
                                               QStringLiteral("Other"), 2, 4)});
        return std::make_unique<AddChannelWizardDirect>(manager, Qel::SpPrSel::ModeDefault{}, facade, repository());
    }

    // Sends the drag-enter directly to the widget. The event keeps a bare pointer to the data,
    // which therefore has to outlive the call.
    static bool dragAccepted(QWidget *target, const QMimeData &data)
    {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Start from refused, so that a handler which leaves the event alone counts as a refusal.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(target, &enter);
        return enter.isAccepted();
    }

    // Runs the action; the modal confirmation it opens is looked at, then answered.
    void answerConfirmation(bool accept, const std::function<void(ConfirmDeleteXoversDialog *)> &look)
    {
        // Arm this before the call that opens the dialog: that call blocks, and the timer fires
        // inside the dialog's own event loop. The lambda copies its captures because
        // answerConfirmation() has returned by then; whatever the callback itself holds by
        // reference must still be alive.
        QTimer::singleShot(0, [=] {
            auto *dialog = qobject_cast<ConfirmDeleteXoversDialog *>(QApplication::activeModalWidget());
            // A failure here leaves the lambda, not the test. Tests therefore set a flag in the
            // callback and check it after the call to prove that the dialog was seen.
            ASSERT_NE(dialog, nullptr);
            look(dialog);
            accept ? dialog->accept() : dialog->reject();
        });
    }

    // Null until openWizard() or the test itself assigns it.
    Qel::SyncManagerAmp2 *manager = nullptr;
    std::shared_ptr<FakeFacade> facade = std::make_shared<FakeFacade>();
};

} // namespace

// One local URL with the suffix cvsd or ddd, in whatever case, is accepted. A.CVSD passes and
// c.cvp fails on its suffix; a.cvsd together with b.ddd fails on the count although each would do
// alone, and the https URL fails although its suffix fits.
TEST_F(AddChannelWizardDirectTest, OnlyOneLocalDefinitionOrDddFileMayBeDropped)
{
    const auto wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    // The paths are built but no file is written, so the expected answers rest on the URL alone.
    const auto local = [&](const char *name) { return QUrl::fromLocalFile(folder().filePath(QLatin1String(name))); };
    const struct
    {
        const char *name;
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {
        {"definition file", {local("a.cvsd")}, true},
        {"upper case", {local("A.CVSD")}, true},
        {"mixed case DDD", {local("b.DdD")}, true},
        {"other suffix", {local("c.cvp")}, false},
        {"two files", {local("a.cvsd"), local("b.ddd")}, false},
        {"remote", {QUrl(QStringLiteral("https://example.org/a.cvsd"))}, false},
    };
    for (const auto &c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        EXPECT_EQ(dragAccepted(wizard.get(), data), c.accepted) << c.name;
    }
    // Dragged presets travel as their own mime data class instead of as file URLs, so the one-file
    // rule must not shut them out.
    Qel::XoverPresetMimeData presets(nullptr, {1});
    EXPECT_TRUE(dragAccepted(wizard.get(), presets));
}

// Drops four paths on the same wizard: a database that is too new, junk, an empty path and a
// definition without presets. The empty path opens no box, so prompter.shown grows 1, 2, 2, 3 and
// the checks read the entry just added.
TEST_F(AddChannelWizardDirectTest, DddTooNewOrUnreadableIsRefusedWithItsBox)
{
    const auto wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    const QString newer = folder().filePath(QStringLiteral("newer.ddd"));
    {
        // The inner scope destroys the connection before the wizard opens the same file.
        SqlTestConnection db(newer);
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE project_settings (id INTEGER, file_version INTEGER)")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)")));
        // The file version 10 lies above the supported 8, and the box has to name both numbers.
        // The tables exist so that the file can be read as far as its version.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO project_settings VALUES (1, 10)")));
    }
    // Queued first, because the box opens and is answered within onFileDropped().
    prompter.answer(QStringLiteral("OK"));
    wizard->onFileDropped(newer);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("DDD Too New for this Software"));
    EXPECT_TRUE(prompter.shown.at(0).text.contains(QStringLiteral("<li>DDD version of \"newer.ddd\": 10</li>")))
        << prompter.shown.at(0).text.toStdString();
    EXPECT_TRUE(prompter.shown.at(0).text.contains(QStringLiteral("<li>DDD version supported by this software: 8</li>")));

    const QString junk = folder().filePath(QStringLiteral("junk.ddd"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes form no database, so there is no version to compare and the box must be the
    // unreadable one, not the too-new one.
    file.write(QByteArray(4096, 'x'));
    // Closing flushes the buffered bytes; before that the wizard could find a shorter file.
    file.close();
    prompter.answer(QStringLiteral("OK"));
    wizard->onFileDropped(junk);
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.at(1).title, QStringLiteral("DDD Unreadable"));
    EXPECT_EQ(prompter.shown.at(1).text, QStringLiteral("The selected DDD cannot be used by this software."));
    wizard->onFileDropped(QString()); // nothing
    EXPECT_EQ(prompter.shown.size(), 2);

    // A definition file that holds no presets (here: no definition at all).
    const QString plain = folder().filePath(QStringLiteral("plain.CVSD"));
    QFile definition(plain);
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
    definition.write("not a definition");
    definition.close();
    prompter.answer(QStringLiteral("OK"));
    wizard->onFileDropped(plain);
    ASSERT_EQ(prompter.shown.size(), 3);
    EXPECT_EQ(prompter.shown.at(2).title, QStringLiteral("No Speaker Presets in CVSD"));
    // This box quotes the whole path, whereas the too-new box names just the file, newer.ddd.
    EXPECT_EQ(prompter.shown.at(2).text, QStringLiteral("The file %1 does not contain speaker presets.").arg(plain));
}

// Vendor and device type must both fit, and the vendor is judged first. 4/177 has the right vendor
// and gets the text about the device; 5/176 gets the one about the software version, and so does
// 255/0, where both numbers differ from the accepted pair.
TEST_F(AddChannelWizardDirectTest, OnlyProjectsOfThisVendorAndTypeAreUsed)
{
    const auto wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    const struct
    {
        int vendor;
        int type;
        const char *text; // null: used
    } cases[] = {
        {4, 176, nullptr},
        {4, 177, "This Speaker Library is not suitable for this kind of device."},
        {5, 176, "This Speaker Library is not supported in this software version."},
        {255, 0, "This Speaker Library is not supported in this software version."},
    };
    // Grows with refused rows alone. A box opened for the accepted first row would make the size
    // check of the next row fail.
    int boxes = 0;
    for (const auto &c : cases) {
        if (c.text)
            prompter.answer(QStringLiteral("OK"));
        EXPECT_EQ(wizard->mayUseProject(Zan::VendorId(c.vendor), c.type, QStringLiteral("M")), c.text == nullptr)
            << c.vendor << "/" << c.type;
        if (c.text) {
            ASSERT_EQ(prompter.shown.size(), ++boxes);
            EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Speaker Library Unsupported"));
            EXPECT_EQ(prompter.shown.last().text, QString::fromLatin1(c.text));
        }
    }
    // An answer is ready in case a box opens, but what counts here is the return value.
    prompter.answer(QStringLiteral("OK"));
    EXPECT_FALSE(wizard->mayUseProject(nullptr)); // missing settings
}

// The wording depends on how the missing presets compare with the selected ones. None missing
// gives the plain question; all missing gives a singular text for 1/1 and a plural one for 2/2;
// with some missing the text says how many, as "One of them is" for 3/1 and "2 of them are" for
// 3/2.
TEST(ConfirmDeleteXoversDialogText, CountsWhatTheLibraryLacks)
{
    const struct
    {
        int count;
        int missing;
        const char *text;
    } cases[] = {
        {3, 0, "Remove the following preset(s) from Amp?"},
        {1, 1, "Delete the following preset from Amp? It is not found in the local library and can only be restored "
               "with the proper file."},
        {2, 2, "Delete the following presets from Amp? They are not found in the local library and can only be "
               "restored with the proper file."},
        {3, 1, "Delete the following presets from Amp? One of them is not found in the local library and can only be "
               "restored with the proper file."},
        {3, 2, "Delete the following presets from Amp? 2 of them are not found in the local library and can only be "
               "restored with the proper file."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConfirmDeleteXoversDialog::explanationText(c.count, c.missing, QStringLiteral("Amp")),
                  QString::fromLatin1(c.text))
            << c.count << "/" << c.missing;
}

TEST_F(AddChannelWizardDirectTest, DeletingAPresetInUseWarnsAndCancelDeletesNothing)
{
    const auto wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    // The example channel of the amplifier plays mock.sys1 / 2way / default.
    const auto inUse = FakeFacade::preset(QStringLiteral("mock.sys1"), QStringLiteral("2way"), QStringLiteral("Default"), 2, 3);
    const auto other = FakeFacade::preset(QStringLiteral("mock.sys1"), QStringLiteral("2way"), QStringLiteral("Other"), 2, 4);
    bool looked = false;
    answerConfirmation(false, [&](ConfirmDeleteXoversDialog *dialog) {
        looked = true;
        // isVisibleTo() tells whether the warning itself is hidden, whether or not the dialog is
        // on screen yet.
        EXPECT_TRUE(dialog->useWarning()->isVisibleTo(dialog));
        EXPECT_EQ(dialog->list()->model()->rowCount(), 2);
        // Either phrase says that both listed presets are missing from the library.
        EXPECT_TRUE(dialog->explanation()->text().contains(QStringLiteral("2 of them")) ||
                    dialog->explanation()->text().contains(QStringLiteral("They are not found")));
    });
    wizard->onDeleteRequested({inUse, other});
    EXPECT_TRUE(looked);
    EXPECT_TRUE(wizard->isEnabled()); // not busy: nothing was deleted

    // Reset, or the first dialog would satisfy the check meant for the second.
    looked = false;
    // The other preset alone raises no warning, which shows that the warning before came from the
    // preset in use.
    answerConfirmation(false, [&](ConfirmDeleteXoversDialog *dialog) {
        looked = true;
        EXPECT_FALSE(dialog->useWarning()->isVisibleTo(dialog));
    });
    wizard->onDeleteRequested({other});
    EXPECT_TRUE(looked);

    // Nothing to delete, or only records without a device slot: no question at all, and nothing left busy
    // (a confirmation, were it asked, is accepted here).
    auto noSlot = other;
    // Apart from its location the record equals the one that was offered for deletion above. The
    // confirmed deletion further down puts a PresetInfoList::Index here instead.
    noSlot.location = 2;
    for (const QVector<FakeFacade::Info> &records : {QVector<FakeFacade::Info>{}, QVector<FakeFacade::Info>{noSlot}}) {
        bool asked = false;
        // Finding no dialog is the expected outcome, hence a plain if in place of the assertion in
        // answerConfirmation().
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<ConfirmDeleteXoversDialog *>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->accept();
            }
        });
        wizard->onDeleteRequested(records);
        // With no dialog open there was no nested event loop for the timer. It has to fire now,
        // because it holds a reference to asked, which ends with this pass of the loop.
        QCoreApplication::processEvents();
        EXPECT_FALSE(asked) << records.size();
        EXPECT_TRUE(wizard->isEnabled()) << records.size();
    }
}

TEST_F(AddChannelWizardDirectTest, LeavingInSyncClosesTheWizard)
{
    const auto wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    wizard->show();
    // Without this check a wizard that never appeared would pass as closed.
    ASSERT_TRUE(wizard->isVisible());
    // An edit that cannot be sent live puts the active preset out of step.
    manager->liveSyncer()->onPresetValueChanged(Zan::TIAddr::fromString(QStringLiteral("/device/nr")));
    // No events are processed between the edit and the checks, so the wizard has to close within
    // the call that reports the edit.
    ASSERT_NE(manager->currentLinkStateForCategory(Cat::ActivePreset), State::InSync);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
}

// Finishing with a preset only the local library holds uploads exactly that preset to the amplifier.
TEST_F(AddChannelWizardDirectTest, LibraryPresetChosenAtTheFinishIsUploaded)
{
    // Set up here instead of through openWizard(), because this wizard takes its presets from a
    // real library and not from the fake catalogue.
    manager = connectedAmplifier(false);
    ASSERT_NE(manager, nullptr);
    const auto id = CrossoverDefinition::fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QStringLiteral("std"));
    QTemporaryDir work;
    DspDefinitionFile::Definition d;
    d.vendor = 4;
    d.deviceType = Qel::Dti::KrelAmp.value();
    d.presets = 1;
    // Shapes the single preset of the definition: one output, and the id that the test later
    // selects in the finder.
    d.shape = [&](Zan::DPreset *preset, int) {
        preset->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device")), Zan::OutputTag, 1);
        CrossoverDefinition::shape(preset, id, QStringLiteral("Top"));
    };
    const QString ddd = work.filePath(QStringLiteral("x.ddd"));
    // The preset passes through several containers: it is written to x.ddd, the bytes of that file
    // are packed into x.cvsd, and this is imported into the library under the same dsd id that was
    // written into it. The facade then offers it to the wizard.
    DspDefinitionFile::write(ddd, work.filePath(QStringLiteral("w")), d);
    QFile dddFile(ddd);
    ASSERT_TRUE(dddFile.open(QIODevice::ReadOnly));
    DsdTest::Folder sources;
    // Declared before the library so that it is destroyed after it. The library in turn outlives
    // the facade, which is given a plain pointer to it.
    QTemporaryDir data;
    Qel::SpeakerLibraryModel library(QDir(data.path()), projectTestRepository());
    const Qel::SpeakerLibraryModel::Dsd dsd(QStringLiteral("acme.x"));
    ASSERT_TRUE(library.importDsd(CrossoverDefinition::write(sources, QStringLiteral("x.cvsd"), dsd.toString(),
                                                             dddFile.readAll(), 4),
                                  dsd));
    std::shared_ptr<Qel::DsdDddFacade> source = Qel::DsdDddFacade::fromSma2(manager, &library);
    // The amplifier starts without crossover presets; its answer holds a count before the records.
    const auto uploadedInfos = [&] { return Zan::XoverPresetInfoList(device->buildXoverInfos().mid(4)).infos(); };
    const auto onDevice = [&] { return uploadedInfos().size() == 1; };
    // A record already present would let the wait below succeed without an upload.
    ASSERT_FALSE(onDevice());

    AddChannelWizardDirect wizard(manager, Qel::SpPrSel::ModeDefault{}, source, repository());
    wizard.show();
    wizard.presetPage()->finder()->setCurrentId(id);
    // next() and accept() are called directly and not through the wizard's buttons, so the
    // completeness of each page is checked by hand first.
    ASSERT_TRUE(wizard.presetPage()->isComplete());
    wizard.next();
    ASSERT_TRUE(wizard.routingPage()->isComplete());
    wizard.accept();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    // The result is set when accept() returns, but the upload may still be under way, so the
    // amplifier is polled until it lists one record.
    ASSERT_TRUE(waitFor(onDevice, 10000)) << uploadedInfos().size() << " presets on the amplifier";
    const QVector<Zan::XoverPresetInfoProvider::Info> uploaded = uploadedInfos();
    ASSERT_EQ(uploaded.size(), 1);
    // Compares the product line and the preset id, elements 0 and 2 of the tuple; the middle
    // element, "top", is not part of this check.
    EXPECT_EQ(uploaded.first().productLineId.toString().toStdString() + "/" + uploaded.first().presetId.toString().toStdString(),
              std::get<0>(id).toString().toStdString() + "/" + std::get<2>(id).toString().toStdString());
}

// A confirmed deletion asks the amplifier to erase the slot, busy until the catalogue is read again, and ends
// without a failure box (the scripted prompter would fail on one). The mock amplifier still lists the preset
// afterwards, so what it erased is not checked here.
TEST_F(AddChannelWizardDirectTest, ConfirmedDeletionRunsBusyAndEndsWithoutFailure)
{
    manager = connectedAmplifier(false);
    ASSERT_NE(manager, nullptr);
    const auto id = CrossoverDefinition::fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QStringLiteral("mine"));
    const std::unique_ptr<Zan::DPreset> crossover(projectTestRepository()->createEmptyPreset(4000));
    crossover->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device")), Zan::OutputTag, 1);
    CrossoverDefinition::shape(crossover.get(), id, QStringLiteral("Top"));
    const Zan::PresetInfoList::Index slot(1, false, 3);
    // Stores the preset straight in the mock device, behind the manager's back. The manager learns
    // of it through the resync below.
    device->setPreset(slot, projectTestRepository()->binaryConverter()->convertPresetToBinary(crossover.get()));
    const auto stored = [&] { return Zan::XoverPresetInfoList(device->buildXoverInfos().mid(4)).infos().size(); };
    ASSERT_EQ(stored(), 1);
    manager->resyncXoverPresetInfoList();
    // The wizard is built after the manager's list holds the preset, so that it starts from the
    // amplifier's real content.
    ASSERT_TRUE(waitFor([&] { return manager->xoverPresetInfoList().nPresets() == 1; }, 10000));

    AddChannelWizardDirect wizard(manager, Qel::SpPrSel::ModeDefault{}, facade, repository());
    auto record = FakeFacade::preset(QStringLiteral("acme.pl"), QStringLiteral("Top"), QStringLiteral("Mine"), 1, 3);
    // Points the record at the slot filled above; the fake record does not know it by itself.
    record.location = slot;
    bool confirmed = false;
    answerConfirmation(true, [&](ConfirmDeleteXoversDialog *dialog) {
        confirmed = true;
        EXPECT_FALSE(dialog->useWarning()->isVisibleTo(dialog));
    });
    wizard.onDeleteRequested({record});
    ASSERT_TRUE(confirmed);
    // Read before any further events are processed, since the wizard enables itself again once the
    // deletion is through.
    EXPECT_FALSE(wizard.isEnabled()); // busy while the amplifier deletes
    EXPECT_TRUE(waitFor([&] { return wizard.isEnabled(); }, 10000));
}
