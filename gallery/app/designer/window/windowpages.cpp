// The whole designer, with its own pages, for a module with output routing, for the FIR export device and
// for the device without input pages; and the rescue-point dialog with designer points.

#include "gallery/app/gallery.h"

#include "app/common/rescuepoints.h"
#include "app/common/rescuepointsmodel.h"
#include "app/common/restorerescuepointdialog.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/window/configurationpages.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/designer/window/rescuepointhelper.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QTemporaryDir>

CORVANA_GALLERY_PAGES("designer/window")
{
    QTemporaryDir folder;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    auto db = Qel::DbManager::makeProjectDbManager(&repository, QDir(folder.path()).filePath(QStringLiteral("working.db")));
    PresetManager manager(&repository, db.get(), 16);
    QWidget start;
    {
        manager.setCurrentDeviceTypeId(65);
        JovDeveloperWindow window(&repository, db.get(), &manager, &start, makeConfigurationPages);
        // The first curves are computed in the background: the picture shows them drawn.
        QElapsedTimer waited;
        waited.start();
        while (!window.plotGroup()->allCurvesComplete() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        gallery.save(&window, QStringLiteral("designer-6500"), QSize(1280, 760));
    }
    // A project of its own per device type: presets made for another type would first be adapted, with
    // a box.
    const struct
    {
        Zan::DeviceTypeId type;
        const char *name;
    } types[] = {{134, "designer-134"}, {176, "designer-176"}};
    for (const auto &t : types) {
        QTemporaryDir own;
        auto ownDb = Qel::DbManager::makeProjectDbManager(&repository, QDir(own.path()).filePath(QStringLiteral("working.db")));
        PresetManager ownManager(&repository, ownDb.get(), 16);
        ownManager.setCurrentDeviceTypeId(t.type);
        ownManager.clearProject();
        JovDeveloperWindow window(&repository, ownDb.get(), &ownManager, &start, makeConfigurationPages);
        gallery.save(&window, QString::fromLatin1(t.name), QSize(1280, 760));
    }

    manager.setCurrentDeviceTypeId(65);
    JovDeveloperWindow window(&repository, db.get(), &manager, &start, makeConfigurationPages);
    const QDir rescue = Rescue::rescueDir();
    const QDateTime now = QDateTime::currentDateTime();
    QStringList made;
    for (int i = 0; i < 2; ++i) {
        const QString path = rescue.filePath(Rescue::rescuePointName(Rescue::DesignerTag, now.addSecs(-3600 * (i + 1))));
        manager.saveProject(path, [] {}, [] {});
        made.append(path);
    }
    {
        RescuePointsModel model(rescue, Rescue::DesignerTag,
                                std::make_unique<RescuePointHelper>(Rescue::DesignerTag, &repository, window.projectManagement()),
                                QIcon(QStringLiteral(":/zan_icons/remove_icon")));
        RestoreRescuePointDialog dialog(&model, nullptr);
        gallery.save(&dialog, QStringLiteral("rescue-points-sd"), QSize(720, 420));
    }
    for (const QString &path : made)
        QFile::remove(path);
}
