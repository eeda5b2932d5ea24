// The designer's export dialogs: the demo-device editor of a module and of the amplifier type, the flash
// log box running, failed with code 2 and done, and the KT5 box.

#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/export/demodeviceeditordialog.h"
#include "app/designer/export/exportkt5groupbox.h"
#include "app/designer/export/flashlogbox.h"
#include "app/designer/export/kt5channeleditor.h"
#include "gallery/app/gallery.h"

#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectsettings.h"
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Pictures the export dialogs over a temporary project. The demo-device dialog picks its own size
// in screen pixels, so designSize() divides that by the scaling factor to get the unscaled size
// the gallery is given: at a factor of 1.5, 900 x 600 becomes 600 x 400. The flash log is fed with
// fixed text, and no flashing tool is run. The device type in the database is changed along the
// way, so the order of the pages matters.
QSize designSize(const QSize &screen)
{
    return QSize(qRound(screen.width() / ZanGui::Scaler::factor), qRound(screen.height() / ZanGui::Scaler::factor));
}

} // namespace

CORVANA_GALLERY_PAGES("designer/export")
{
    QTemporaryDir folder;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const auto db = Qel::DbManager::makeProjectDbManager(&repository, QDir(folder.path()).filePath(QStringLiteral("working.db")));
    PresetManager manager(&repository, db.get(), 16);
    db->demoDeviceTable()->setAll(QStringLiteral("Front Fill"), true, true, false);
    db->projectSettings()->setRevisionAndStandalone(3, true);
    {
        DemoDeviceEditorDialog dialog(db->demoDeviceTable(), db->projectSettings());
        // open() returns at once, unlike exec(), so the picture can be taken while the dialog is
        // up.
        dialog.open();
        QApplication::processEvents();
        gallery.save(&dialog, QStringLiteral("demo-device-editor"), designSize(dialog.size()));
        dialog.reject();
        // The type changes while the dialog is closed, and opening the same dialog again shows it
        // for the new type.
        db->setDeviceTypeId(Qel::Dti::KrelAmp);
        dialog.open();
        QApplication::processEvents();
        gallery.save(&dialog, QStringLiteral("demo-device-editor-type-176"), designSize(dialog.size()));
        dialog.reject();
    }

    const QString output = QStringLiteral("flashrom v1.2 on Linux\nFound Winbond flash chip \"W25Q16.V\" (2048 kB, SPI).\n"
                                          "Erasing and writing flash chip... ");
    // Code 1000 is a marker for a run that has not ended: that box never gets allowClosing().
    // Codes 2 and 0 are passed on as results.
    const struct
    {
        const char *name;
        int code;
    } runs[] = {{"flash-log-running", 1000}, {"flash-log-failed", 2}, {"flash-log-done", 0}};
    for (const auto &run : runs) {
        // A new box for each run keeps the log of one out of the next.
        FlashLogBox box(&manager, 0);
        box.appendToLog(QStringLiteral("Starting to flash device..."));
        box.appendToLog(QLatin1Char('\n') + output);
        if (run.code != 1000) {
            // Only the successful run gets the closing lines, and it gets them before the result
            // is reported.
            if (run.code == 0)
                box.appendToLog(QStringLiteral("Erase/write done.\nVerifying flash... VERIFIED.\n"));
            box.allowClosing(run.code);
        }
        box.show();
        QApplication::processEvents();
        gallery.save(&box, QString::fromLatin1(run.name), QSize(500, 320));
    }

    // The type is set and the project cleared before the box is built over the manager.
    db->setDeviceTypeId(Qel::Dti::Kt5);
    manager.project()->clearProject();
    ExportKt5GroupBox kt5(&manager);
    kt5.channelEditor()->updateUi();
    gallery.save(&kt5, QStringLiteral("kt5-box"), QSize(240, 190));
}
