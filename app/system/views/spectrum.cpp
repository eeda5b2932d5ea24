/*
 * Plots the level spectra of the listener objects against the left axis and a FIR filter's gain
 * against the right one, and exports them to files. A synchroniser keeps one ListenerCurve per
 * listener object in the map, and the show and hide events tell the schedule whether the plot can
 * be seen. Curve states decide which export actions are enabled, refreshed through a queued call.
 * Axis limits travel both ways between the axis adjuster and the scenario, with loadingLimits
 * marking those that come from the scenario. The curves have to be released while the plot still
 * exists.
 */
#include "app/system/views/spectrum.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "app/system/kit/mappingprogressindicator.h"
#include "app/system/kit/plotutilities.h"
#include "app/system/views/curveschedule.h"
#include "app/system/views/legendbatch.h"
#include "app/system/views/listenercurve.h"
#include "app/system/views/plotitemrelease.h"
#include "app/system/views/spectrumcontrols.h"
#include "app/system/views/spectrumexports.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/synchronizedmap.h"
#include "qel/scenario/synchronizer.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariofieldkeys.h"
#include "zan/filters/firfilter.h"
#include "zan/measurement/spkwriter.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/eq/eqguiplotpicker.h"
#include "zangui/eq/jceqgui.h"
#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <cmath>

