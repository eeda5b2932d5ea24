// The top and side views of the system design as the program opens them, with a line array: what their
// hover labels say and where they lie, what a fit leaves under the floating tool strips, and the side view's
// plane box showing each plane's name whole.

#include "app/system/autoeq/applyautoeqplot.h"
#include "app/system/autoeq/applyautoeqwidget.h"
#include "app/system/autoeq/autoeqdialog.h"
#include "app/system/autoeq/autoeqeditor.h"
#include "app/system/autoeq/modelcurveplot.h"
#include "app/system/autoeq/modelcurvewidget.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/rigging/riggingplot.h"
#include "app/system/views/delayalignmentplot.h"
#include "app/system/views/delayalignmentwidget.h"
#include "app/system/views/plotitemlabel.h"
#include "app/system/views/sideviewplotcontrol.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/spectrum.h"
#include "app/system/views/speakersideplotitem.h"
#include "app/system/views/speakersidescenarioplotitem.h"
#include "app/system/views/topviewplotcontrol.h"
#include "app/system/views/topviewwidget.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/fieldkeys.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/litpixels.h"
#include "support/app/programfixture.h"
#include "support/comboboxfield.h"
#include "support/legendtitles.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"
#include "zan/common/vector3d.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/eq/eqtypetraits.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/scaling/scaler.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QStyleOption>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>

#include <qwt_plot.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_legenditem.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

namespace {

// The box of the pixels that differ between two drawings of one size.
QRect differingPixels(const QImage &a, const QImage &b)
{
    QRect differing;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                differing |= QRect(x, y, 1, 1);
    return differing;
}

// The plot's canvas as drawn with its grid alone, the other items hidden for the while.
QImage gridAlone(QwtPlot *plot)
{
    QList<QwtPlotItem *> hidden;
    for (QwtPlotItem *item : plot->itemList())
        if (item->isVisible() && item->rtti() != QwtPlotItem::Rtti_PlotGrid) {
            item->setVisible(false);
            hidden.append(item);
        }
    plot->replot();
    const QImage bare = plot->canvas()->grab().toImage();
    for (QwtPlotItem *item : qAsConst(hidden))
        item->setVisible(true);
    plot->replot();
    return bare;
}

// The labels the plot draws now, with the boxes they are drawn in (canvas pixels).
QList<std::pair<QString, QRectF>> shownLabels(QwtPlot *plot)
{
    QList<std::pair<QString, QRectF>> shown;
    for (const QwtPlotItem *item : plot->itemList()) {
        const auto *label = dynamic_cast<const PlotItemLabel *>(item);
        if (!label || !label->isVisible())
            continue;
        const QRectF box = label->boxWithin(plot->canvasMap(QwtPlot::xBottom), plot->canvasMap(QwtPlot::yLeft),
                                            plot->canvas()->contentsRect());
        shown.append({label->text().text(), box});
    }
    return shown;
}

// A paint device that keeps the texts a painting writes, each with the point it starts at (device pixels),
// and drops everything else.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(const QSize &size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<std::pair<QString, QPointF>> &texts() const { return m_engine.texts; }

protected:
    // The screen's resolution, so that texts are laid out as on the canvas.
    int metric(PaintDeviceMetric metric) const override
    {
        const QImage screenLike(1, 1, QImage::Format_ARGB32);
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / screenLike.logicalDpiX());
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / screenLike.logicalDpiY());
        case PdmDpiX: case PdmPhysicalDpiX: return screenLike.logicalDpiX();
        case PdmDpiY: case PdmPhysicalDpiY: return screenLike.logicalDpiY();
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            texts.append({item.text(), painter()->combinedTransform().map(at)});
        }
        Type type() const override { return User; }
        QList<std::pair<QString, QPointF>> texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// The entries of the plot's legend as the plot draws its canvas, row by row: the text written in each
