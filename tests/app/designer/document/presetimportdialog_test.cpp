/*
 * Checks how the preset import dialog judges a project file and what it then offers for import.
 * Project files of several device types are made from the working project and shown to a dialog
 * for type 141, either through onFileChanged or by typing into the embedded file browser. From the
 * file follow the selection state, the info text, the preset list and the import button, and the
 * cases read all of them together. The dialog has to be shown first, because the visibility of its
 * child widgets counts only then.
 */
#include "documentfixture.h"

#include "app/designer/document/presetimportdialog.h"
#include "support/deviceids.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QListView>
#include <QPushButton>

namespace {

class PresetImportDialogTest : public DocumentTest
{
protected:
    // A project file of the working project's presets, of that device type.
    QString projectOfType(int deviceType)
    {
        // The type is part of the name, so one case can hold several of these files at once. Only
        // the stored type id is rewritten after saving; the presets inside stay those of the
        // working project.
        const QString file = folder().filePath(QStringLiteral("type%1.jovp").arg(deviceType));
        bool saved = false;
        manager->project()->saveProject(file, [&] { saved = true; }, [] {});
        EXPECT_TRUE(saved);
        sql(file, QStringLiteral("UPDATE project_settings SET device_type_id = %1").arg(deviceType));
        return file;
    }
    // The button is found by its role, because the dialog gives it a text of its own. The result
    // is null when there is no such button, so callers assert it before use.
    static QPushButton *importButton(PresetImportDialog &dialog)
    {
        const auto *box = dialog.findChild<QFileDialog *>()->findChild<QDialogButtonBox *>();
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return qobject_cast<QPushButton *>(button);
        }
        return nullptr;
    }
};

} // namespace

TEST_F(PresetImportDialogTest, StatesFollowTheSelectedFile)
{
    // Added before the files are saved, so that each of them holds two presets, the count the
    // table expects.
    addRow(QStringLiteral("Second"));
    const QString same = projectOfType(141);
    const QString convertible = projectOfType(130);
    const QString incompatible = projectOfType(176);
    const QString other = folder().filePath(QStringLiteral("notes.txt"));
    // Opening for writing creates an empty file; the temporary object closes it at the end of the
    // statement.
    QFile(other).open(QIODevice::WriteOnly);

    PresetImportDialog dialog(repository(), 141_dti, folder().path());
    dialog.show();
    auto *info = dialog.findChild<QLabel *>();
    auto *list = dialog.findChild<QListView *>();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Presets from Project..."));
    EXPECT_EQ(dialog.selectionState(), PresetImportDialog::NothingSelected);
    EXPECT_EQ(info->text(), QStringLiteral("<p>Please select a Designer Project File to the left.</p>"));
    EXPECT_FALSE(list->isVisible());

    const struct
    {
        QString file;
        PresetImportDialog::SelectionState state;
        // An incompatible file still shows its list, but disabled and without rows, while the
        // files that are no projects hide it.
        bool listShown, importable, typesShown;
        int rows;
    } cases[] = {
        {same, PresetImportDialog::SameType, true, true, false, 2},
        {convertible, PresetImportDialog::ConvertibleType, true, true, true, 2},
        {incompatible, PresetImportDialog::IncompatibleType, true, false, true, 0},
        {other, PresetImportDialog::NothingSelected, false, false, false, 0},
        {folder().path(), PresetImportDialog::NothingSelected, false, false, false, 0},
    };
    // One dialog goes through all rows, so each state also has to undo the one before it: the two
    // rows of the convertible file must be gone for the incompatible one.
    for (const auto &c : cases) {
        dialog.onFileChanged(c.file);
        // Lets updates that wait in the event queue happen before the widgets are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.selectionState(), c.state) << c.file.toStdString();
        EXPECT_EQ(list->isVisible(), c.listShown) << c.file.toStdString();
        EXPECT_EQ(list->isEnabled(), c.importable) << c.file.toStdString();
        EXPECT_EQ(info->text().contains(QStringLiteral("<h3>Current Project Type</h3>")), c.typesShown);
        EXPECT_TRUE(info->text().endsWith(QStringLiteral("<p>%1</p>").arg(PresetImportDialog::message(c.state))));
        // The list may have no model at all, which counts as zero rows here.
        EXPECT_EQ(list->model() ? list->model()->rowCount() : 0, c.rows);
        EXPECT_EQ(dialog.selectedPresetIds().size(), c.rows) << "all pre-selected";
        ASSERT_TRUE(importButton(dialog));
        EXPECT_EQ(importButton(dialog)->isEnabled(), c.importable) << c.file.toStdString();
        EXPECT_EQ(importButton(dialog)->text(), QStringLiteral("Import Presets"));
    }

    // Deselecting everything imports nothing.
    dialog.onFileChanged(same);
    // The presets were all selected when the file was chosen, so the empty result comes from this
    // call.
    list->clearSelection();
    EXPECT_TRUE(dialog.selectedPresetIds().isEmpty());
}

// An exception leaving onFileChanged would end the case as failed, so reaching the checks is part
// of what is tested.
TEST_F(PresetImportDialogTest, UnreadableFilesAreShownNotRaised)
{
    const QString newer = projectOfType(141);
    sql(newer, QStringLiteral("UPDATE project_settings SET file_version = 99"));
    PresetImportDialog dialog(repository(), 141_dti, folder().path());
    dialog.onFileChanged(newer);
    EXPECT_EQ(dialog.selectionState(), PresetImportDialog::Unreadable);
    EXPECT_TRUE(dialog.selectedPresetIds().isEmpty());
    const QString broken = folder().filePath(QStringLiteral("broken.jovp"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no database");
    file.close();
    dialog.onFileChanged(broken);
    // The exact state for a file that is no database is left open. It must not pass for a matching
    // project, nor look as if no file had been chosen.
    EXPECT_NE(dialog.selectionState(), PresetImportDialog::SameType);
    EXPECT_NE(dialog.selectionState(), PresetImportDialog::NothingSelected);
}

// A typed name selects nothing in the browser's list: the button follows the typed file all the same, and
// pressing it imports from that file.
TEST_F(PresetImportDialogTest, ATypedFileIsImportedAsAPickedOne)
{
    addRow(QStringLiteral("Second"));
    const QString same = projectOfType(141);
    const QString incompatible = projectOfType(176);
    const struct
    {
        QString typed;
        bool importable;
    } cases[] = {
        {same, true},
        {QFileInfo(same).fileName(), true}, // relative to the browser's folder
        {incompatible, false},
        {folder().filePath(QStringLiteral("missing.jovp")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each typed name gets a new dialog, so no selection of an earlier round can enable the
        // button.
        PresetImportDialog dialog(repository(), 141_dti, folder().path());
        dialog.show();
        // This is the object name Qt gives the line edit of its own file dialog; a native dialog
        // would have no such child.
        auto *name = dialog.findChild<QFileDialog *>()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        // Sends key events one by one, so the dialog reacts as it does to a user, which setting
        // the text directly would not guarantee.
        QTest::keyClicks(name, c.typed);
        QCoreApplication::processEvents();
        ASSERT_TRUE(importButton(dialog));
        EXPECT_EQ(importButton(dialog)->isEnabled(), c.importable);
        if (!c.importable)
            continue;
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        importButton(dialog)->click();
        EXPECT_EQ(accepted.count(), 1);
        // Both importable rows end here: the bare file name has to be resolved against the
        // browser's folder to the same absolute path as the full one.
        EXPECT_EQ(dialog.selectedFile(), QFileInfo(same).absoluteFilePath());
        EXPECT_EQ(dialog.selectedPresetIds().size(), 2);
    }
}
