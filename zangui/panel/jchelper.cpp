/*
 * Builds scale divisions, sets up a channel's equaliser table and plot, and converts gains to
 * fader positions and back. Table data flows from the model through two proxies to the view, while
 * the plot works on the model directly. The functions keep no state; what prepareEqGui creates
 * belongs to the view.
 */
#include "zangui/panel/jchelper.h"

#include "zangui/eq/jceqgui.h"
#include "zangui/eq/jceqtabledelegate.h"
#include "zangui/models/centeringproxymodel.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/models/transposingproxymodel.h"
#include "zangui/scaling/scaler.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace ZanGui::JcHelper {

namespace {

// lower + k * step for k = 0, 1, ... up to upper, leaving out every k divisible by skipEvery.
QList<double> ticksBetween(double lower, double upper, double step, int skipEvery)
{
    QList<double> ticks;
    for (int k = 0;; ++k) {
        const double value = lower + k * step;
        if (value > upper)
            break;
        // k = 0 is left out too, as a coarser tick stands at lower; with skipEvery 1 no tick
        // remains.
        if (k % skipEvery != 0)
            ticks.append(value);
    }
    return ticks;
}

} // namespace

QwtScaleDiv makeLinearScaleDiv(double lower, double upper, double step, int mediumPerMajor, int minorPerMedium)
{
    // The negated test also catches a NaN step; an infinite upper bound would keep the loops below
    // from ending.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(lower) || !std::isfinite(upper))
        return QwtScaleDiv(lower, upper);
    QList<double> majors;
    for (double value = lower; value <= upper; value += step)
        majors.append(value);
    const int mediumParts = std::max(0, mediumPerMajor) + 1;
    const int minorParts = std::max(0, minorPerMedium) + 1;
    // For -12..0 with step 6, one medium and two minors, mediumStep is 3 and the minor step 1:
    // majors at -12, -6 and 0, mediums at -9 and -3, minors at the other whole numbers.
    const double mediumStep = step / mediumParts;
    const QList<double> mediums = ticksBetween(lower, upper, mediumStep, mediumParts);
    const QList<double> minors = ticksBetween(lower, upper, mediumStep / minorParts, minorParts);
    return QwtScaleDiv(lower, upper, minors, mediums, majors);
}

void setEqTableJovControllerLayout(QTableView *view)
{
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView {min-width: 10em;}"));
    // Though hidden, this header still sets the column widths.
    QHeaderView *columns = view->horizontalHeader();
    columns->hide();
    columns->setMinimumSectionSize(ZanGui::Scaler(view).px(69));
    columns->setSectionResizeMode(QHeaderView::Stretch);
    QHeaderView *rows = view->verticalHeader();
    rows->setSectionsClickable(false);
    rows->setSectionResizeMode(QHeaderView::Stretch);
    rows->setFixedWidth(ZanGui::Scaler(view).px(61));
    view->setProperty("hasLeftHeader", true);
}

void prepareEqGui(JcEqGui *plot, QTableView *view, EqTableModel *model)
{
    Q_ASSERT(plot && view && model);
    // A view owns neither its delegate nor its model, so both get the view as parent to be freed
    // with it.
    view->setItemDelegate(new JcEqTableDelegate(view));
    auto *transposed = new TransposingProxyModel(view);
    transposed->setSourceModel(model);
    auto *centred = new CenteringProxyModel(view);
    centred->setSourceModel(transposed);
    view->setModel(centred);
    plot->setGainScale(-20.0, 20.0);
    plot->setEqModel(model);
    plot->liveModelUpdate = true;
    plot->init(view, model->address());
    QObject::connect(plot, &EqGui::eqHovered, model, &AbstractTreeTableModel::setHoveredEq);
}

QVariant sliderToGain(const QVariant &position)
{
    return position.toInt() / 10.0;
}

QVariant gainToSlider(const QVariant &gain)
{
    // The nudge follows the sign, away from zero: -2.2999999523 gives -23.0000995 and is cut to
    // -23, where adding a plain 1e-4 would leave -22.
    const double tenths = gain.toDouble() * 10.0;
    return int(std::trunc(tenths + std::copysign(1e-4, tenths)));
}

} // namespace ZanGui::JcHelper