// entry's box, empty for an entry without one.
QStringList drawnLegendEntries(QwtPlot *plot, const QwtPlotLegendItem *legend)
{
    TextRecorder recorder(plot->canvas()->size());
    {
        QPainter painter(&recorder);
        plot->drawCanvas(&painter);
    }
    QStringList entries;
    if (!legend->isVisible())
        return entries;
    for (const auto &[box, item] : legendBoxesInOrder(legend)) {
        QString text;
        for (const auto &[written, at] : recorder.texts())
            if (box.contains(at.toPoint()))
                text += written;
        entries.append(text);
    }
    return entries;
}

class SystemViewsTest : public RkLineProgramFixture
{
protected:
    static void showView(QWidget *view)
    {
        reveal(view);
        QTest::qWait(20);
        ASSERT_TRUE(view->isVisible());
    }

    static void hover(QwtPlot *view, const QPoint &pixel)
    {
        QWidget *canvas = view->canvas();
        QMouseEvent event(QEvent::MouseMove, QPointF(pixel), canvas->mapTo(canvas->window(), pixel),
                          canvas->mapToGlobal(pixel), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
        QCoreApplication::processEvents();
    }

    static QPoint pixelOf(QwtPlot *view, const QPointF &plot)
    {
        return QPointF(view->canvasMap(QwtPlot::xBottom).transform(plot.x()),
                       view->canvasMap(QwtPlot::yLeft).transform(plot.y()))
            .toPoint();
    }

    // The labels the top view shows with the mouse moved onto the line (from beside it); none when the
    // line is not the object the view highlights then.
    QList<std::pair<QString, QRectF>> hoverTheLine(TopViewWidget *view) const
    {
        const QPoint at = pixelOf(view, Zan::toVector3D(line->pos()).toPointF());
        hover(view, at + QPoint(40, 40));
        hover(view, at);
        if (view->currentlyHighlightedObject() != line)
            return {};
        return shownLabels(view);
    }

    // The auto-EQ dialog of the line's subsystem, opened as the user does: its button on the Subsystem tab.
    AutoEqDialog *openAutoEqDialog() const
    {
        window->editorTabs()->setCurrentIndex(JovSystemWindow::SubsystemTab);
        auto *button = window->autoEqEditor()->findChild<QPushButton *>(QStringLiteral("applyAsIirButton"));
        if (!button)
            return nullptr;
        reveal(button);
        button->click();
        auto *dialog = window->autoEqEditor()->findChild<AutoEqDialog *>();
        QCoreApplication::processEvents();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // The rigging plot the window shows the line in.
    RiggingPlot *shownRiggingPlot() const
    {
        RiggingPlot *plot = nullptr;
        for (auto *candidate : window->findChildren<RiggingPlot *>()) {
            reveal(candidate);
            if (!plot && candidate->isVisible() && candidate->speakerObject() == line)
                plot = candidate;
        }
        return plot;
    }

};

// A height typed into the device editor is the height the top view's hover label reads.
TEST_F(SystemViewsTest, TheTopViewsHoverLabelReadsTheHeightTypedInTheEditor)
{
    TopViewWidget *view = window->topView();
    showView(view);
    view->fitToScenario();
    QCoreApplication::processEvents();
    // The editor's own height box (its group pages have theirs).
    QAbstractSpinBox *zBox = nullptr;
    for (auto *box : window->deviceEditor()->findChildren<QAbstractSpinBox *>(QStringLiteral("zBox"))) {
        reveal(box);
        if (!zBox && box->isVisible())
            zBox = box;
    }
    ASSERT_TRUE(zBox);
    ASSERT_TRUE(view->isVisible());
    const QLocale locale;
    for (const double z : {3.5, 7.25}) {
        SCOPED_TRACE(z);
        zBox->setFocus();
        zBox->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(zBox, locale.toString(z, 'f', 2));
        QTest::keyClick(zBox, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return std::abs(line->pos().z - z) < 1e-6; })) << line->pos().z;
        const auto labels = hoverTheLine(view);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_TRUE(labels.first().first.contains(QStringLiteral("z = %1 m").arg(locale.toString(z, 'f', 2))))
            << labels.first().first.toStdString();
    }
}