namespace {

constexpr int MaxSpkChannels = 255;
// The quiet time after the last change before the waiting curves compute.
constexpr int UpdateDelayMs = 10;
// While changes keep coming (a drag's steps are adopted some 20 to 200 ms apart on a loaded machine), the
// quiet time that tells the changes rest.
constexpr int RestDelayMs = 300;

// Away from the EQ points the tracker gives the level on both axes; for an EQ point it uses the
// shared EQ text.
class PlotPicker : public ZanGui::EqGuiPlotPicker
{
public:
    explicit PlotPicker(ZanGui::EqGui *gui) : EqGuiPlotPicker(gui) {}

protected:
    QString pointTrackerText(const QPointF &pos) const override
    {
        const QwtPlot *plot = gui();
        const double pixel = std::round(plot->transform(QwtPlot::yLeft, pos.y()));
        // The right axis has the span of the left but is centred on zero, so with limits of 40 and
        // 100 dB a pointer at 85 dB reads about 15 dB relative. Going through the pixel position
        // holds for whatever scales are set; the rounding shifts the value by half a pixel at
        // most.
        const double relative = plot->invTransform(QwtPlot::yRight, pixel);
        const QLocale locale;
        return QStringLiteral("%1 Hz\n%2 dB (abs) | %3 dB (rel)")
            .arg(locale.toString(pos.x(), 'f', 0), locale.toString(pos.y(), 'f', 1), locale.toString(relative, 'f', 1));
    }
    QString eqPointTrackerText(int eqType, double frequencyHz, double gainDb) const override
    {
        return ZanGui::jcEqPointTrackerText(eqType, frequencyHz, gainDb);
    }
};

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

// Makes a ListenerCurve for each listener object and gathers new curves in a batch. The batch
// begins with the first createItem() and ends in refresh() or sliceEnded(), whichever comes first,
// so code that creates items must reach one of the two.
class Spectrum::ListenerMap : public Qel::SynchronizedMap<Qel::ListenerObject, ListenerCurve>
{
public:
    ListenerMap(Spectrum *spectrum, MappingProgressIndicator *progress) : spectrum(spectrum), progress(progress)
    {
        setReplotHeld(true);
    }
    // The curves made in one pass of the synchroniser (every object of a scenario just opened, or a slice
    // of them) enter the legend together when the pass or the slice ends.
    std::unique_ptr<ListenerCurve> createItem(Qel::ListenerObject *object) override
    {
        if (!creating)
            creating = std::make_unique<LegendBatch>();
        std::unique_ptr<QwtPlotCurve> curve;
        {
            // The guard lasts only for the creation; the finished curve is then noted in the
            // batch.
            const LegendBatch::Quiet quiet(spectrum);
            curve.reset(spectrum->createCurve(QPen(Qt::NoPen), QString()));
        }
        LegendBatch::note(curve.get());
        auto updater = std::make_unique<ListenerCurve>(std::move(curve), object, spectrum);
        // Listener positions are left out, so the indicator follows only the other listener
        // objects.
        if (!qobject_cast<Qel::ListenerPosition *>(object))
            progress->addWatcher(updater->futureWatcher());
        return updater;
    }
    void updateItem(Qel::ListenerObject *, ListenerCurve *curve) override { curve->update(); }
    bool clearObjects() override
    {
        return releasePlotItems(spectrum, [this] { return SynchronizedMap::clearObjects(); });
    }
    void refresh(bool force) override
    {
        // Ended before the base class refreshes, so the curves of this pass no longer wait in the
        // batch while it works.
        creating.reset();
        SynchronizedMap::refresh(force);
    }
    // The legend is told of a refill's curves slice by slice: no batch outlives a slice.
    void sliceEnded() override { creating.reset(); }
    // Each curve replots when its result arrives.
    void replot() override {}

private:
    Spectrum *spectrum;
    MappingProgressIndicator *progress;
    std::unique_ptr<LegendBatch> creating;
};

Spectrum::Spectrum(Qel::ScenarioDbManager *manager, Qel::Simulation *simulation, QWidget *parent)
    : EqGui(parent)
    , m_dbManager(manager)
    , m_simulation(simulation)
    , m_schedule(new CurveSchedule(manager, UpdateDelayMs, RestDelayMs, this))
    , m_axisAdjuster(new ZanGui::AxisAdjuster(QwtPlot::yLeft, 0.0, 200.0, 5.0, this))
    , m_controls(new SpectrumControls(canvas()))
    , m_progressIndicator(new MappingProgressIndicator(canvas()))
    , m_picker(new PlotPicker(this))
    , m_legend(new ZanGui::HideableLegend(this, true))
    , m_listenerMap(std::make_shared<ListenerMap>(this, m_progressIndicator))
    , m_exportCsv(new QAction(tr("Export Curves to CSV..."), this))
    , m_exportSpkAreas(new QAction(tr("... Audience Areas"), this))
    , m_exportSpkPositions(new QAction(tr("... Listener Positions"), this))
    , m_exportSpkFir(new QAction(tr("... FIR"), this))
    , m_fileChooser(&ZanGui::getSaveFileName)
{
    // The listener curves and the FIR curve are held by unique pointers. With Qwt's auto delete
    // left on, the plot would also delete whatever is still attached when it goes.
    setAutoDelete(false);
    setTakeCurveOwnership(true);
    const auto firStyle = ZanGui::GlobalStyleParams::eqCurveStyle(m_firCurveColor);
    // Drawn against the gain axis on the right and hidden until setCurrentFirCurve() brings a
    // filter.
    m_firCurve.reset(createCurve(firStyle.first, QStringLiteral("FIR")));
    m_firCurve->setBrush(firStyle.second);
    m_firCurve->setYAxis(QwtPlot::yRight);
    m_firCurve->hide();
    setYAxis(QwtPlot::yRight);
    // Not shown yet: the curves made below wait for the first show.
    m_schedule->setShown(isVisible());

    auto *listeners = new Qel::Synchronizer(manager->part<Qel::ListenerObjectsModel>(), this);
    // From here on the synchroniser can fill the map and so create curves, which is why the
    // schedule has to know before this whether the plot is shown.
    listeners->adoptMap(m_listenerMap);

    if (simulation)
        connect(simulation, &Qel::Simulation::inputSignalChanged, this, &Spectrum::updateBandSpectraEnabled);
    connect(m_controls, &SpectrumControls::bandTypeSelected, this, &Spectrum::setBandType);
    connect(m_legend, &ZanGui::HideableLegend::hoveredItemChanged, this, &Spectrum::swapHighlightCurve);
    connect(m_axisAdjuster, &ZanGui::AxisAdjuster::limitsChanged, this, &Spectrum::setLeftAxisLimits);
    connect(manager, &Qel::ScenarioDbManager::modelsReloaded, this, &Spectrum::updateLeftAxisFromProject);

    enableAxis(QwtPlot::yRight, true);
    // The modelsReloaded signal reports later loads only; the limits of a scenario that is already
    // open are read here.
    updateLeftAxisFromProject();
    updateExportActionState();
    liveModelUpdate = true;

    connect(m_exportCsv, &QAction::triggered, this, &Spectrum::exportCsv);
    addAction(m_exportCsv);
    auto *spk = new QAction(tr("Export Curves to SPK from..."), this);
    auto *menu = new QMenu(this);
    menu->addAction(m_exportSpkAreas);
    menu->addAction(m_exportSpkPositions);
    menu->addAction(m_exportSpkFir);
    spk->setMenu(menu);
    connect(m_exportSpkAreas, &QAction::triggered, this, &Spectrum::exportSpkAreas);
    connect(m_exportSpkPositions, &QAction::triggered, this, &Spectrum::exportSpkPositions);
    connect(m_exportSpkFir, &QAction::triggered, this, &Spectrum::exportSpkFir);
    addAction(spk);

    // Qt builds the context menu from the actions added to this widget, so an action needs
    // addAction() to appear in it.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAxisTitle(QwtPlot::yRight, QwtText(tr("gain [dB]"), QwtText::PlainText));
    updateLeftAxisTitle();
}

// The curve updaters go with the synchroniser's map before the plot; they no longer refresh the actions.
Spectrum::~Spectrum()
{
    // Set first: releasing the curves below may call notifyCurveStateChanged(), which then returns
    // without queuing a refresh.
    destroying = true;
    // The synchroniser was given the map as a shared pointer. Left to the deletion of child
    // objects, it could keep the curves alive beyond this class's own members, so it goes before
    // the map is reset.
    qDeleteAll(findChildren<Qel::Synchronizer *>(QString(), Qt::FindDirectChildrenOnly));
    m_listenerMap.reset();
    m_firFilter.reset();
    m_firCurve.reset();
}

// The pointers are borrowed from the map and die with their entries, so use them at once and do
// not keep them across a reload.
QVector<ListenerCurve *> Spectrum::curves() const
{
    QVector<ListenerCurve *> list;
    for (const auto &entry : m_listenerMap->items())
        list.append(entry.second.get());
    return list;
}

void Spectrum::setFileChooser(FileChooser chooser)
{
    m_fileChooser = std::move(chooser);
}

// Queued: a curve may change state while the map is being cleared (a reload drops every curve), and
// the refresh walks the map.
void Spectrum::notifyCurveStateChanged()
{
    // Changes that come before the event loop runs share one refresh: ten curves finishing in a
    // row post a single call. The flag is cleared before the refresh starts, so a change during it
    // queues another.
    if (destroying || refreshPending)
        return;
    refreshPending = true;
    QMetaObject::invokeMethod(this, [this] {
        refreshPending = false;
        updateExportActionState();
    }, Qt::QueuedConnection);
}

// Together with hideEvent() this keeps the schedule informed after the constructor's first
// isVisible().
void Spectrum::showEvent(QShowEvent *event)
{
    EqGui::showEvent(event);
    m_schedule->setShown(true);
}

void Spectrum::hideEvent(QHideEvent *event)
{
    EqGui::hideEvent(event);
    m_schedule->setShown(false);
}

void Spectrum::setFontColor(const QColor &colour)
{
    m_fontColor = colour;
    if (auto *picker = qobject_cast<ZanGui::StylablePlotPicker *>(m_picker))
        picker->setTrackerTextColor(colour);
    m_legend->setTextPen(QPen(colour));
}

void Spectrum::setFontBackground(const QBrush &brush)
{
    m_fontBackground = brush;
    if (auto *picker = qobject_cast<ZanGui::StylablePlotPicker *>(m_picker))
        picker->setTrackerBackground(brush);
    m_legend->setBackgroundBrush(brush);
}

void Spectrum::setFirCurveColor(const QColor &colour)
{
    // Stored because swapHighlightCurve() derives the full-strength pen from it again, while the
    // curve at rest wears the weakened one.
    m_firCurveColor = colour;
    const auto style = ZanGui::GlobalStyleParams::eqCurveStyle(colour);
    m_firCurve->setPen(ZanGui::GlobalStyleParams::weakenPen(style.first));
    m_firCurve->setBrush(style.second);
}

void Spectrum::updateMainCurveStyle()
{
    EqGui::updateMainCurveStyle();
    // Comes after the base class has restyled the curve; the other way round, its pen would
    // replace the weakened one.
    mainCurve()->setPen(ZanGui::GlobalStyleParams::weakenPen(mainCurve()->pen()));
}

void Spectrum::updateBandSpectraEnabled()
{
    // Band spectra need an active simulation and a scenario with an excitation spectrum; the
    // scenario is tested before it is asked for one.
    const bool possible = m_simulation && m_simulation->isActive() && m_dbManager->scenario()
        && m_dbManager->scenario()->excitationSpectrum();
    m_controls->setBandSpectraEnabled(possible);
    // Without these conditions the band type is emptied whatever the controls show, and
    // updateExportActionState() then keeps the curve exports disabled.
    m_bandType = possible ? m_controls->currentBandType() : std::nullopt;
}

void Spectrum::setBandType(std::optional<Zan::Din::BandType> bandType)
{
    m_bandType = bandType;
    // The band type applies to all listener curves, so each one is updated. The export state is
    // read afterwards, to see the states these updates left behind.
    for (const auto &entry : m_listenerMap->items())
        m_listenerMap->updateItem(entry.first, entry.second.get());
    updateExportActionState();
    updateLeftAxisTitle();
}

void Spectrum::updateLeftAxisTitle()
{
    const std::optional<Zan::Din::BandType> bt = m_controls->currentBandType();
    setAxisTitle(QwtPlot::yLeft, bt ? tr("SPL per %1 [dB]").arg(Zan::Din::bandTypeName(*bt)) : tr("SPL [dB]"));
}

void Spectrum::swapHighlightCurve(QwtPlotItem *current, QwtPlotItem *previous)
{
    // Looks for the owner of a legend item among the listener curves, then tries the main curve
    // and the FIR curve. A null item, as when no entry was hovered before, is ignored.
    const auto style = [this](QwtPlotItem *item, bool strong) {
        if (!item)
            return;
        for (const auto &entry : m_listenerMap->items())
            if (entry.second->belongsToItem(item)) {
                entry.second->setHighlight(strong);
                return;
            }
        if (item == mainCurve()) {
            // Built from the curve's base colour, not from its present pen, which may already be
            // weakened: weakening that one again would fade the curve further with each hover.
            // Only the width is taken over.
            const QPen own(QBrush(mainCurveColor()), mainCurve()->pen().widthF());
            mainCurve()->setPen(strong ? own : ZanGui::GlobalStyleParams::weakenPen(own));
        } else if (item == m_firCurve.get()) {
            const QPen pen = ZanGui::GlobalStyleParams::eqCurveStyle(m_firCurveColor).first;
            m_firCurve->setPen(strong ? pen : ZanGui::GlobalStyleParams::weakenPen(pen));
        }
    };
    style(current, true);
    style(previous, false);
    replot();
}

void Spectrum::setLeftAxisLimits(double lo, double hi)
{
    // Refused limits leave the adjuster, both axes and the scenario as they were.
    if (!Kos::Kep::usableSplLimits(lo, hi)) {
        qCDebug(lcApp) << "Spectrum limits" << lo << hi << "ignored";
        return;
    }
    {
        // The adjuster announces the interval it is given, and its boxes clamp to 0 … 200 dB: limits
        // outside would come back changed and call this again without end.
        const QSignalBlocker blocker(m_axisAdjuster);
        m_axisAdjuster->setInterval(QwtInterval(lo, hi));
    }
    setAxisScale(QwtPlot::yLeft, lo, hi);
    // Same span, centred on zero: 40 to 100 dB on the left gives -30 to 30 dB on the right, so one
    // decibel has the same height on both axes.
    setAxisScale(QwtPlot::yRight, -(hi - lo) / 2.0, (hi - lo) / 2.0);
    // Limits just read from the scenario are not written back to it; otherwise loading would count
    // as a change. Both ends go in one batch, so the pair is stored together.
    if (!loadingLimits && m_dbManager->scenario())
        m_dbManager->scenario()->setBatch(Qel::ScenarioField::SpectrumSplRangeLo, lo, Qel::ScenarioField::SpectrumSplRangeHi,
                                          hi);
    replot();
}

void Spectrum::updateLeftAxisFromProject()
{
    const Qel::Scenario *scenario = m_dbManager->scenario();
    if (!scenario)
        return;
    // Tells setLeftAxisLimits() that the values come from the scenario. It must be cleared again
    // afterwards, or later changes made with the adjuster would no longer be stored.
    loadingLimits = true;
    setLeftAxisLimits(scenario->get(Qel::ScenarioField::SpectrumSplRangeLo),
                      scenario->get(Qel::ScenarioField::SpectrumSplRangeHi));
    loadingLimits = false;
}

void Spectrum::setCurrentFirCurve(std::shared_ptr<const Zan::FirFilter> filter)
{
    // Remembered before the pointer is replaced, to tell below whether a filter has appeared or
    // gone.
    const bool hadFilter = m_firFilter != nullptr;
    m_firFilter = std::move(filter);
    if (m_firFilter) {
        Kos::Kep::setFilterDataOnCurve(m_firCurve.get(), m_firFilter.get(), ZanGui::CurvePlot::DefaultFrequencyVector);
        m_firCurve->show();
        replot();
    } else {
        m_firCurve->hide();
    }
    // Swapping one filter for another leaves the FIR export enabled as it was, so the actions are
    // refreshed only when the presence of a filter changes.
    if (hadFilter != (m_firFilter != nullptr))
        updateExportActionState();
}

void Spectrum::updateExportActionState()
{
    // One pass gathers both facts. A single computing curve blocks the export: with two curves
    // finished and one computing, the actions stay disabled until the third has ended.
    bool anyFinished = false;
    bool anyComputing = false;
    for (const auto &entry : m_listenerMap->items()) {
        anyFinished = anyFinished || entry.second->state() == AbstractSpectrumCurveUpdater::Finished;
        anyComputing = anyComputing || entry.second->state() == AbstractSpectrumCurveUpdater::Computing;
    }
    const bool ok = m_bandType && m_simulation && m_simulation->isActive() && anyFinished && !anyComputing;
    m_exportCsv->setEnabled(ok);
    m_exportSpkPositions->setEnabled(ok);
    // The area export is offered but never enabled.
    m_exportSpkAreas->setEnabled(false);
    // Follows the visibility of the FIR curve, so setCurrentFirCurve() has to show or hide the
    // curve before it calls this.
    m_exportSpkFir->setEnabled(m_firCurve && m_firCurve->isVisible());
}

QString Spectrum::chooseFile(const QString &key, const QString &caption, const QString &proposed, const QString &filter)
{
    // Each key remembers its own folder; before the first successful export under a key, the
    // documents folder is proposed.
    const QString folder = QSettings().value(key, documentsFolder()).toString();
    // The callers take an empty result as a cancelled dialog and stop. They also store the folder
    // themselves, once the file has been written.
    return m_fileChooser(this, caption, QDir(folder).filePath(proposed), filter);
}

void Spectrum::fail(const QString &fileName)
{
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Exporting Spectra"),
                             tr("The file \"%1\" could not be opened for writing.").arg(fileName));
}

