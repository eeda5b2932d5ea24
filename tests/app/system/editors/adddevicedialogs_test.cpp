// The add speaker system and add DSP amplifier dialogs: the names the devices get, OK only with one
// row, adding by OK and by double-click, and a refused device told in a box.

#include "app/system/editors/adddevicenames.h"
#include "app/system/editors/adddspdialog.h"
#include "app/system/editors/addspeakersystemdialog.h"

#include "qel/project/dsplibrary.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/scenariodbmanager.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"

#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Tests UTF-16 units: "ä" (0xE4) passes and "Ω" (0x3A9) does not. An empty text passes.
bool isLatin1(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

TEST(AddDeviceNames, BeamSteeredAndDspNamesAreFixedUpOthersKept)
{
    // Long enough to break the limit of 31 once the prefix is added: 3 + 40 = 43.
    const QString forty = QString(40, QLatin1Char('x'));
    struct Case
    {
        QString system;
        bool beam;
        QString expected; // empty: only the limits are checked
    };
    // The two rows with forty characters differ only in the beam flag: without it all 43
    // characters are kept, with it the name must come down to 31 or fewer.
    const Case cases[] = {
        {QStringLiteral("Line 8"), true, QStringLiteral("My Line 8")},
        {QString(), false, QStringLiteral("My -- unknown --")},
        {forty, false, QStringLiteral("My ") + forty},
        {forty, true, QString()},
        {QStringLiteral("Säule Ω 東京"), true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.system.toStdString());
        const QString name = AddDeviceNames::speakerSystemName(c.system, c.beam);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(name, c.expected);
            continue;
        }
        EXPECT_LE(name.size(), 31);
        EXPECT_TRUE(isLatin1(name)) << name.toStdString();
        EXPECT_TRUE(name.startsWith(QStringLiteral("My ")));
    }
    // Only what lies outside Latin-1 is replaced, one "?" for the "Ω", while the "ä" stays.
    EXPECT_EQ(AddDeviceNames::speakerSystemName(QStringLiteral("Säule Ω"), true), QStringLiteral("My Säule ?"));
    const QString dsp = AddDeviceNames::dspAmplifierName(forty);
    EXPECT_LE(dsp.size(), 31);
}

class AddDialogsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Empty);
    }
    void TearDown() override
    {
        // The scenario goes before the base fixture is torn down, the reverse of SetUp().
        scenario.reset();
        AppTest::TearDown();
    }
    // Looked up through the scenario at each call, so it may be used only between SetUp() and
    // TearDown().
    Qel::DevicesModel *devices() const { return scenario->manager().part<Qel::DevicesModel>(); }
    QStringList deviceNames() const
    {
        QStringList names;
        for (int r = 0; r < devices()->rowCount(); ++r)
            names.append(devices()->deviceObject(r)->name());
        return names;
    }
    // Depends on the object name "buttonBox" in both dialogs; the result is used without a null
    // check.
    static QPushButton *ok(QDialog &dialog)
    {
        return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    }

    std::unique_ptr<ScenarioFixture> scenario;
};

TEST_F(AddDialogsTest, DspDialogAddsTheSelectedModelByOkAndByDoubleClick)
{
    Qel::DspLibrary &library = scenario->dspLibrary();
    ASSERT_GT(library.rowCount(), 0);
    int imports = 0;
    int shows = 0;
    // The first callback counts only calls that pass a parent widget, since the comparison adds 1
    // or 0; a call with null would leave imports at 0.
    AddDspDialog dialog(&library, devices(), {[&](QWidget *parent) { imports += parent != nullptr; }, [&] { ++shows; }});
    auto *list = dialog.findChild<QListView *>(QStringLiteral("availableDspList"));
    ASSERT_TRUE(list);
    EXPECT_FALSE(ok(dialog)->isEnabled());
    list->setCurrentIndex(library.index(0, 0));
    EXPECT_TRUE(ok(dialog)->isEnabled());
    const int before = devices()->rowCount();
    ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(devices()->rowCount(), before + 1);
    // Plain joining matches only while the model's name is short enough to need no cutting by the
    // name rules.
    EXPECT_TRUE(deviceNames().contains(QStringLiteral("My ") + library.deviceModelName(0)));

    dialog.findChild<QPushButton *>(QStringLiteral("importDddButton"))->click();
    dialog.findChild<QPushButton *>(QStringLiteral("manageDddsButton"))->click();
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(shows, 1);

    // The signal is emitted directly, with no mouse event. It picks the same model again, so a
    // second device of one model must be accepted, giving before + 2.
    emit list->doubleClicked(library.index(0, 0));
    EXPECT_EQ(devices()->rowCount(), before + 2);
}

TEST_F(AddDialogsTest, ARefusedAmplifierIsTold)
{
    Qel::DspLibrary &library = scenario->dspLibrary();
    AddDspDialog dialog(&library, devices(), {});
    dialog.findChild<QListView *>()->setCurrentIndex(library.index(0, 0));
    // A database that takes no more writes refuses the new device.
    QSqlQuery(scenario->manager().database()).exec(QStringLiteral("PRAGMA query_only = ON"));
    const int before = devices()->rowCount();
    // The answer is queued before the click, because the box comes up while the click is being
    // handled.
    prompter.answer(QStringLiteral("OK"));
    ok(dialog)->click();
    // Writing is allowed again before the checks, as a failed ASSERT leaves the test at once and
    // teardown would then meet a read-only database.
    QSqlQuery(scenario->manager().database()).exec(QStringLiteral("PRAGMA query_only = OFF"));
    EXPECT_EQ(devices()->rowCount(), before);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Failed to add DSP Amplifier..."));
}

TEST_F(AddDialogsTest, SpeakerDialogAddsASystemAndKeepsItsSelection)
{
    Qel::SpeakerLibraryModel model(folder(), AppTest::repository());
    // Skipped rather than failed: without definitions there is no row 0 to select.
    if (model.rowCount() == 0)
        GTEST_SKIP() << "no speaker definitions in this build";
    AddSpeakerSystemDialog dialog(&model, devices(), {});
    auto *list = dialog.findChild<QListView *>(QStringLiteral("systemLibraryList"));
    EXPECT_FALSE(ok(dialog)->isEnabled());
    list->setCurrentIndex(model.index(0, 0));
    EXPECT_TRUE(ok(dialog)->isEnabled());
    const int before = devices()->rowCount();
    const auto system = model.systemDescription(0);
    ok(dialog)->click();
    // Both outcomes are valid, depending on the scenario's library, but a device that was not
    // added must have caused exactly one message.
    if (devices()->rowCount() == before) {
        // The scenario's library lacks this system: the refusal is told.
        ASSERT_EQ(prompter.shown.size(), 1);
    } else {
        EXPECT_TRUE(deviceNames().contains(AddDeviceNames::speakerSystemName(system.name, system.hasBeamsteering())));
    }
    // Starting the dialog again must keep row 0 selected, and with it OK stays enabled.
    dialog.start();
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(ok(dialog)->isEnabled());
}

} // namespace
