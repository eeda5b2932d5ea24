// The confirmation before speaker presets are deleted from an amplifier: three presets, two of them missing
// from the local library, one in use.

#include "app/devices/krel/confirmdeletexoversdialog.h"
#include "gallery/app/gallery.h"

#include "support/app/fakefacade.h"

CORVANA_GALLERY_PAGES("krel")
{
    using KrelTest::FakeFacade;
    const QVector<FakeFacade::Info> records = {
        FakeFacade::preset(QStringLiteral("acme.line"), QStringLiteral("Top 12"), QStringLiteral("Near field"), 2, 3),
        FakeFacade::preset(QStringLiteral("acme.line"), QStringLiteral("Sub 18"), QStringLiteral("Cardioid"), 1, 4),
        FakeFacade::preset(QStringLiteral("acme.point"), QStringLiteral("Fill 8"), QStringLiteral("Wide"), 1, 5),
    };
    KrelCon::ConfirmDeleteXoversDialog dialog(records, QStringLiteral("Stage left"), true, 2);
    dialog.show();
    gallery.save(&dialog, QStringLiteral("delete-confirmation"), QSize(387, 380));
}
