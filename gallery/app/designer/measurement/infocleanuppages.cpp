// The measurement information panel (check, warning, block) and the clean-up dialog with a list and
// with nothing to remove.

#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/measurement/measurementcleanupdialog.h"
#include "app/designer/measurement/measurementinfodisplay.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/measurementlistmodel.h"
#include "zan/preset/dpreset.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <complex>

namespace {

// Adds synthetic measurements to an empty project, then pictures the information panel for several
// rows and distances and the clean-up dialog with and without entries. delayed() builds a pure
// delay: every bin has the magnitude 0.5, and the phase falls in proportion to the frequency. The
// panel's pictures come first because the last step removes the measurements.
Qel::MeasurementCurve delayed(int bins, double delayMs)
{
    const Zan::SamplingMetaData meta(48000, std::uint64_t(bins));
    QVector<std::complex<float>> values(bins);
    // Dividing by 1000 turns milliseconds into seconds. With 12 ms each bin is turned back by
    // omegaStep * 0.012 radians more than the one before.
    for (int k = 0; k < bins; ++k)
        values[k] = std::polar(0.5f, float(-k * meta.omegaStep() * delayMs / 1000.0));
    return {values, meta};
}

} // namespace

CORVANA_GALLERY_PAGES("designer/measurement")
{
    QTemporaryDir folder;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const auto db = Qel::DbManager::makeProjectDbManager(&repository, QDir(folder.path()).filePath(QStringLiteral("working.db")));
    PresetManager manager(&repository, db.get(), 16);
    manager.project()->clearProject();
    Qel::MeasurementListModel *model = manager.measurementListModel();
    const int top = model->addMeasurement(QStringLiteral("Top 12 ms"), delayed(8193, 12.0));
    const int shortOne = model->addMeasurement(QStringLiteral("Short grid"), delayed(4097, 3.0));
    model->addMeasurement(QStringLiteral("Sub old"), delayed(8193, 2.0));
    {
        // The inner block ends the panel's life before rows are removed from the model it shows.
        MeasurementInfoDisplay display(model, manager.workingPreset());
        display.setMeasurementRow(top);
        // The measurement has a delay of 12 ms: 11.7 gives the check picture, 12.5 the warning.
        display.setMeasurementDistance(11.7);
        gallery.save(&display, QStringLiteral("measurement-info-check"), QSize(331, 66));
        display.setMeasurementDistance(12.5);
        gallery.saveWithHoverText(&display, QStringLiteral("measurement-info-warning"), QSize(331, 66), QPoint(20, 30),
                                  display.toolTip());
        // This measurement has 4097 bins where the others have 8193; the distance stays at 12.5.
        display.setMeasurementRow(shortOne);
        gallery.saveWithHoverText(&display, QStringLiteral("measurement-info-warning-grid"), QSize(331, 66),
                                  QPoint(20, 30), display.toolTip());
        display.setMeasurementRow(0);
        gallery.save(&display, QStringLiteral("measurement-info-block"), QSize(331, 66));
    }
    const auto picture = [&](const QString &name) {
        MeasurementCleanUpDialog dialog(&manager);
        // exec() blocks, so the picture is queued beforehand and taken inside the dialog's own
        // event loop. reject() then ends that loop; without it exec() would not return.
        QTimer::singleShot(0, &dialog, [&] {
            QApplication::processEvents();
            gallery.save(&dialog, name, QSize(328, 277));
            dialog.reject();
        });
        dialog.exec();
    };
    picture(QStringLiteral("clean-up-list"));
    // Runs backwards because each removal moves the later rows up: with row 1 removed first, the
    // old row 2 would be skipped. Row 0 is kept.
    for (int row = model->rowCount() - 1; row > 0; --row)
        model->removeMeasurementById(model->index(row, 0).data().toInt());
    picture(QStringLiteral("clean-up-no-unused"));
}
