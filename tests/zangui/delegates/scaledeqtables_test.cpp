// The EQ tables and plots at scale 1 and 2, probed in their pixels: every cell text stays on one line
// and whole, the last frequency label stays inside the plot, pens and legend swatches grow.

#include "zangui/delegates/eqtabledelegate.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/eq/eqgui.h"
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/models/filtertablemodel.h"
#include "zangui/plot/curveplot.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/plot/hideablelegend.h"

#include "support/scaledlook.h"
#include "support/testrepository.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <gtest/gtest.h>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace ZanGui;

namespace {

const Zan::TIAddr Output = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]"));
const double Factors[] = {1.0, 2.0};

bool differs(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 120;
}

// The bounding box of the pixels inside rect that differ from the background.
QRect inkIn(const QImage &image, const QRect &rect, QColor background)
{
    QRect ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (differs(image.pixelColor(x, y), background))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The width of the text's ink when nothing limits it.
int freeInkWidth(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(10, 2 + metrics.ascent(), text);
    painter.end();
    return inkIn(image, image.rect(), Qt::white).width();
}

// Bands whose texts are the longest of the tables: a shelf's type, a negative gain with its unit.
void addBands(EqTableModel &model)
{
    const struct {
        Zan::Eqtype type;
        double hz, db;
    } bands[] = {{Zan::EqBell, 250, -5}, {Zan::EqHighShelf12, 9000, -13.5}, {Zan::EqLowShelf12, 120, 12}};
    for (const auto &band : bands) {
        const int row = model.addElement();
        model.setData(model.index(row, EqTableModel::TypeColumn), int(band.type));
        model.setData(model.index(row, EqTableModel::FrequencyColumn), band.hz);
        model.setData(model.index(row, EqTableModel::GainColumn), band.db);
    }
}

struct TableCase
{
    const char *name;
    std::function<std::unique_ptr<AbstractTreeTableModel>(Zan::DPreset *)> model;
    bool styled;
};

TEST(ScaledEqTablesTest, NoCellTextWrapsOrIsCut)
{
    const TableCase cases[] = {
        {"EQ table, plain delegate",
         [](Zan::DPreset *preset) {
             auto model = std::make_unique<EqTableModel>();
             model->setAddress(preset, Output);
             addBands(*model);
             return std::unique_ptr<AbstractTreeTableModel>(std::move(model));
         },
         false},
        {"dynamic EQ table, styled delegate",
         [](Zan::DPreset *preset) {
             auto model = std::make_unique<DynamicEqTableModel>();
             model->setAddress(preset, Output);
             addBands(*model);
             return std::unique_ptr<AbstractTreeTableModel>(std::move(model));
         },
         true},
        {"filter table, styled delegate",
         [](Zan::DPreset *preset) {
             auto model = std::make_unique<FilterTableModel>();
             model->setAddress(preset, Output);
             model->addElement();
             model->addElement();
             return std::unique_ptr<AbstractTreeTableModel>(std::move(model));
         },
         true},
    };
    for (double factor : Factors) {
        for (const TableCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << factor);
            const ScaledLook look(factor);
            const std::unique_ptr<Zan::DPreset> preset = emptyPreset(6500);
            const std::unique_ptr<AbstractTreeTableModel> model = c.model(preset.get());
            ASSERT_GT(model->rowCount(), 0);
            QTableView view;
            view.setModel(model.get());
            QStyledItemDelegate *delegate =
                c.styled ? new StyledEqTableDelegate(&view) : new EqTableDelegate(&view);
            view.setItemDelegate(delegate);
            view.resizeColumnsToContents();
            view.resize(int(800 * factor), int(200 * factor));
            view.show();
            view.setCurrentIndex(QModelIndex()); // no focus frame in the probed cells
            QApplication::processEvents();
            // The cells without the button widgets in them, which may be wider than their column.
            QImage image(view.viewport()->size(), QImage::Format_RGB32);
            view.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            const QFontMetrics metrics(view.font());
            int probed = 0;
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QVariant value = index.data(Qt::DisplayRole);
                    if (!value.isValid() || value.userType() == QMetaType::Bool ||
                        index.data(AbstractTreeTableModel::EditorTypeRole).toString() == QLatin1String("button"))
                        continue;
                    const QString text = delegate->displayText(value, view.locale());
                    if (text.isEmpty())
                        continue;
                    const QRect cell = view.visualRect(index).adjusted(1, 1, -1, -1);
                    // The cell's own background, above the text: a hovered row has another.
                    const QRect ink = inkIn(image, cell, image.pixelColor(cell.center().x(), cell.top()));
                    ++probed;
                    // One line: no taller than the font's line; whole: about as wide as the text.
                    EXPECT_LE(ink.height(), metrics.height()) << text.toStdString() << " in " << cell.width() << " px";
                    EXPECT_GE(ink.width(), freeInkWidth(text, view.font()) - 1)
                        << text.toStdString() << " in " << cell.width() << " px";
                }
            }
            EXPECT_GE(probed, 2 * model->rowCount());
        }
    }
}

