/*
 * Extends the parametric EQ plot with the filter a device watcher builds for one channel and with
 * the active filters of an extra preset. The display mode decides which of them buildExtraFilter
 * hands to the base for the main curve, and whether a separate total curve shows the main curve
 * plus the watcher's filter. Watcher signals rebuild that filter and its cached levels first, then
 * the curves that draw on them; the base reports each recomputed main curve through
 * onMainCurvesUpdated, which refills the total.
 */
#include "zangui/eq/jceqgui.h"

#include "qel/cuscon/devicewatcher.h"
#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"
#include "zangui/eq/eqguiplotpicker.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/logging.h"
#include "zangui/style/globalstyleparams.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QMenu>
#include <QTableView>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>

namespace ZanGui {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double SmallestNormal = std::numeric_limits<double>::min(); // 2.2250738585072014e-308

// By EQ type; the bells and shelves (4 to 8) carry a gain.
const std::array<const char *, 11> TrackerTexts{
    QT_TRANSLATE_NOOP("QObject", "LP6\n%1 Hz"),          QT_TRANSLATE_NOOP("QObject", "LP12\n%1 Hz"),
    QT_TRANSLATE_NOOP("QObject", "HP6\n%1 Hz"),          QT_TRANSLATE_NOOP("QObject", "HP12\n%1 Hz"),
    QT_TRANSLATE_NOOP("QObject", "Bell\n%1 Hz | %2 dB"), QT_TRANSLATE_NOOP("QObject", "LS6\n%1 Hz | %2 dB"),
    QT_TRANSLATE_NOOP("QObject", "LS12\n%1 Hz | %2 dB"), QT_TRANSLATE_NOOP("QObject", "HS6\n%1 Hz | %2 dB"),
    QT_TRANSLATE_NOOP("QObject", "HS12\n%1 Hz | %2 dB"), QT_TRANSLATE_NOOP("QObject", "AP6\n%1 Hz"),
    QT_TRANSLATE_NOOP("QObject", "AP12\n%1 Hz")};

bool carriesGain(int eqType)
{
    return eqType >= Zan::EqBell && eqType <= Zan::EqHighShelf12;
}

// 10 log10 |H|^2 floored at the smallest normal double; an infinite part makes |H|^2 infinite.
double responseLevelDb(const std::complex<double> &h)
{
    // With one part infinite and the other NaN, std::norm would give NaN, which std::max would let
    // through to the curve.
    const double squared = std::isinf(h.real()) || std::isinf(h.imag()) ? std::numeric_limits<double>::infinity()
                                                                          : std::norm(h);
    // A zero response comes out near -3076.5 dB instead of minus infinity; |H| = 0.5 gives 0.25
    // and so about -6.02 dB.
    return 10.0 * std::log10(std::max(squared, SmallestNormal));
}

class PlotPicker : public EqGuiPlotPicker
{
public:
    explicit PlotPicker(EqGui *gui) : EqGuiPlotPicker(gui) {}

    // The band texts are plain lines: drawn as plain text their line break holds, and a drag lays out no
    // rich-text document per mouse move.
    QwtText trackerTextF(const QPointF &pos) const override
    {
        QwtText text = EqGuiPlotPicker::trackerTextF(pos);
        if (gui()->highlightedMarker())
            text.setText(text.text(), QwtText::PlainText);
        return text;
    }

protected:
    QString pointTrackerText(const QPointF &pos) const override { return jcPointTrackerText(pos); }
    QString eqPointTrackerText(int eqType, double frequencyHz, double gainDb) const override
    {
        return jcEqPointTrackerText(eqType, frequencyHz, gainDb);
    }
};

} // namespace

QString jcPointTrackerText(const QPointF &point)
{
    const QLocale locale;
    return QStringLiteral("%1 Hz | %2 dB").arg(locale.toString(point.x(), 'f', 0), locale.toString(point.y(), 'f', 1));
}

QString jcEqPointTrackerText(int eqType, double frequencyHz, double gainDb)
{
    // A type outside the table takes entry 0, the LP6 text, and so shows no gain.
    const int type = eqType >= 1 && eqType < int(TrackerTexts.size()) ? eqType : 0;
    const QLocale locale;
    QString text = QCoreApplication::translate("QObject", TrackerTexts[type]).arg(locale.toString(frequencyHz, 'f', 0));
    // Only the gain types' texts hold a %2, and QString::arg warns when no place marker is left. A
    // bell at 1000 Hz and 3.5 dB reads "1,000 Hz | 3.5 dB" on its second line in an English
    // locale.
    if (carriesGain(type))
        text = text.arg(locale.toString(gainDb, 'f', 1));
    return text;
}

