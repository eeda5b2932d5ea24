// The update notice with two newer releases.

#include "app/start/softwareupdatenotificationdialog.h"
#include "gallery/app/gallery.h"

#include <QCoreApplication>

CORVANA_GALLERY_PAGES("start")
{
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    SoftwareUpdateNotificationDialog dialog{QString()};
    dialog.setVersions({
        {QStringLiteral("0.2.0"),
         {QStringLiteral("Devices found on a second network interface"), QStringLiteral("Faster preset upload")},
         {QStringLiteral("FIR export for the KT5 controller")},
         {}},
        {QStringLiteral("0.3.0"), {}, {}, {QStringLiteral("Beam steering for the R array"), QStringLiteral("Rigging warnings")}},
    });
    // Taller than its first size, so that both releases show.
    gallery.save(&dialog, QStringLiteral("update-notice"), QSize(400, 600));
}
