/*
 * Keeps one vertical line per loudspeaker system on a time and level plot in step with the delay
 * alignment model. A synchronizer built on the model works through SourcesMap, which creates,
 * updates and redraws the stems; the model's dataChanged and a new highlight go through refreshAll
 * over the same map. Both ways ask the model for its values at the moment of the update, so the
 * plot keeps no copy of them apart from the drawn shapes. Stems exist only after init; before it,
 * refreshAll and stemFor return early.
 */
#include "app/system/views/delayalignmentplot.h"

#include "app/system/views/delayalignmentmodel.h"

#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/synchronizedmap.h"
#include "qel/scenario/synchronizer.h"
#include "zangui/plot/stylableplotpicker.h"
#include "zangui/style/globalstyleparams.h"

#include <QLocale>

#include <qwt_plot_canvas.h>

#include <cmath>

namespace {

// Fixed top of the level axis; only the time axis follows the data.
constexpr double TopDb = 120.0;
// Height of a stem without a known level: far above TopDb, so its end is never in view to be read
// as a level.
constexpr double FullHeightDb = 500.0;
constexpr double TimeStepMs = 100.0;

class PlotPicker : public ZanGui::StylablePlotPicker
{
public:
    explicit PlotPicker(QWidget *canvas) : StylablePlotPicker(canvas) { setTrackerMode(QwtPicker::AlwaysOn); }

protected:
    QString pointTrackerText(const QPointF &pos) const override
    {
        // The default locale sets the decimal sign: 12.5 reads "12,5" under a German one.
        const QLocale locale;
        return QStringLiteral("%1 ms | %2 dB").arg(locale.toString(pos.x(), 'f', 1), locale.toString(pos.y(), 'f', 1));
    }
};

// False for NaN and for NoValue in both its states, so std::get<double> may follow only a true
// result.
bool isNumber(const DelayAlignmentModel::Value &v)
{
    return std::holds_alternative<double>(v) && !std::isnan(std::get<double>(v));
}

} // namespace

// Holds a plain pointer to the plot and items attached to it, so the map has to go while the plot
// is still whole.
class DelayAlignmentPlot::SourcesMap : public Qel::SynchronizedMap<Qel::LoudspeakerSystemObject, DelayAlignmentPlot::Stem>
{
public:
    explicit SourcesMap(DelayAlignmentPlot *plot) : plot(plot) {}

    std::unique_ptr<Stem> createItem(Qel::LoudspeakerSystemObject *source) override
    {
        auto stem = std::make_unique<Stem>();
        stem->shape.setTitle(source->name());
        stem->shape.attach(plot);
        // Shown only with the highlighted stem: an empty one was drawn as a bare box at the origin.
        stem->label.hide();
        stem->label.attach(plot);
        return stem;
    }
    void updateItem(Qel::LoudspeakerSystemObject *source, Stem *stem) override;
    void replot() override
    {
        // The scale comes first, so that the redraw already uses it.
        plot->updateTimeScale();
        plot->replot();
    }
    bool isRelevantChange(const QString &key) const override
    {
        // A name changes title and label, a geometry key can move the arrival. Computed levels and
        // delays come by the model's dataChanged, connected in init.
        return key == QLatin1String("name") || Qel::LoudspeakerSystemObject::affectsGeometry(key);
    }

private:
    DelayAlignmentPlot *plot;
};

void DelayAlignmentPlot::SourcesMap::updateItem(Qel::LoudspeakerSystemObject *source, Stem *stem)
{
    const DelayAlignmentModel *model = plot->model;
    stem->shape.setTitle(source->name());
    const DelayAlignmentModel::Value delay = model->phpsDelayForSpeaker_ms(source);
    if (!model->sharesSubsystemOfReference(source) || !isNumber(delay)) {
        // No stem, nothing to label (no position yet, or another subsystem).
        stem->shape.hide();
        stem->label.hide();
        return;
    }
    // Undoes an earlier hide: a source can get its delay, or come to share the reference's
    // subsystem, between two updates.
    stem->shape.show();
    const double d = std::get<double>(delay);
    const DelayAlignmentModel::Value level = model->phpsSplForSpeaker_dB(source);
    // The arrival alone is enough for a stem: a delay of 12.5 ms without a level gives a line at
    // 12.5 from 0 to 500, cut off by the axis at 120.
    const double height = isNumber(level) ? std::get<double>(level) : FullHeightDb;
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    QPen pen;
    switch (model->relevanceForSpeaker(source)) {
    case DelayAlignmentModel::Reference:
        pen = QPen(style->delayAlignColourReference());
        break;
    case DelayAlignmentModel::Irrelevant:
        pen = QPen(style->delayAlignColourIrrelevant());
        break;
    case DelayAlignmentModel::Contributing:
        pen = QPen(style->delayAlignColourContributing());
        break;
    case DelayAlignmentModel::Incorrect:
        pen = QPen(style->delayAlignColourIncorrect());
        break;
    case DelayAlignmentModel::Undetermined:
        // Same colour as an irrelevant source, so the dots alone tell the two apart.
        pen = QPen(QBrush(style->delayAlignColourIrrelevant(), Qt::SolidPattern), 0, Qt::DotLine);
        break;
    }
    if (source == plot->highlighted.data()) {
        pen.setWidthF(3.0);
        stem->label.show();
        // The end of a full-height stem is out of view, so without a level the label sits at half
        // the axis: 60 dB for 0 to 120.
        stem->label.anchor =
            QPointF(d, isNumber(level) ? std::get<double>(level) : plot->axisInterval(QwtPlot::yLeft).maxValue() / 2.0);
        // The three-argument arg fills all places in one pass, so a "%2" within a source's name
        // stays as typed, and PlainText keeps Qwt from reading markup in it.
        stem->label.setText(QStringLiteral("%1\n(%2 | %3)")
                                .arg(source->name(), DelayAlignmentModel::printPhpsDelay_ms(delay),
                                     DelayAlignmentModel::printPhpsSpl_dB(level)),
                            QwtText::PlainText);
    } else {
        QColor colour = pen.color();
        colour.setAlphaF(0.8);
        pen.setColor(colour);
        stem->label.hide();
    }
    stem->shape.setPen(pen);
    // A rectangle of no width: the pen alone draws it, as a vertical line at d.
    stem->shape.setRect(QRectF(d, 0.0, 0.0, height));
}