// The fitted scenario lies below the rows the tool strip covers: in the top view its bounds, in the side
// view the flown array; and the side view's hover label is drawn clear of the strip.
TEST_F(SystemViewsTest, AFitLeavesTheToolStripsRowsFree)
{
    // As the window opened it: its strip took its rows after the first fit.
    TopViewWidget *top = window->topView();
    showView(top);
    const QRectF bounds = Qel::Kep::computeScenarioBoundingRect(window->manager());
    const int stripBottom = top->plotControl()->geometry().bottom();
    EXPECT_GT(pixelOf(top, QPointF(bounds.center().x(), bounds.bottom())).y(), stripBottom)
        << "top edge of the scenario under the strip, which ends at " << stripBottom;

    // Flown: the array's top is the top of what the side view fits.
    line->set(Qel::LsField::PosZ, 8.0);
    SideViewWidget *side = window->sideView();
    showView(side);
    ASSERT_TRUE(waitFor([&] { return side->currentViewLoudspeaker() == line; }));
    side->fitDefaultView();
    QCoreApplication::processEvents();
    auto *item = dynamic_cast<SpeakerSideScenarioPlotItem *>(side->itemForObject(line));
    ASSERT_TRUE(item);
    const QRectF drawn = item->speakerDrawing().boundingRect();
    const int sideStripBottom = side->plotControl()->geometry().bottom();
    const QPoint topLeft = pixelOf(side, drawn.topLeft()), bottomRight = pixelOf(side, drawn.bottomRight());
    EXPECT_GT(std::min(topLeft.y(), bottomRight.y()), sideStripBottom)
        << "array from " << std::min(topLeft.y(), bottomRight.y()) << ", strip to " << sideStripBottom;

    // Hovered, its label stands in the canvas clear of every visible corner control.
    for (const auto &candidate : side->scenarioItems())
        if (candidate.get() == item)
            side->setCurrentHighlightItem(candidate);
    side->replot();
    const auto labels = shownLabels(side);
    ASSERT_EQ(labels.size(), 1);
    for (const auto *control : side->canvas()->findChildren<const QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible() || !control->inherits("ZanGui::PlotControl"))
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(labels.first().second.intersects(QRectF(control->geometry())))
            << "label at " << labels.first().second.top() << ".." << labels.first().second.bottom() << ", control "
            << control->geometry().top() << ".." << control->geometry().bottom();
    }
}

// A top view that shows its fit fits again when its strip takes another row (the window narrowed): the
// scenario's top edge stays below the strip, where the earlier fit left it under the new row.
TEST_F(SystemViewsTest, AViewAtItsFitFitsAgainWhenItsStripGainsARow)
{
    TopViewWidget *top = window->topView();
    window->resize(std::max(window->width(), 3000), window->height());
    showView(top);
    top->fitToScenario();
    QCoreApplication::processEvents();
    const int rowsPx = top->plotControl()->height();
    for (int width = window->width(); top->plotControl()->height() <= rowsPx && width > 200; width -= 40) {
        window->resize(width, window->height());
        QCoreApplication::processEvents();
    }
    ASSERT_GT(top->plotControl()->height(), rowsPx) << "the strip kept its rows down to " << window->width() << " px";
    QCoreApplication::processEvents();
    const QRectF bounds = Qel::Kep::computeScenarioBoundingRect(window->manager());
    const QPointF topEdge(bounds.center().x(), bounds.bottom());
    const int stripBottom = top->plotControl()->geometry().bottom();
    const QPoint shown = pixelOf(top, topEdge);
    EXPECT_GT(shown.y(), stripBottom) << "top edge of the scenario under the strip, which ends at " << stripBottom;
    // It still shows the fit: fitting anew changes nothing.
    top->fitToScenario();
    QCoreApplication::processEvents();
    EXPECT_LE((pixelOf(top, topEdge) - shown).manhattanLength(), 1)
        << "top edge at " << shown.y() << ", fitted anew at " << pixelOf(top, topEdge).y();
}

