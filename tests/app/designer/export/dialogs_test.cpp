/*
 * Operates the export dialogs and boxes through their child widgets and compares what these show
 * with the project database, the working preset and the settings. The widgets are looked up by
 * object name, so renaming one in a form breaks the lookup here. Values are followed both ways:
 * from the stored data into the widgets, and back after an edit or an accept. File choosers and
 * message boxes are replaced by prepared answers, so that no test waits for a user.
 */
#include "../document/documentfixture.h"

#include "app/designer/export/demodeviceeditordialog.h"
#include "app/designer/export/exportkt5groupbox.h"
#include "app/designer/export/flashlogbox.h"
#include "app/designer/export/kt5channeleditor.h"

#include "qel/devicetypeids.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectsettings.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

using DesignerDialogsTest = DocumentTest;

// One dialog object is opened three times. Opening loads the stored values, reject drops the
// edits, and accept writes both the device table and the project settings.
TEST_F(DesignerDialogsTest, DemoDeviceDialogLoadsAndStoresTheProjectValues)
{
    ASSERT_TRUE(db->demoDeviceTable()->setAll(QStringLiteral("Front Fill"), false, true, false));
    ASSERT_TRUE(db->projectSettings()->setRevisionAndStandalone(120, true));
    DemoDeviceEditorDialog dialog(db->demoDeviceTable(), db->projectSettings());
    dialog.open();
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
    EXPECT_EQ(name->text(), QStringLiteral("Front Fill"));
    EXPECT_TRUE(dialog.findChild<QCheckBox *>(QStringLiteral("aESCheckBox"))->isChecked());
    // The stored revision 120 lies above what the box can hold, so it shows 99. Accepting then
    // writes the 99 back, as the check after accept expects.
    EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("revisionBox"))->value(), 99);
    EXPECT_TRUE(dialog.findChild<QGroupBox *>(QStringLiteral("demoDevBox"))->isEnabled());

    name->clear();
    // The field was cleared first, so all of its length is open to the typed characters: of 40
    // keys, 31 are taken.
    QTest::keyClicks(name, QString(40, QLatin1Char('x')));
    EXPECT_EQ(name->text().size(), 31);
    dialog.findChild<QCheckBox *>(QStringLiteral("danteCheckBox"))->setChecked(true);
    dialog.reject();
    EXPECT_EQ(db->demoDeviceTable()->name(), QStringLiteral("Front Fill"));
    EXPECT_FALSE(db->demoDeviceTable()->hasDante());

    dialog.open();
    name->setText(QStringLiteral("Delay Tower"));
    dialog.findChild<QCheckBox *>(QStringLiteral("danteCheckBox"))->setChecked(true);
    dialog.findChild<QCheckBox *>(QStringLiteral("isStandaloneBox"))->setChecked(false);
    dialog.accept();
    EXPECT_EQ(db->demoDeviceTable()->name(), QStringLiteral("Delay Tower"));
    EXPECT_TRUE(db->demoDeviceTable()->hasDante());
    EXPECT_EQ(db->projectSettings()->revision(), 99);
    EXPECT_FALSE(db->projectSettings()->isStandalone());

    // The device type changes between two openings, so the enabled state cannot be settled once in
    // the constructor.
    ASSERT_TRUE(db->setDeviceTypeId(Qel::Dti::KrelAmp));
    dialog.open();
    EXPECT_FALSE(dialog.findChild<QGroupBox *>(QStringLiteral("demoDevBox"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("isStandaloneBox"))->isEnabled());
    dialog.reject();
}

TEST_F(DesignerDialogsTest, FlashLogBoxShowsThePiecesAndTheResult)
{
    // -1 and 0 have texts of their own. Any other code here is printed in hexadecimal, which shows
    // only from 10 upwards: 2 stays 2, but 255 becomes ff.
    const struct
    {
        int code;
        QString line;
    } cases[] = {
        {-1, QStringLiteral("Failed to flash device.")},
        {2, QStringLiteral("Flash exited with error code 2.")},
        {255, QStringLiteral("Flash exited with error code ff.")},
        {0, QStringLiteral("Flash finished successfully.")},
    };
    // The code stands right-aligned in eight characters (the log's HTML shows the blanks as one).
    EXPECT_TRUE(FlashLogBox::resultText(2).startsWith(QStringLiteral("<b>Flash exited with error code        2.</b>")));
    // One blank separates the words from the field, so ff has 1 + 6 blanks before it and the
    // single digit above 1 + 7.
    EXPECT_TRUE(FlashLogBox::resultText(255).startsWith(QStringLiteral("<b>Flash exited with error code       ff.</b>")));
    for (const auto &c : cases) {
        // Every case needs a new box, since the end of a flash turns Cancel into Close. It must
        // exist before the signals are sent, as it gets its text from them alone.
        FlashLogBox box(manager.get(), 0);
        auto *log = box.findChild<QPlainTextEdit *>();
        auto *button = box.findChild<QPushButton *>();
        EXPECT_EQ(button->text(), QStringLiteral("Cancel"));
        emit manager->exports()->logOutputAvailable(QStringLiteral("Erasing"));
        // Pieces of output can break off anywhere in a line, so the box has to join them without
        // starting a new paragraph.
        emit manager->exports()->logOutputAvailable(QStringLiteral(" and writing"));
        EXPECT_EQ(log->toPlainText(), QStringLiteral("Erasing and writing"));
        emit manager->exports()->flashProjectFinished(c.code);
        EXPECT_TRUE(log->toPlainText().contains(c.line)) << log->toPlainText().toStdString();
        EXPECT_EQ(button->text(), QStringLiteral("Close"));
        // Shown first, because a box that was never visible would pass the check after the click
        // anyway.
        box.show();
        button->click();
        EXPECT_FALSE(box.isVisible());
    }
}