JcEqGui::JcEqGui(QWidget *parent)
    : EqGui(parent)
    , m_totalCurve(createCurve(GlobalStyleParams::instance()->devCtlCusConCurvePen(), tr("Total")))
{
    new PlotPicker(this); // registers itself with the editor; a child of the canvas
    // The total stays hidden until updateCurveVisibilities finds both the SeparateTotal mode and a
    // filter from the watcher.
    m_totalCurve->setVisible(false);
}

JcEqGui::~JcEqGui() = default;

void JcEqGui::init(QTableView *view, const Zan::TIAddr &channel)
{
    Q_ASSERT(view);
    m_view = view;
    m_channel = channel;
    view->installEventFilter(this);
    // Item views emit entered() with no button pressed only while mouse tracking is on.
    view->setAttribute(Qt::WA_MouseTracking);
    view->viewport()->setAttribute(Qt::WA_MouseTracking);
    // The table shows one band per column.
    connect(view, &QAbstractItemView::entered, this, [this](const QModelIndex &index) { setHighlightEq(index.column()); });
}

void JcEqGui::setCusConWatcher(const Qel::Cus::DeviceWatcher *watcher)
{
    // Dropping the old connections first also keeps a watcher that is set twice from calling the
    // slots twice per signal.
    if (m_watcher)
        m_watcher->disconnect(this);
    m_watcher = watcher;
    if (watcher) {
        connect(watcher, &Qel::Cus::DeviceWatcher::cusConValuesChanged, this, &JcEqGui::onCusConValuesChanged);
        // A controller installed or erased changes the bands as much as a value does.
        connect(watcher, &Qel::Cus::DeviceWatcher::cusConDefinitionsChanged, this, &JcEqGui::onCusConDefinitionsChanged);
    }
    // With a null watcher this clears the filter and its levels and hides the total curve.
    updateCusConFilter();
    updatePlusCusConCurve();
}

void JcEqGui::onCusConValuesChanged(const Zan::CusConValueAddress &address)
{
    if (m_watcher && m_watcher->doesAddrRelateToEqOnChannel(address, m_channel))
        onCusConDefinitionsChanged();
}

void JcEqGui::onCusConDefinitionsChanged()
{
    // The filter and its levels come first, since both branches below end up reading them for the
    // total.
    updateCusConFilter();
    // Where the main curve holds the controllers' bands it is recomputed too (which also fills "Total").
    if (mainCurveHoldsCusConEqs())
        updateMainCurves();
    else
        updatePlusCusConCurveAndReplot();
}

void JcEqGui::setExtraFilterPreset(const Zan::DPreset *preset)
{
    if (m_extraFilterPreset)
        m_extraFilterPreset->disconnect(this);
    m_extraFilterPreset = preset;
    if (!preset)
        return;
    connect(preset, &Zan::DPreset::valueChanged, this, &JcEqGui::onExtraPresetValueChanged);
    // A preset replaced as a whole changes its filters without a value signal.
    connect(preset, &Zan::DPreset::presetChanged, this, &JcEqGui::updateMainCurves);
}

void JcEqGui::onExtraPresetValueChanged(const Zan::TIAddr &address)
{
    // Recomputing the curves is kept for addresses below this channel that contain a filter tag;
    // without a channel no change counts.
    if (!m_channel.isEmpty() && address.isDescendantOf(m_channel) && address.contains(Zan::FilterTag))
        updateMainCurves();
}

void JcEqGui::setDisplayMode(DisplayMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // This also sets whether the model's bands are bypassed, so it precedes the recomputation of
    // the main curve, which depends on it.
    updateCurveVisibilities();
    updatePlusCusConCurve();
    updateMainCurves();
    replot();
}

void JcEqGui::updateCurveVisibilities()
{
    switch (m_mode) {
    case SeparateTotal:
        m_totalCurve->setVisible(m_cusConFilter != nullptr);
        setBypassModelEqs(false);
        break;
    case Local:
    case Total:
        m_totalCurve->setVisible(false);
        setBypassModelEqs(false);
        break;
    case External:
        m_totalCurve->setVisible(false);
        // The main curve then shows the watcher's filter alone, as buildExtraFilter supplies it in
        // this mode.
        setBypassModelEqs(true);
        break;
    }
}

void JcEqGui::updateCusConFilter()
{
    // m_cusConDb is either empty or holds one level per default frequency, and it is filled
    // whenever the filter exists. updatePlusCusConCurve indexes it on the strength of that.
    m_cusConFilter = m_watcher ? m_watcher->buildCusConFilterForChannel(m_channel) : nullptr;
    m_cusConDb.clear();
    if (m_cusConFilter) {
        const QVector<double> &freqs = CurvePlot::DefaultFrequencyVector;
        m_cusConDb.resize(freqs.size());
        // The grid is in hertz and valueAt is given angular frequency: 1000 Hz is passed as about
        // 6283.19 rad/s.
        for (int k = 0; k < freqs.size(); ++k)
            m_cusConDb[k] = responseLevelDb(m_cusConFilter->valueAt(TwoPi * freqs[k]));
    }
    // Whether the total may show depends on the filter's existence, so this follows each rebuild.
    updateCurveVisibilities();
}