// The rigging plot shows the whole array with room for its frame's pins in every perspective: the frame at
// the top once lay on the canvas's edge, cut. Judged from the canvas's pixels: where the drawing (cabinets,
// frame, pins, pinpoint line) differs from the canvas without it, its aim lines aside, which run to the
// canvas's edge by design.
TEST_F(SystemViewsTest, TheRiggingPlotDrawsTheWholeFrameInsideItsCanvas)
{
    RiggingPlot *plot = shownRiggingPlot();
    ASSERT_TRUE(plot);
    const int room = ZanGui::Scaler(plot).px(4);
    SpeakerSidePlotItem *drawing = nullptr;
    for (QwtPlotItem *item : plot->itemList())
        if (auto *side = dynamic_cast<SpeakerSidePlotItem *>(item))
            drawing = side;
    ASSERT_TRUE(drawing);
    drawing->setAimLinesVisible(false);
    for (const auto perspective : {RiggingPlot::Side, RiggingPlot::Top, RiggingPlot::Oblique}) {
        SCOPED_TRACE(int(perspective));
        plot->setPerspective(perspective);
        const QImage drawn = plot->canvas()->grab().toImage();
        const QImage bare = gridAlone(plot);
        ASSERT_EQ(drawn.size(), bare.size());
        const QRect pixels = differingPixels(drawn, bare);
        ASSERT_FALSE(pixels.isEmpty()) << "nothing drawn";
        const QRect canvas = plot->canvas()->contentsRect();
        EXPECT_TRUE(canvas.adjusted(room, room, -room, -room).contains(pixels))
            << "drawing " << pixels.top() << ".." << pixels.bottom() << " x " << pixels.left() << ".." << pixels.right()
            << " on a canvas " << canvas.top() << ".." << canvas.bottom() << " x " << canvas.left() << ".." << canvas.right();
    }
    drawing->setAimLinesVisible(true);
}

