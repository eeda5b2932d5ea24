// The program's designer (Program::setUp, the start window's button), with its own pages, for a module with
// output routing, for the FIR export device and for the device without input pages; and the rescue-point
// dialog with designer points.

#include "gallery/app/gallery.h"

#include "app/common/rescuepoints.h"
#include "app/common/rescuepointsmodel.h"
#include "app/common/restorerescuepointdialog.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/window/configurationpages.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/designer/window/rescuepointhelper.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/start/program.h"
#include "app/start/programrun.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QTemporaryDir>

CORVANA_GALLERY_PAGES("designer/window")
{
    // The program's designer, as the start window's button opens it, over a fresh project of each type.
    JovManagerWindow &start = *gallery.program().startWindow();
    start.modules()->openDeveloper();
    auto *window = qobject_cast<JovDeveloperWindow *>(start.modules()->designerWindow());
    PresetManager *manager = gallery.program().run()->presetManager();
    if (!window || !manager)
        return;
    const struct
    {
        Zan::DeviceTypeId type;
        const char *name;
    } types[] = {{Zan::DeviceTypeId(65), "designer-6500"},
                 {Zan::DeviceTypeId(134), "designer-134"},
                 {Zan::DeviceTypeId(176), "designer-176"}};
    for (const auto &t : types) {
        manager->deviceType()->setCurrentDeviceTypeId(t.type);
        manager->project()->clearProject();
        window->show();
        // The first curves are computed in the background: the picture shows them drawn.
        QElapsedTimer waited;
        waited.start();
        while (!window->plotGroup()->allCurvesComplete() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        gallery.save(window, QString::fromLatin1(t.name), QSize(1280, 760));
    }

    manager->deviceType()->setCurrentDeviceTypeId(Zan::DeviceTypeId(65));
    manager->project()->clearProject();
    const QDir rescue = Rescue::rescueDir();
    const QDateTime now = QDateTime::currentDateTime();
    QStringList made;
    for (int i = 0; i < 2; ++i) {
        const QString path = rescue.filePath(Rescue::rescuePointName(Rescue::DesignerTag, now.addSecs(-3600 * (i + 1))));
        manager->project()->saveProject(path, [] {}, [] {});
        made.append(path);
    }
    {
        RescuePointsModel model(rescue, Rescue::DesignerTag,
                                std::make_unique<RescuePointHelper>(Rescue::DesignerTag, gallery.program().repository(),
                                                                    window->projectManagement()),
                                QIcon(QStringLiteral(":/zan_icons/remove_icon")));
        RestoreRescuePointDialog dialog(&model, nullptr);
        gallery.save(&dialog, QStringLiteral("rescue-points-sd"), QSize(720, 420));
    }
    for (const QString &path : made)
        QFile::remove(path);
    window->hide();
}
