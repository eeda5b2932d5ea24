// The rescue steps: both start-up questions, and the restore dialog empty and with three points (two
// usable, one unreadable, its hover text shown).

#include "app/common/rescuepoints.h"
#include "app/common/rescuepointsmodel.h"
#include "app/common/restorerescuepointdialog.h"
#include "gallery/app/gallery.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Points whose file holds "bad" are unreadable; the others are scenarios named by their content.
class PictureHelper : public RescuePointsModel::Helper
{
public:
    RescuePointsModel::PointInfo inspect(const QString &path) override
    {
        QFile file(path);
        const QString content = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        // The time comes from the file name, not from the file's own time stamp, so the names
        // built with rescuePointName below decide what the table shows.
        const QDateTime time = Rescue::rescuePointTime(QFileInfo(path).fileName(), Rescue::ScenarioTag);
        if (content == QLatin1String("bad"))
            return {time, QStringLiteral("?"), RescuePointsModel::Unreadable, QStringLiteral("-"), QString()};
        return {time, content, RescuePointsModel::Usable,
                QStringLiteral("<h3>%1</h3>4&nbsp;Speaker&nbsp;System(s), 2&nbsp;DSP&nbsp;Amp(s)").arg(content), QString()};
    }
    // Restoring does nothing, as the dialogs are only drawn.
    void restore(const QString &) override {}
};

std::unique_ptr<RescuePointsModel> pointsIn(const QDir &folder)
{
    return std::make_unique<RescuePointsModel>(
        folder, Rescue::ScenarioTag, std::make_unique<PictureHelper>(),
        ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("minus32"), Zan::IconColourScheme::Table));
}

} // namespace

CORVANA_GALLERY_PAGES("common")
{
    // The names stand in the same order as the two calls that raise the questions.
    gallery.saveBoxes({QStringLiteral("rescue-question-designer"), QStringLiteral("rescue-question-scenario")}, [] {
        Rescue::runRescueBeforeOpeningDb(nullptr);
        Rescue::runRescueBeforeOpeningScenario(nullptr);
    });

    QTemporaryDir folder;
    const QDir dir(folder.path());
    {
        // The folder must still be empty here. The model is declared before the dialog, which
        // holds a plain pointer to it, and so is destroyed after it.
        const std::unique_ptr<RescuePointsModel> none = pointsIn(dir);
        RestoreRescuePointDialog dialog(none.get());
        gallery.save(&dialog, QStringLiteral("rescue-dialog-empty"), QSize(505, 350));
    }
    const QDateTime first(QDate(2026, 12, 10), QTime(18, 42, 5));
    const char *contents[] = {"Arena Tour", "bad", "Festival Main Stage"};
    for (int k = 0; k < 3; ++k) {
        // Each point is a day and an hour later than the one before: k = 1 adds 90000 s, giving 11
        // December 19:42:05, and k = 2 gives 12 December 20:42:05.
        QFile file(dir.filePath(Rescue::rescuePointName(Rescue::ScenarioTag, first.addSecs(k * 86400 + k * 3600))));
        // The file closes at the end of each pass, so its content is on disk before the model
        // below inspects it.
        if (file.open(QIODevice::WriteOnly))
            file.write(contents[k]);
    }
    const std::unique_ptr<RescuePointsModel> three = pointsIn(dir);
    RestoreRescuePointDialog dialog(three.get());
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("overviewTable"));
    table->selectRow(2);
    dialog.show();
    // Lets the shown dialog finish its layout, since the row's rectangle is measured next.
    QApplication::processEvents();
    // The unreadable point is the middle one in time, so it is row 1 whether the points are listed
    // oldest or newest first.
    const QRect unreadable = table->visualRect(three->index(1, 0));
    // visualRect answers in viewport coordinates, while the hover position is wanted relative to
    // the dialog.
    const QPoint at = table->viewport()->mapTo(&dialog, unreadable.center());
    // Dividing by the scale factor brings the position to the unscaled units of the picture size:
    // at a factor of 1.5, x = 300 becomes 200.
    gallery.saveWithHoverText(&dialog, QStringLiteral("rescue-dialog-three-points"), QSize(505, 350),
                              QPoint(qRound(at.x() / ZanGui::Scaler::factor), qRound(at.y() / ZanGui::Scaler::factor)),
                              three->index(1, 1).data(Qt::ToolTipRole).toString());
}