DelayAlignmentPlot::DelayAlignmentPlot(QWidget *parent)
    : CurvePlot(parent, tr("t [ms]"), tr("SPL [dB]"))
    , picker(new PlotPicker(canvas()))
{
    setAxisScale(QwtPlot::yLeft, 0.0, TopDb);
    setAxisScale(QwtPlot::xBottom, 0.0, TimeStepMs);
    // The attached items are members of Stem, owned by the map. With auto delete on, the plot
    // would call delete on them itself.
    setAutoDelete(false);
}

// The synchroniser (a child) and the map's stems go before the plot.
DelayAlignmentPlot::~DelayAlignmentPlot()
{
    // Left to the base class, children would be deleted only after this class's members are gone,
    // while the synchronizer was given a share of the map.
    qDeleteAll(findChildren<Qel::Synchronizer *>(QString(), Qt::FindDirectChildrenOnly));
    sources.reset();
}

void DelayAlignmentPlot::init(DelayAlignmentModel *m)
{
    Q_ASSERT(!model);
    model = m;
    sources = std::make_shared<SourcesMap>(this);
    auto *synchronizer = new Qel::Synchronizer(model, this);
    synchronizer->adoptMap(sources);
    connect(model, &QAbstractItemModel::dataChanged, this, &DelayAlignmentPlot::refreshAll);
    refreshAll();
}

void DelayAlignmentPlot::refreshAll()
{
    if (!sources)
        return;
    for (const auto &entry : sources->items())
        sources->updateItem(entry.first, entry.second.get());
    // While the replot is held the stems are brought up to date but not drawn.
    if (!sources->isReplotHeld())
        sources->replot();
}

void DelayAlignmentPlot::setHighlightSrc(const Qel::LoudspeakerSystemObject *source)
{
    // Null clears the highlight, as no stem matches it. All stems are updated, since the one
    // highlighted before has to lose its width and label.
    highlighted = source;
    refreshAll();
}

void DelayAlignmentPlot::updateTimeScale()
{
    double largest = 1.0;
    bool any = false;
    if (model)
        for (int row = 0; row < model->rowCount(); ++row) {
            const Qel::LoudspeakerSystemObject *source = model->lssForRow(row);
            const DelayAlignmentModel::Value delay = model->phpsDelayForSpeaker_ms(source);
            // The same test that hides a stem in updateItem, so a source that is not drawn does
            // not stretch the axis.
            if (!source || !model->sharesSubsystemOfReference(source) || !isNumber(delay))
                continue;
            largest = any ? std::max(largest, std::get<double>(delay)) : std::get<double>(delay);
            any = true;
        }
    // Rounded up to a full step: a largest delay of 230 ms gives ceil(2.3) * 100 = 300, and 200
    // stays 200. Small shifts of a source thus mostly leave the axis as it is.
    setAxisScale(QwtPlot::xBottom, 0.0, any ? std::ceil(largest / TimeStepMs) * TimeStepMs : TimeStepMs);
}

// A source whose stem is hidden still has one, so a result other than null does not mean that it
// is visible.
const DelayAlignmentPlot::Stem *DelayAlignmentPlot::stemFor(const Qel::LoudspeakerSystemObject *source) const
{
    if (!sources)
        return nullptr;
    for (const auto &entry : sources->items())
        if (entry.first == source)
            return entry.second.get();
    return nullptr;
}

QColor DelayAlignmentPlot::fontColor() const
{
    // The colour lives in the picker alone: without one, reading gives an invalid colour and
    // setting does nothing.
    return picker ? picker->trackerTextColor() : QColor();
}

void DelayAlignmentPlot::setFontColor(const QColor &colour)
{
    if (picker)
        picker->setTrackerTextColor(colour);
}

QBrush DelayAlignmentPlot::fontBackground() const
{
    return picker ? picker->trackerBackground() : QBrush();
}

void DelayAlignmentPlot::setFontBackground(const QBrush &brush)
{
    if (picker)
        picker->setTrackerBackground(brush);
}