std::unique_ptr<Zan::Filter> JcEqGui::buildExtraFilter()
{
    switch (m_mode) {
    case External:
    case Total:
        if (!m_watcher)
            return nullptr;
        // A new filter is built because the caller takes ownership, while m_cusConFilter stays
        // here for the total curve.
        return m_watcher->buildCusConFilterForChannel(m_channel);
    case Local:
        return nullptr;
    case SeparateTotal:
        return buildExtraPresetFilter();
    }
    return nullptr;
}

std::unique_ptr<Zan::Filter> JcEqGui::buildExtraPresetFilter() const
{
    // Null means there is no preset, no channel or no such channel in the preset. A channel
    // without active filters gives an empty chain instead.
    if (!m_extraFilterPreset || m_channel.isEmpty())
        return nullptr;
    const Zan::TreeItem *channel = Zan::TreeItemAddressHelper::itemOrNull(m_extraFilterPreset, m_channel);
    if (!channel)
        return nullptr;
    const double sampleRateHz = Zan::readSamplerate(m_extraFilterPreset);
    auto filter = std::make_unique<Zan::SerialFilter>(Zan::SamplingMetaData(sampleRateHz, Zan::StandardGridBins));
    for (const Zan::TreeItem *item : channel->childrenByXmlTag(Zan::FilterTag)) {
        if (!item->childData(Zan::ActiveTag, 0).toBool())
            continue;
        // Drawn inside paint and slot paths: a filter the preset cannot build is left out, not thrown.
        try {
            if (std::unique_ptr<Zan::Filter> stage = Zan::buildFilterFromItem(item, sampleRateHz))
                filter->addFilter(std::shared_ptr<const Zan::Filter>(std::move(stage)));
        } catch (const Zan::Exception &error) {
            qCWarning(lcWidgets).noquote() << "Filter left out of the EQ plot:" << error.message();
        }
    }
    return filter;
}

void JcEqGui::onMainCurvesUpdated()
{
    updatePlusCusConCurve();
}

void JcEqGui::updatePlusCusConCurve()
{
    const QVector<double> &freqs = CurvePlot::DefaultFrequencyVector;
    QVector<double> y(freqs.size(), 0.0);
    // The sum starts from the main curve in SeparateTotal and from 0 dB otherwise. The loop below
    // needs mainCurveDb to hold one level per default frequency.
    if (m_mode == SeparateTotal && m_cusConFilter)
        y = mainCurveDb();
    if ((m_mode == SeparateTotal || m_mode == External) && m_cusConFilter) {
        // Adding decibels multiplies the responses: 3.0 dB on the main curve and -1.5 dB from the
        // watcher's filter draw 1.5 dB.
        for (int k = 0; k < freqs.size(); ++k)
            y[k] += m_cusConDb[k];
    }
    // The curve is hidden in this case, so its former samples can stay.
    if (m_mode == SeparateTotal && !m_cusConFilter)
        return;
    QVector<QPointF> samples(freqs.size());
    for (int k = 0; k < freqs.size(); ++k)
        samples[k] = QPointF(freqs[k], y[k]);
    m_totalCurve->setSamples(samples);
}

void JcEqGui::updatePlusCusConCurveAndReplot()
{
    updatePlusCusConCurve();
    replot();
}

bool JcEqGui::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the table enters no other cell, so the last column's highlight is cleared here; -1
    // stands for no band. The event still goes on to the base.
    if (watched == m_view && event->type() == QEvent::Leave)
        setHighlightEq(-1);
    return EqGui::eventFilter(watched, event);
}

void JcEqGui::contextMenuEvent(QContextMenuEvent *event)
{
    // Brings the shared actions up to date before the menu lists them. The menu does not own them,
    // so they outlive it.
    updateActions();
    QMenu menu;
    menu.addActions(eqActions());
    if (!eqActions().isEmpty() && !actions().isEmpty())
        menu.addSeparator();
    menu.addActions(actions());
    menu.exec(event->globalPos());
}

QColor JcEqGui::fontColor() const
{
    // The picker alone keeps the tracker's text colour and background. These four accessors
    // forward to it without a null test and rely on the constructor having made it.
    return picker()->trackerTextColor();
}

void JcEqGui::setFontColor(const QColor &colour)
{
    picker()->setTrackerTextColor(colour);
}

QBrush JcEqGui::fontBackground() const
{
    return picker()->trackerBackground();
}

void JcEqGui::setFontBackground(const QBrush &brush)
{
    picker()->setTrackerBackground(brush);
}

} // namespace ZanGui