namespace {

QVector<ExportCurve> finishedCurves(const QVector<ListenerCurve *> &curves)
{
    // The state is tested again here although the actions demand finished curves: the exports
    // collect their curves after the file dialog has closed, and states may have changed while it
    // was open.
    QVector<ExportCurve> finished;
    for (const ListenerCurve *curve : curves)
        if (curve->state() == AbstractSpectrumCurveUpdater::Finished)
            finished.append({curve->name(), curve->currentData()});
    return exportableCurves(finished);
}

} // namespace

void Spectrum::exportCsv()
{
    const QString fileName = chooseFile(QStringLiteral("csvSpectraPath"), tr("Export Spectra to CSV..."),
                                        QStringLiteral("spectra.csv"), tr("CSV - Comma Separated Values (*.csv)"));
    if (fileName.isEmpty())
        return;
    if (!writeSpectraCsv(fileName, finishedCurves(curves()))) {
        fail(fileName);
        return;
    }
    QSettings().setValue(QStringLiteral("csvSpectraPath"), QFileInfo(fileName).absolutePath());
}

void Spectrum::exportSpkPositions()
{
    exportSpk(tr("Export Position Spectra to SPK..."), QStringLiteral("positions.spk"));
}

void Spectrum::exportSpkAreas()
{
    exportSpk(tr("Export Area Spectra to SPK..."), QStringLiteral("areas.spk"));
}