// The spectrum's frequency scale spans its canvas whatever the order its page was laid out and shown in: the
// 20 Hz and 20 kHz ticks, and the grid and curves there, on the canvas's edges. Laid out while its tab was
// hidden, the scale once kept the border distances of its earlier length and stood up to 16 px off the
// canvas, the curves' 20 Hz inside the canvas or left of it.
TEST_F(SystemViewsTest, TheSpectrumsFrequencyScaleSpansItsCanvasHoweverItsPageWasLaidOut)
{
    Spectrum *spectrum = window->spectrum();
    ASSERT_TRUE(spectrum);
    const ZanGui::Scaler scaler(window);
    const struct
    {
        const char *how;
        QSize windowSize; // design pixels; empty: as opened
    } cases[] = {
        {"shown as opened", {}},
        {"window grown while another view was shown", {1024, 768}},
        {"window shrunk while another view was shown", {900, 700}},
        {"window grown again while another view was shown", {1100, 820}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        if (!c.windowSize.isEmpty()) {
            window->viewTabs()->setCurrentIndex(0);
            QCoreApplication::processEvents();
            ASSERT_FALSE(spectrum->isVisible());
            window->resize(scaler.px(c.windowSize.width()), scaler.px(c.windowSize.height()));
            QCoreApplication::processEvents();
        }
        showView(spectrum);
        QTest::qWait(50);
        const QWidget *canvas = spectrum->canvas();
        const QwtScaleWidget *scale = spectrum->axisWidget(QwtPlot::xBottom);
        const QwtScaleMap drawn = scale->scaleDraw()->scaleMap();
        const QwtScaleMap plotted = spectrum->canvasMap(QwtPlot::xBottom);
        const auto inWindow = [this](const QWidget *widget, double x) {
            return widget->mapTo(window, QPoint(qRound(x), 0)).x();
        };
        const QRect area = canvas->contentsRect();
        ASSERT_GT(area.width(), 0);
        for (const auto &[freqHz, edgePx] : {std::pair(20.0, area.left()), std::pair(20000.0, area.right())}) {
            SCOPED_TRACE(freqHz);
            const int edge = inWindow(canvas, edgePx);
            EXPECT_EQ(inWindow(scale, drawn.transform(freqHz)), edge) << "tick";
            EXPECT_EQ(inWindow(canvas, plotted.transform(freqHz)), edge) << "grid and curves";
        }
    }
}

// Pushed as narrow as its splitter lets it, the rigging plot keeps a canvas to draw the array on at either
// scale, at least about half its design width: its narrowest was a fixed 150 px, which at 192 DPI, its axis
// twice as wide, left the drawing a strip.
TEST_F(SystemViewsTest, TheRiggingPlotAtItsNarrowestKeepsItsCanvas)
{
    RiggingPlot *plot = shownRiggingPlot();
    ASSERT_TRUE(plot);
    auto *splitter = window->findChild<QSplitter *>(QStringLiteral("upperSplitter"));
    ASSERT_TRUE(splitter);
    ASSERT_EQ(splitter->indexOf(plot), 0);
    splitter->setSizes({1, splitter->width()});
    QCoreApplication::processEvents();
    plot->grab();
    ASSERT_TRUE(plot->isVisible());
    const ZanGui::Scaler scaler(plot);
    const int canvasPx = plot->canvas()->contentsRect().width();
    EXPECT_GE(canvasPx, scaler.px(80)) << "canvas " << canvasPx << " px of a plot " << plot->width() << " px wide";
}

// A listener position's pin points at the position with its tip in both views at either scale: its tip was
// pinned at the 96-DPI pixel of the pin's drawing, so the grown pin at 192 DPI hung 14 px right of and 38 px
// below the position.
TEST_F(SystemViewsTest, AListenerPositionsPinPointsAtThePosition)
{
    auto *listeners = window->manager()->part<Qel::ListenerObjectsModel>();
    const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    Qel::ListenerObject *position = listeners->listenerObject(listeners->rowById(id));
    ASSERT_TRUE(position);
    position->set(Qel::ListenerField::PosX, 4.0);
    position->set(Qel::ListenerField::PosY, 0.0); // on the line's aim, so on the side view's plane too
    const QColor fill = position->colour();
    const ZanGui::Scaler scaler;
    for (QwtPlot *view : {static_cast<QwtPlot *>(window->topView()), static_cast<QwtPlot *>(window->sideView())}) {
        SCOPED_TRACE(view->metaObject()->className());
        showView(view);
        if (auto *side = qobject_cast<SideViewWidget *>(view))
            side->fitDefaultView();
        else
            window->topView()->fitToScenario();
        QTest::qWait(50);
        // Where the view has the position: the marker it placed for it.
        const QwtPlotMarker *pin = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (const QwtPlotItem *item : view->itemList())
                if (const auto *marker = dynamic_cast<const QwtPlotMarker *>(item); marker && marker->isVisible()
                    && marker->symbol() && marker->title().text() == Qel::readText(*position, QStringLiteral("name")).toString())
                    pin = marker;
            return pin != nullptr;
        })) << "no pin";
        const QPoint at = pixelOf(view, pin->value());
        // The pin's fill as drawn: its columns' middle and its lowest row, which ends just above the tip.
        const QImage canvas = view->canvas()->grab().toImage();
        const QRect around = QRect(at, QSize(1, 1)).adjusted(-scaler.px(60), -scaler.px(80), scaler.px(60), scaler.px(60));
        QRect filled;
        for (int y = qMax(0, around.top()); y <= qMin(canvas.height() - 1, around.bottom()); ++y)
            for (int x = qMax(0, around.left()); x <= qMin(canvas.width() - 1, around.right()); ++x) {
                const QColor c = canvas.pixelColor(x, y);
                if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) < 24)
                    filled |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(filled.isEmpty()) << "no pin drawn near " << at.x() << "," << at.y();
        EXPECT_LE(std::abs(filled.center().x() - at.x()), scaler.px(2))
            << "pin drawn " << filled.left() << ".." << filled.right() << " about a position at x " << at.x();
        EXPECT_GE(at.y(), filled.bottom()) << "pin's fill down to " << filled.bottom() << ", the position at y " << at.y();
        EXPECT_LE(at.y() - filled.bottom(), scaler.px(6))
            << "pin's fill down to " << filled.bottom() << ", the position at y " << at.y();
    }
}

