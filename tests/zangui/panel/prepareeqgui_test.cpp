/*
 * Checks that one call to JcHelper::prepareEqGui joins a plot, a table view and an EQ model. The
 * view reads the model through two proxies, the centering one on the outside and the transposing
 * one next to the model, so bands run across as columns. Hovering then travels both ways: from the
 * plot to the model's row, and from a table cell to the plot's highlighted band.
 */
#include "zangui/eq/jceqgui.h"
#include "zangui/eq/jceqtabledelegate.h"
#include "zangui/models/amp2eqtablemodel.h"
#include "zangui/models/centeringproxymodel.h"
#include "zangui/models/transposingproxymodel.h"
#include "zangui/panel/jchelper.h"
#include "zangui/style/zanpalette.h"

#include "support/markericons.h"
#include "support/testrepository.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QTableView>

#include <qwt_scale_div.h>

#include <gtest/gtest.h>

using namespace ZanGui;

TEST(PrepareEqGui, WiresPlotTableAndModel)
{
    ensureMarkerIcons();
    auto preset = emptyPreset(4001);
    Zan::TreeItem *input = preset->deviceItem()->createChild(Zan::InputTag);
    // These three children are the bands counted below as three columns.
    input->resizeChildArray(QStringLiteral("eq"), 3);
    Amp2EqTableModel model(nullptr, &testRepository());
    const Zan::TIAddr channel{Zan::DeviceTag, Zan::InputTag, 0};
    model.setAddress(preset.get(), channel);
    JcEqGui plot;
    QTableView view;

    JcHelper::prepareEqGui(&plot, &view, &model);

    EXPECT_NE(qobject_cast<JcEqTableDelegate *>(view.itemDelegate()), nullptr);
    EXPECT_EQ(view.itemDelegate()->parent(), &view);
    auto *centred = qobject_cast<CenteringProxyModel *>(view.model());
    ASSERT_NE(centred, nullptr);
    auto *transposed = qobject_cast<TransposingProxyModel *>(centred->sourceModel());
    ASSERT_NE(transposed, nullptr);
    EXPECT_EQ(transposed->sourceModel(), &model);
    // The view is the parent of the delegate and of both proxies, so Qt deletes them together with
    // it.
    EXPECT_EQ(static_cast<QObject *>(centred)->parent(), &view);
    EXPECT_EQ(static_cast<QObject *>(transposed)->parent(), &view);
    QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(view.model()->columnCount(), 3) << "one column per band";
    EXPECT_EQ(view.model()->rowCount(), 5) << "one row per parameter";

    const QwtScaleDiv gain = plot.axisScaleDiv(QwtPlot::yLeft);
    EXPECT_EQ(gain.lowerBound(), -20.0);
    EXPECT_EQ(gain.upperBound(), 20.0);
    EXPECT_TRUE(plot.liveModelUpdate);
    EXPECT_EQ(plot.channel(), channel);

    // A band hovered in the plot is the hovered row of the model, and a table column the plot's band.
    emit plot.eqHovered(2);
    EXPECT_EQ(model.hoveredRow(), 2);
    // The column picks the band: row 1, column 1 of the view is parameter 1 of band 1, hence the
    // expected highlight of 1.
    emit view.entered(view.model()->index(1, 1));
    EXPECT_EQ(plot.highlightEq(), 1);

    // Rows the model gains become columns of the view.
    model.addElement();
    EXPECT_EQ(view.model()->columnCount(), 4);
}