// A failed write is told and leaves the folder setting alone, as the table export does.
void Spectrum::exportSpk(const QString &caption, const QString &proposed)
{
    const QString fileName = chooseFile(QStringLiteral("spkSpectraPath"), caption, proposed, tr("SPK (*.spk)"));
    if (fileName.isEmpty())
        return;
    // The local name hides the method of the same name, hence the explicit this.
    const QVector<ExportCurve> curves = finishedCurves(this->curves());
    // The format counts its channels in one byte.
    if (curves.size() > MaxSpkChannels) {
        // 255 curves still pass; with 256 the user is told and nothing is written, not even the
        // first 255.
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Exporting Spectra"),
                                 tr("A .spk file holds at most %1 curves; %2 are finished.")
                                     .arg(MaxSpkChannels)
                                     .arg(curves.size()));
        return;
    }
    std::vector<std::vector<std::complex<float>>> channels;
    // The file gets one grid for all its channels, so each curve is brought onto SpectrumSpkGrid.
    // The channels keep the order of the curves.
    for (const ExportCurve &curve : curves)
        channels.push_back(spkChannel(curve.points, SpectrumSpkGrid));
    if (!writeSpk(fileName, SpectrumSpkGrid, channels)) {
        fail(fileName);
        return;
    }
    // The FIR export uses the same key, so both SPK dialogs open in the folder that was last
    // written to.
    QSettings().setValue(QStringLiteral("spkSpectraPath"), QFileInfo(fileName).absolutePath());
}

void Spectrum::exportSpkFir()
{
    // Without a filter there is nothing to write, so not even the dialog is opened.
    if (!m_firFilter)
        return;
    const QString fileName = chooseFile(QStringLiteral("spkSpectraPath"), tr("Export FIR Spectrum to SPK..."),
                                        QStringLiteral("fir.spk"), tr("SPK (*.spk)"));
    if (fileName.isEmpty())
        return;
    // A single channel, written on the filter's own sampling grid and therefore not resampled as
    // the listener curves are.
    if (!writeSpk(fileName, m_firFilter->samplingMetaData(), {m_firFilter->getVector()})) {
        fail(fileName);
        return;
    }
    QSettings().setValue(QStringLiteral("spkSpectraPath"), QFileInfo(fileName).absolutePath());
}