// With the simulation on and a listener area, the SPL colour bar takes the right of the view: the strip, its
// boxes whole, and the line's hover label lie inside the canvas left of it, on the window as it opens on a
// 1920x1200 desktop. At 192 DPI the boxes ran on under the bar, their arrows hidden, and the label was cut
// after "z = 6.".
TEST_F(SystemViewsTest, WithTheSimulationOnTheStripAndTheHoverLabelStayLeftOfTheColourBar)
{
    line->set(Qel::LsField::PosZ, 6.0);
    auto *listeners = window->manager()->part<Qel::ListenerObjectsModel>();
    listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle);
    TopViewWidget *top = window->topView();
    showView(top);
    QComboBox *signal = top->plotControl()->signalBox();
    signal->setCurrentIndex(signal->findText(QStringLiteral("Simulation On")));
    ASSERT_TRUE(waitFor([&] { return top->axisEnabled(QwtPlot::yRight); })) << "no colour bar";
    top->fitToScenario();
    QTest::qWait(50);
    QWidget *canvas = top->canvas();
    const QRect room = canvas->contentsRect();
    const QRect bar = top->axisWidget(QwtPlot::yRight)->geometry();
    ASSERT_LE(canvas->geometry().right(), bar.left()) << "the bar beside the canvas";
    for (const QWidget *part : top->plotControl()->findChildren<QWidget *>()) {
        if (!part->isVisibleTo(canvas) || !part->isWidgetType() || part->width() == 0)
            continue;
        SCOPED_TRACE(part->metaObject()->className());
        const QRect at(part->mapTo(canvas, QPoint()), part->size());
        EXPECT_TRUE(room.contains(at)) << "from " << at.left() << " to " << at.right() << ", the canvas to " << room.right();
    }
    for (const QComboBox *box : top->plotControl()->findChildren<QComboBox *>()) {
        if (!box->isVisibleTo(canvas) || box->count() == 0)
            continue;
        SCOPED_TRACE(box->currentText().toStdString());
        EXPECT_GE(comboBoxFieldWidth(box), comboBoxWidestItem(box));
    }

    const auto labels = hoverTheLine(top);
    ASSERT_EQ(labels.size(), 1);
    const QString &text = labels.first().first;
    EXPECT_TRUE(text.contains(QStringLiteral("z = ") + QLocale().toString(6.0, 'f', 2))) << text.toStdString();
    const QRectF box = labels.first().second;
    EXPECT_TRUE(QRectF(room).contains(box)) << "label from " << box.left() << " to " << box.right() << ", the canvas to "
                                            << room.right();
}

// The plane box sizes itself to its names: each is drawn whole at the width it is shown at, as it is in
// the same box made wider. An icon's name once lost its last pixels to the gap after the icon; which names
// lose them depends on their last glyph and the scale.
TEST_F(SystemViewsTest, ThePlaneBoxShowsEachNameWhole)
{
    auto *listeners = window->manager()->part<Qel::ListenerObjectsModel>();
    const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    Qel::ListenerObject *position = listeners->listenerObject(listeners->rowById(id));
    ASSERT_TRUE(position);
    SideViewWidget *side = window->sideView();
    showView(side);
    auto *box = side->plotControl()->findChild<QComboBox *>(QStringLiteral("planeSelector"));
    ASSERT_TRUE(box);
    const ZanGui::Scaler scaler(box);
    const QString given = Qel::readText(*position, QStringLiteral("name")).toString();
    for (const QString &name : {given, QStringLiteral("Listener"), QStringLiteral("Balcony")}) {
        Qel::writeText(*position, QStringLiteral("name"), name);
        QCoreApplication::processEvents();
        ASSERT_EQ(box->findText(name), box->count() - 1) << "the position's row";
        for (int row = 0; row < box->count(); ++row) {
            SCOPED_TRACE(box->itemText(row).toStdString());
            box->setCurrentIndex(row);
            QCoreApplication::processEvents();
            const int shownWidth = box->width();
            ASSERT_GE(shownWidth, box->sizeHint().width());
            // The drop-down with its arrow, right of the text's field.
            QStyleOptionComboBox option;
            option.initFrom(box);
            const int dropDown =
                box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).left();
            ASSERT_GT(dropDown, 0);
            const QImage shown = box->grab().toImage();
            box->setFixedWidth(shownWidth + scaler.px(60));
            QCoreApplication::processEvents();
            const QImage wide = box->grab().toImage();
            box->setMinimumWidth(0);
            box->setMaximumWidth(QWIDGETSIZE_MAX);
            QCoreApplication::processEvents();
            // Left of the shown box's drop-down: where the text ends, or would end, in both.
            const int inside = dropDown;
            const int shownEnd = LitPixels::lastLitColumn(shown, inside);
            ASSERT_GT(shownEnd, 0) << "nothing drawn";
            EXPECT_EQ(shownEnd, LitPixels::lastLitColumn(wide, inside))
                << "text drawn to x " << shownEnd << " in a box " << shownWidth << " px wide";
        }
    }
}