TEST_F(DesignerDialogsTest, Kt5ChannelEditorFollowsTheOutputsAndWritesTheMap)
{
    manager->deviceType()->setCurrentDeviceTypeId(Qel::Dti::Kt5);
    // Cleared after the type is set, so that the new working preset is one for this device type,
    // with an output map.
    manager->project()->clearProject();
    Kt5ChannelEditor editor(working());
    editor.updateUi();
    auto *ch3 = editor.findChild<QComboBox *>(QStringLiteral("ch3Box"));
    const int outputs = Zan::TreeItemAddressHelper::nOutputs(working());
    // Index 2 is selected below and needs a second output.
    ASSERT_GE(outputs, 2);
    // Entry 0 is Default and the outputs follow, so "Out n" is at index n.
    EXPECT_EQ(ch3->count(), outputs + 1);
    EXPECT_EQ(ch3->itemText(0), QStringLiteral("Default"));
    EXPECT_EQ(ch3->itemText(2), QStringLiteral("Out 2"));
    const Zan::TIAddr entry = Zan::TIAddr::fromString(QStringLiteral("/device/output-map[2]"));
    // The preset stores the output counted from 0, or -1 for Default, so the box index is the
    // stored value plus one: choosing index 2 stores 1, and index 0 stores -1.
    EXPECT_EQ(ch3->currentIndex(), working()->readValue(entry).toInt() + 1);

    ch3->setCurrentIndex(2);
    EXPECT_EQ(working()->readValue(entry).toInt(), 1);
    ch3->setCurrentIndex(0);
    EXPECT_EQ(working()->readValue(entry).toInt(), -1);
    // Written past the editor, straight into the preset: the box has to follow by itself, and a
    // stored 0 shows as "Out 1".
    working()->writeValue(entry, 0, false);
    EXPECT_EQ(ch3->currentText(), QStringLiteral("Out 1"));
}

TEST_F(DesignerDialogsTest, Kt5ExportBoxAsksForTheFileAndReportsAFailureOnce)
{
    manager->deviceType()->setCurrentDeviceTypeId(Qel::Dti::Kt5);
    manager->project()->clearProject();
    manager->working()->setWorkingPresetAddr({nullptr, 0});
    ExportKt5GroupBox box(manager.get());
    EXPECT_EQ(box.title(), QStringLiteral("KT5"));
    QString answer;
    QString start;
    // The chooser captures the answer by reference, so the test can change it between calls. While
    // it is still empty, the call counts as cancelled.
    box.setFileChooser([&](QWidget *, const QString &caption, const QString &folder, const QString &filter) {
        EXPECT_EQ(caption, QStringLiteral("Export kt5 XML..."));
        EXPECT_EQ(filter, QStringLiteral("KT5 FIR XML (*.xml)"));
        start = folder;
        return answer;
    });
    QSettings().setValue(QStringLiteral("kt5XmlExportPath"), QStringLiteral("/kept"));
    box.exportKt5FirXml(true); // cancelled
    EXPECT_EQ(QSettings().value(QStringLiteral("kt5XmlExportPath")).toString(), QStringLiteral("/kept"));
    EXPECT_EQ(start, QStringLiteral("/")) << "a kept path that is gone: its nearest existing folder";

    // Into a folder that is not there: one box, no file.
    answer = folder().filePath(QStringLiteral("missing/kt5.xml"));
    // The answer is prepared before the export, since the error box appears during the call.
    prompter.answer(QStringLiteral("OK"));
    box.exportKt5FirXml(false);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Error Exporting KT5 FIR"));
    EXPECT_FALSE(QFileInfo::exists(answer));
    // The chosen path is kept although nothing could be written to it.
    EXPECT_EQ(QSettings().value(QStringLiteral("kt5XmlExportPath")).toString(), answer);
}
