// The designer document's dialogs: the preset import dialog with nothing selected, a project of the same
// type and one of an incompatible type; the device-type question with and without conversion; the box of
// a refused write-back.

#include "app/designer/document/presetimportdialog.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/document/workingpresetkeeper.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Makes a project with three presets in a temporary folder, saves it to two files and uses them to
// picture the import dialog and the designer's message boxes. setDeviceType() then rewrites the
// device type inside one saved file through an SQLite connection of its own, which is what turns a
// copy of the same project into an incompatible one. The saves must therefore come before that
// call, and the call before the dialog reads the file.
void setDeviceType(const QString &file, int deviceType)
{
    {
        // The inner block destroys this handle before removeDatabase() runs; Qt warns that a
        // connection is still in use if a handle outlives it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gallery_document"));
        db.setDatabaseName(file);
        // If the file does not open, the update is skipped without a message and the stored type
        // stays as it was.
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("UPDATE project_settings SET device_type_id = %1").arg(deviceType));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gallery_document"));
}

} // namespace

CORVANA_GALLERY_PAGES("designer/document")
{
    // Declared first and so destroyed last: the folder is deleted only after the manager and the
    // database in it are gone.
    QTemporaryDir folder;
    const QDir dir(folder.path());
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const auto db = Qel::DbManager::makeProjectDbManager(&repository, dir.filePath(QStringLiteral("working.db")));
    PresetManager manager(&repository, db.get(), 16);
    for (const char *name : {"Main L/R", "Front Fill", "Delay Tower"}) {
        db->presetListModel()->addNewRow();
        db->presetListModel()->savePresetToNewRow(QString::fromLatin1(name), manager.workingPreset());
    }
    const QString same = dir.filePath(QStringLiteral("Main Hall.jovp"));
    const QString incompatible = dir.filePath(QStringLiteral("Club Amp.jovp"));
    manager.project()->saveProject(same, [] {}, [] {});
    manager.project()->saveProject(incompatible, [] {}, [] {});
    setDeviceType(incompatible, 176);

    {
        // The dialog compares against the manager's current type, which both files shared until
        // one was rewritten.
        PresetImportDialog dialog(&repository, manager.currentDeviceTypeId(), dir.path());
        gallery.save(&dialog, QStringLiteral("preset-import-nothing-selected"), QSize(900, 520));
        // Called directly in place of a click in the file list; the events are then processed
        // before the picture is taken.
        dialog.onFileChanged(same);
        QApplication::processEvents();
        gallery.save(&dialog, QStringLiteral("preset-import-same-type"), QSize(900, 520));
        dialog.onFileChanged(incompatible);
        QApplication::processEvents();
        gallery.save(&dialog, QStringLiteral("preset-import-incompatible-type"), QSize(900, 520));
    }

    QWidget window;
    ProjectManagementUI ui(&manager, &window);
    gallery.saveBoxes({QStringLiteral("device-type-question-convertible")}, [&] { ui.trySwitchDeviceId(Zan::DeviceTypeId(130)); });
    gallery.saveBoxes({QStringLiteral("device-type-question-not-convertible")}, [&] { ui.trySwitchDeviceId(Zan::DeviceTypeId(176)); });
    gallery.saveBoxes({QStringLiteral("write-back-refused")}, [&] {
        // Emitting the signal by hand brings up the box without a database that really refuses to
        // write.
        emit manager.working()->workingPresetWriteFailed(QStringLiteral("attempt to write a readonly database"));
    });
}