void setFrequencyAxis(QwtPlot *plot)
{
    plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot->setAxisScaleDiv(QwtPlot::xBottom, makeFrequencyScaleDiv());
    plot->setAxisScaleDraw(QwtPlot::xBottom, new FrequencyScaleDraw);
}

// The "20k" under the canvas's right end is drawn whole: the plot's last pixel column beside the
// labels is still background, and the label's ink lies left of it.
TEST(ScaledEqTablesTest, LastFrequencyLabelStaysInsideThePlot)
{
    for (double factor : Factors) {
        SCOPED_TRACE(testing::Message() << "scale " << factor);
        const ScaledLook look(factor);
        for (bool eqGui : {false, true}) {
            std::unique_ptr<CurvePlot> plot;
            if (eqGui)
                plot = std::make_unique<EqGui>();
            else
                plot = std::make_unique<CurvePlot>(nullptr, QStringLiteral("frequency [Hz]"), QStringLiteral("level [dB]"));
            setFrequencyAxis(plot.get());
            // Qwt gives its scales fonts in points, which a 192-DPI screen doubles: so does the test.
            QFont labelFont = plot->axisFont(QwtPlot::xBottom);
            labelFont.setPointSizeF(labelFont.pointSizeF() * factor);
            plot->setAxisFont(QwtPlot::xBottom, labelFont);
            plot->resize(int(560 * factor), int(320 * factor));
            plot->show();
            QApplication::processEvents();
            plot->replot();
            const QImage image = plot->grab().toImage();
            const QRect axis = plot->axisWidget(QwtPlot::xBottom)->geometry();
            const QColor background = image.pixelColor(axis.left() + 2, axis.bottom() - 1);
            // The tick labels' band: the upper half of the axis widget (the title lies below).
            const QRect labels(axis.left(), axis.top(), image.width() - axis.left(), axis.height() / 2);
            const QRect rightEnd(image.width() - int(40 * factor), labels.top(), int(40 * factor), labels.height());
            const QRect ink = inkIn(image, rightEnd, background);
            ASSERT_FALSE(ink.isEmpty()) << "no label at the right end";
            EXPECT_LT(ink.right(), image.width() - 1) << (eqGui ? "EQ plot" : "curve plot");
        }
    }
}

// How many magenta pixels a column holds, partly covered ones counted by their share; grey
// backgrounds, white curves and grid lines count nothing.
double magentaCoverage(const QImage &image, int x)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        sum += std::max(0, std::min(c.red(), c.blue()) - c.green()) / 255.0;
    }
    return sum;
}

// Curve widths are design pixels: a 1-pixel main curve is 2 pixels thick at scale 2.
TEST(ScaledEqTablesTest, EqCurveWidthGrowsWithTheScale)
{
    for (double factor : Factors) {
        SCOPED_TRACE(testing::Message() << "scale " << factor);
        const ScaledLook look(factor);
        const std::unique_ptr<Zan::DPreset> preset = emptyPreset(6500);
        EqTableModel model;
        model.setAddress(preset.get(), Output);
        model.addElement(); // a flat bell: the summed curve runs along 0 dB
        EqGui gui;
        gui.setEqModel(&model);
        gui.setGainScale(-20, 20);
        gui.setMainCurveColor(QColor(255, 0, 255));
        gui.setMainCurveWidth(1);
        EXPECT_EQ(gui.mainCurveWidth(), 1);
        gui.resize(int(400 * factor), int(240 * factor));
        gui.show();
        QApplication::processEvents();
        gui.replot();
        const QImage image = gui.canvas()->grab().toImage();
        const int x = image.width() / 3; // clear of the grid's decade lines and of markers
        const double thickness = magentaCoverage(image, x);
        EXPECT_NEAR(thickness, factor, 0.4);
    }
}

// The legend's swatch of a curve is as wide as the scale makes it (8 design pixels).
TEST(ScaledEqTablesTest, LegendSwatchGrowsWithTheScale)
{
    for (double factor : Factors) {
        SCOPED_TRACE(testing::Message() << "scale " << factor);
        const ScaledLook look(factor);
        CurvePlot plot(nullptr, QStringLiteral("frequency [Hz]"), QStringLiteral("level [dB]"));
        plot.setAxisScale(QwtPlot::yLeft, -10, 10);
        // No samples: the swatch is the only thing in the curve's colour.
        QwtPlotCurve *curve = plot.createCurve(QPen(QColor(255, 0, 255), 2 * factor), QStringLiteral("m"));
        ASSERT_NE(curve, nullptr);
        HideableLegend legend(&plot, false);
        plot.resize(int(400 * factor), int(240 * factor));
        plot.show();
        QApplication::processEvents();
        plot.replot();
        const QImage image = plot.canvas()->grab().toImage();
        QRect swatch;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 80 && c.blue() > 180)
                    swatch |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(swatch.isEmpty());
        EXPECT_GE(swatch.width(), int(8 * factor) - 1);
    }
}

} // namespace
