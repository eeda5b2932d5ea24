/*
 * Computes the opening size of a dialog and the minimum height of a list from the scale, the
 * screen and the font in use. keepListTallForRows fits once and then again on the model's signals,
 * so the list needs its model before the call; without one nothing is set or connected.
 */
#include "app/system/kit/dialogsizing.h"

#include "zangui/scaling/scaler.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Kos::Kep {

namespace {

void fitHeight(QListView *list, int maxRows)
{
    const QAbstractItemModel *model = list->model();
    if (!model)
        return;
    // Polishing applies the style's font first; the row hints measured below depend on it.
    list->ensurePolished();
    const int rows = std::min(model->rowCount(list->rootIndex()), maxRows);
    int height = 0;
    // A negative hint, Qt's answer for no size, counts as 0. Three rows of 20 px with spacing 2
    // and a frame of 1 give 3 * 24 + 2 = 74.
    for (int row = 0; row < rows; ++row)
        height += std::max(0, list->sizeHintForRow(row)) + 2 * list->spacing();
    list->setMinimumHeight(height + 2 * list->frameWidth());
}

} // namespace

QSize openingDialogSize(const QWidget *dialog, const QSize &designSize)
{
    const QSize scaled = ZanGui::Scaler(dialog).size(designSize);
    const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    // Width and height are limited separately: 1600x1200 on an available 1920x1040 opens at
    // 1600x1040.
    return screen ? scaled.boundedTo(screen->availableGeometry().size()) : scaled;
}

void keepListTallForRows(QListView *list, int maxRows)
{
    fitHeight(list, maxRows);
    QAbstractItemModel *model = list->model();
    if (!model)
        return;
    const auto refit = [list, maxRows] { fitHeight(list, maxRows); };
    QObject::connect(model, &QAbstractItemModel::modelReset, list, refit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, refit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, list, refit);
}

} // namespace Kos::Kep