// The spectrum's legend lists the curves the user has, each by its title, and nothing else: on a spectrum
// whose EQ curves no editor had named (the summed EQ and its phase are built untitled), it listed them as
// two entries without a text.
TEST_F(SystemViewsTest, TheSpectrumsLegendListsTheTitledCurvesOnly)
{
    auto *listeners = window->manager()->part<Qel::ListenerObjectsModel>();
    listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    Spectrum *shown = window->spectrum();
    ASSERT_TRUE(shown);
    showView(shown);
    // A spectrum of its own on the window's project, as a page of its own would show it.
    auto own = std::make_unique<Spectrum>(window->manager(), shown->simulation());
    own->resize(shown->size());
    own->show();
    const struct
    {
        const char *what;
        Spectrum *spectrum;
        int editorTab; // -1: as it is
        QStringList entries;
    } cases[] = {
        {"the window's, beside the audience", shown, JovSystemWindow::AudienceTab, {"Position"}},
        {"the window's, beside the subsystem's EQ", shown, JovSystemWindow::SubsystemTab,
         {"Position", "Virtual Matrix: Main System"}},
        {"one of its own", own.get(), -1, {"Position"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.editorTab >= 0)
            window->editorTabs()->setCurrentIndex(c.editorTab);
        const QwtPlotLegendItem *legend = c.spectrum->legend()->legendItem();
        QStringList drawn;
        waitFor([&] {
            c.spectrum->replot();
            drawn = drawnLegendEntries(c.spectrum, legend);
            return drawn == c.entries;
        });
        const auto quoted = [](const QStringList &texts) {
            return QStringLiteral("\"%1\"").arg(texts.join(QStringLiteral("\", \""))).toStdString();
        };
        EXPECT_EQ(quoted(drawn), quoted(c.entries)) << drawn.size() << " entries";
    }
}

// Without a listener position no source has an arrival: the delay alignment plot draws its grid and
// nothing else. Each source's label was shown from the start with no text, a bare box at the origin.
TEST_F(SystemViewsTest, TheDelayAlignmentPlotWithoutAPositionDrawsOnlyItsGrid)
{
    DelayAlignmentPlot *plot = window->delayAlignment()->plot();
    showView(plot);
    ASSERT_NE(plot->stemFor(line), nullptr);
    plot->replot();
    QCoreApplication::processEvents();
    const QImage drawn = plot->canvas()->grab().toImage();
    const QImage grid = gridAlone(plot);
    ASSERT_EQ(drawn.size(), grid.size());
    const QRect differing = differingPixels(drawn, grid);
    EXPECT_TRUE(differing.isEmpty()) << "drawn beside the grid: " << differing.width() << "x" << differing.height()
                                     << " at " << differing.x() << "," << differing.y();
}

// After Recompute every band's handle is drawn whole on the apply page's canvas, as wide and as tall as
// the handle draws alone. The search puts a cut at 20 Hz, the left end of the frequency axis, and a gain
// below the -20 dB the gain axis opens with: the one was drawn half, the other not at all.
TEST_F(SystemViewsTest, AfterRecomputeEveryHandleOfTheApplyPageIsDrawnWhole)
{
    AutoEqDialog *dialog = openAutoEqDialog();
    ASSERT_TRUE(dialog);
    ApplyAutoEqWidget *apply = dialog->applyWidget();
    dialog->tabs()->setCurrentWidget(apply);
    ASSERT_TRUE(waitFor([&] { return !apply->isWaitingForModelCurve(); }, 60000));
    auto *recompute = apply->findChild<QPushButton *>(QStringLiteral("recomputeButton"));
    ASSERT_TRUE(recompute);
    recompute->click();
    ASSERT_TRUE(waitFor([&] { return !apply->isComputing(); }, 120000));
    QCoreApplication::processEvents();

    ApplyAutoEqPlot *plot = apply->plot();
    QWidget *canvas = plot->canvas();
    int handles = 0;
    for (ZanGui::EqMarker *handle : canvas->findChildren<ZanGui::EqMarker *>()) {
        if (handle->isHidden())
            continue;
        SCOPED_TRACE(testing::Message() << "handle " << handle->id() + 1 << " at " << handle->freq() << " Hz, "
                                        << handle->gain() << " dB");
        ++handles;
        // Where the handle draws on its own: its icon's opaque pixels.
        const QImage alone = handle->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QRect icon;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (qAlpha(alone.pixel(x, y)) > 0)
                    icon |= QRect(x, y, 1, 1);
        ASSERT_FALSE(icon.isEmpty());
        // Where it draws on the canvas: what changes when it goes.
        const QImage with = canvas->grab().toImage();
        handle->hide();
        const QImage without = canvas->grab().toImage();
        handle->show();
        const double ratio = with.devicePixelRatio();
        const QRect drawn = differingPixels(with, without);
        EXPECT_GE(drawn.width(), int(icon.width() * ratio) - 1) << "drawn " << drawn.width() << " px wide";
        EXPECT_GE(drawn.height(), int(icon.height() * ratio) - 1) << "drawn " << drawn.height() << " px tall";
    }
    EXPECT_GE(handles, 3);

    // The user widens the left axis: the gain axis follows, and each handle stands at its gain on it.
    plot->axisAdjuster()->setLoLimit(plot->axisInterval(QwtPlot::yLeft).minValue() - 20.0);
    const QwtScaleMap gainMap = plot->canvasMap(QwtPlot::yRight);
    for (ZanGui::EqMarker *handle : canvas->findChildren<ZanGui::EqMarker *>()) {
        if (handle->isHidden())
            continue;
        const ZanGui::EqTypeTraits traits = ZanGui::eqTypeTraits(handle->type());
        const double gainDb = traits.fixedHeight
            ? traits.drawGainDb
            : plot->modelValue(handle->id(), ZanGui::EqTableModel::GainColumn).toDouble();
        EXPECT_NEAR(handle->y() + handle->relativeCentre().y(), gainMap.transform(gainDb), 1.0)
            << "handle " << handle->id() + 1 << " at " << gainDb << " dB";
    }
    dialog->reject();
}

// The model curve page's gain axis reads -30 to 20 dB at the program's scale. With its labels thinned to
// the plot's height (at 192 DPI) it was divided again from Qwt's default bounds and read 0 to 1,000 dB.
TEST_F(SystemViewsTest, TheModelCurvePagesGainAxisReadsMinus30To20Decibels)
{
    AutoEqDialog *dialog = openAutoEqDialog();
    ASSERT_TRUE(dialog);
    auto *plot = dialog->modelCurveWidget()->findChild<ModelCurvePlot *>();
    ASSERT_TRUE(plot);
    ASSERT_TRUE(plot->isVisible());
    const QList<double> labels = plot->axisScaleDiv(QwtPlot::yLeft).ticks(QwtScaleDiv::MajorTick);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first(), -30.0);
    EXPECT_EQ(labels.last(), 20.0);
    dialog->reject();
}

} // namespace
