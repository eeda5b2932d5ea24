/*
 * Drives the beam-steering dialog. For the chosen system it has an array built in the background,
 * shows that array in the mapping, distribution and directivity views and gives the optimiser a
 * clone. Edits in the form go on to the optimiser and turn an in-sync state into out of sync; the
 * dirty flag tells whether a new optimisation is needed as well. A finished computation enters the
 * shown array only when no rebuild is under way. OK goes through syncToObjPreset, and both OK and
 * Cancel then detach the system.
 */
#include "app/system/beam/beamsteeringdialog.h"

#include "app/logging.h"
#include "app/system/beam/beamsteeringdialog_p.h"
#include "app/system/beam/beamsteeringpresets.h"
#include "app/system/beam/beamsteeringsideview.h"
#include "app/system/beam/bsdareadistributionplot.h"
#include "app/system/beam/directivityplot.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/scenario/beamareaselection.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/simulation/simulation.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

using Quality = Qel::Mom::Quality;


namespace {

QIcon icon(const char *name)
{
    return ZanGui::GlobalStyleParams::instance()->icon(QLatin1String(name), Zan::IconColourScheme(0));
}

std::vector<Zan::LineSegment> toSegments(const std::vector<Qel::Mom::SilentAreaDefinition> &areas)
{
    std::vector<Zan::LineSegment> segments;
    for (const auto &a : areas)
        segments.push_back({a.start, a.end});
    return segments;
}


} // namespace

BeamsteeringDialog::BeamsteeringDialog(Qel::ScenarioDbManager *manager, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>(manager, this))
{
    // Every restart within the 50 ms puts the build off again, so a burst of changes ends in a
    // single build.
    d->rebuildTimer.setSingleShot(true);
    d->rebuildTimer.setInterval(50);
    d->busyTextTimer.setInterval(100);
    d->busy->setExplanation(tr("Building it..."));
    d->progress->setFixedSize(ZanGui::Scaler(this).size(QSize(200, 130)));
    // The form's widgets exist only after this call, so everything that touches them follows it.
    d->ui.setupUi(this);
    d->ui.mapping->init(&d->areas);
    d->ui.areaDistributionPlot->init(&d->audience);
    // The texts are only marked here and translated when added. The enumeration value goes along
    // as item data, which currentDistributionType reads, so the order of the entries carries no
    // meaning.
    const std::pair<const char *, int> distributions[] = {
        {QT_TR_NOOP("Constant"), Qel::Mom::ConstantLevel},
        {QT_TR_NOOP("-1dB per distance doubling"), Qel::Mom::Minus1dBPerDoubling},
        {QT_TR_NOOP("-2dB per distance doubling"), Qel::Mom::Minus2dBPerDoubling},
        {QT_TR_NOOP("-3dB per distance doubling"), Qel::Mom::Minus3dBPerDoubling},
        {QT_TR_NOOP("-4dB per distance doubling"), Qel::Mom::Minus4dBPerDoubling},
        {QT_TR_NOOP("-5dB per distance doubling"), Qel::Mom::Minus5dBPerDoubling},
        {QT_TR_NOOP("-6dB per distance doubling"), Qel::Mom::Minus6dBPerDoubling}};
    for (const auto &item : distributions)
        d->ui.splDistributionBox->addItem(tr(item.first), item.second);
    // Works like the list above, with currentQuality reading the item data. Custom is also the
    // entry that an edit of an advanced setting selects.
    const std::pair<const char *, Quality> qualities[] = {
        {QT_TR_NOOP("Standard: Quick"), Qel::Mom::Quick},
        {QT_TR_NOOP("Standard: Medium (very robust)"), Qel::Mom::Medium},
        {QT_TR_NOOP("Standard: Best (slow)"), Qel::Mom::Best},
        {QT_TR_NOOP("Special: Split Beam"), Qel::Mom::SplitBeam},
        {QT_TR_NOOP("Special: Split Beam (alternative)"), Qel::Mom::SplitBeamAlternative},
        {QT_TR_NOOP("Custom..."), Qel::Mom::Custom}};
    for (const auto &item : qualities)
        d->ui.qualityBox->addItem(tr(item.first), int(item.second));
    d->ui.contrastSlider->setMaximum(4);
    d->ui.stateIndicator->setLedSize(QSize(48, 48));
    d->ui.resetBeamButton->setIcon(icon("recycle32"));
    d->ui.runOptimizerButton->setIcon(icon("wand32"));
    d->ui.advancedButton->setIcon(icon("article32"));
    d->ui.analyserButton->setIcon(icon("bargraph32"));
    d->ui.okButton->setIcon(icon("check32"));
    d->ui.advancedGroup->hide();
    d->ui.areasTable->setModel(&d->areas);
    d->ui.areasTable->setItemDelegate(new ZanGui::FancyTableDelegate(d->ui.areasTable));
    d->ui.areasTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Connected only after the boxes are filled: the first item added to an empty box changes its
    // current index and would call the slots on a half-built form.
    connectForm();
    syncOptimParamsToUI();
    updateStateIndicator();
    syncAlgoStateToUi();
    updateNonEligibleAreasLabel();
}

BeamsteeringDialog::~BeamsteeringDialog()
{
    // Disconnected before the cancel, so that the watcher cannot call onArrayWatcherFinished on a
    // dialog being destroyed.
    d->arrayWatcher.disconnect(this);
    d->arrayWatcher.cancel();
    // Deleting null does nothing, so this also holds when there is no analyser.
    delete d->analyser.data();
}

void BeamsteeringDialog::connectForm()
{
    BeamsteeringDialogForm &ui = d->ui;
    connect(ui.runOptimizerButton, &QPushButton::clicked, this, &BeamsteeringDialog::onRunOptimizerClicked);
    connect(ui.recomputeFirButton, &QPushButton::clicked, this, &BeamsteeringDialog::onRunFirizationClicked);
    connect(ui.resetBeamButton, &QPushButton::clicked, this, &BeamsteeringDialog::onResetBeamClicked);
    connect(ui.applyButton, &QPushButton::clicked, this, &BeamsteeringDialog::syncToObjPreset);
    connect(ui.okButton, &QPushButton::clicked, this, &BeamsteeringDialog::accept);
    connect(ui.cancelButton, &QPushButton::clicked, this, &BeamsteeringDialog::reject);
    connect(ui.advancedButton, &QPushButton::toggled, ui.advancedGroup, &QWidget::setVisible);
    connect(ui.analyserButton, &QPushButton::clicked, this, [this] {
        // Tested at the click and not when connecting, as the analyser may come and go during the
        // dialog's life.
        if (d->analyser)
            d->analyser->show();
    });
    connect(ui.qualityBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &BeamsteeringDialog::onQualityEdited);
    connect(ui.splDistributionBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BeamsteeringDialog::syncAreaSelectionToAlgo);
    connect(ui.contrastSlider, &QSlider::valueChanged, this, &BeamsteeringDialog::onContrastValueChanged);
    connect(ui.tabWidget, &QTabWidget::currentChanged, this, &BeamsteeringDialog::updateDistributionPlotActive);
    connect(d->optimiser, &Qel::BeamsteeringAlgoMom::stateChanged, this, &BeamsteeringDialog::syncAlgoStateToUi);
    connect(d->optimiser, &Qel::BeamsteeringAlgoMom::computationFinished, this, &BeamsteeringDialog::onComputationFinished);
    connect(d->optimiser, &Qel::BeamsteeringAlgoMom::computationCancelled, this,
            &BeamsteeringDialog::onComputationCancelled);
    connect(&d->audience, &AudienceInSightOfSpeakerModel::nAreasOutOfSightChanged, this,
            &BeamsteeringDialog::updateNonEligibleAreasLabel);
    // An edited role and a change of the rows both alter the selection, so each of these signals
    // sends it to the optimiser again.
    connect(&d->areas, &QAbstractItemModel::dataChanged, this, &BeamsteeringDialog::syncAreaSelectionToAlgo);
    connect(&d->areas, &QAbstractItemModel::rowsInserted, this, &BeamsteeringDialog::syncAreaSelectionToAlgo);
    connect(&d->areas, &QAbstractItemModel::rowsRemoved, this, &BeamsteeringDialog::syncAreaSelectionToAlgo);
    connect(&d->areas, &QAbstractItemModel::modelReset, this, &BeamsteeringDialog::syncAreaSelectionToAlgo);
    // clicked, unlike toggled, is not emitted by setChecked, so only the user's own click sends
    // the selection from here.
    for (QCheckBox *mute : {ui.muteCeiling, ui.muteFloor, ui.muteWall})
        connect(mute, &QCheckBox::clicked, this, &BeamsteeringDialog::syncAreaSelectionToAlgo);
    for (QSpinBox *box : {ui.nBeamsSpinBox, ui.orderSpinBox, ui.nFreqNodesSpinBox, ui.populationBox})
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &BeamsteeringDialog::onAdvancedParamChanged);
    for (QDoubleSpinBox *box : {ui.volumeWeightingBox, ui.silenceWeightingBox, ui.sampleSpacingBox,
                                ui.sampleSpacingMRadBox, ui.notBelowFreqBox, ui.inertiaWeightingBox, ui.dEParFBox,
                                ui.dEInitBoundsBox})
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &BeamsteeringDialog::onAdvancedParamChanged);
    // toggled and the valueChanged signals above also fire when code sets a value; the slots check
    // uiSyncGuard for that reason.
    for (QCheckBox *box : {ui.allowGaussBox, ui.relPhaseBox, ui.legacyRefBox, ui.goReducedBox})
        connect(box, &QCheckBox::toggled, this, &BeamsteeringDialog::onAdvancedParamChanged);
    connect(ui.goStrategyBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BeamsteeringDialog::onAdvancedParamChanged);
    connect(ui.freqInterpolationComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &BeamsteeringDialog::onAdvancedFirParamChanged);
    connect(ui.tightenULFBox, &QCheckBox::toggled, this, &BeamsteeringDialog::onAdvancedFirParamChanged);
    connect(&d->arrayWatcher, &QFutureWatcherBase::finished, this, &BeamsteeringDialog::onArrayWatcherFinished);
    connect(&d->rebuildTimer, &QTimer::timeout, this, &BeamsteeringDialog::actuallyUpdateBeamsteeringArray);
    connect(&d->busyTextTimer, &QTimer::timeout, this, &BeamsteeringDialog::updateBusyText);
    connect(d->progress, &ZanGui::ProgressAnimation::cancelRequested, this, &BeamsteeringDialog::onCancelRequested);
}

BeamsteeringDialog::State BeamsteeringDialog::state() const
{
    return d->state;
}

bool BeamsteeringDialog::isDirty() const
{
    return d->dirty;
}

std::shared_ptr<const Qel::BeamsteeringArray> BeamsteeringDialog::array() const
{
    return d->array;
}

const Qel::BeamsteeringAlgoMom *BeamsteeringDialog::optimiser() const
{
    return d->optimiser;
}

void BeamsteeringDialog::showForLoudspeaker(Qel::BeamLoudspeakerSystemObject *system)
{
    setLoudspeaker(system);
    if (isHidden() || isMinimized())
        showNormal();
    raise();
}

void BeamsteeringDialog::setLoudspeaker(Qel::BeamLoudspeakerSystemObject *system)
{
    if (!system) {
        // A build asked for now would be for no system: nothing pending may reach the views.
        d->rebuildTimer.stop();
        d->arrayWatcher.cancel();
    }
    // Choosing the same system again keeps its settings and filters instead of loading them anew.
    if (system == d->loudspeaker.data())
        return;
    // Cut before the new system is stored, or changes of the former one would go on triggering
    // rebuilds here.
    for (const QMetaObject::Connection &c : qAsConst(d->loudspeakerConnections))
        disconnect(c);
    d->loudspeakerConnections.clear();
    d->loudspeaker = system;
    d->audience.setSpeakerObject(system);
    if (!system)
        return;
    loadBeamBlobFromObjPreset();
    syncSimpleParamsToAlgo();
    updateTitle();
    updateBeamsteeringArray();
    syncAreaSelectionToAlgo();
    // Has to follow syncAreaSelectionToAlgo, which marks an in-sync state as out of sync; the
    // state is now taken from the system's own filters.
    syncSpeakerObjStateToUI();
    // Connected last, so that nothing the steps above may change on the system comes back as an
    // outside edit.
    d->loudspeakerConnections = {
        connect(system, &QObject::destroyed, this,
                [this] {
                    // Closing a visible QDialog ends in reject and so in setLoudspeaker(nullptr),
                    // which stops a build still pending.
                    updateOkayButtonState();
                    close();
                }),
        connect(system, &Qel::AbstractPersistentObject::somethingChanged, this, &BeamsteeringDialog::onObjectChanged),
        connect(system, &Qel::RiggableDeviceObject::somethingChangedOnComponent, this, [this] {
            updateBeamsteeringArray();
            syncAreaSelectionToAlgo();
        })};
}

void BeamsteeringDialog::onObjectChanged(const QString &key)
{
    if (key == QLatin1String("name")) {
        updateTitle();
        return;
    }
    // Other keys leave the array as it is, so they cause no rebuild and the filters keep their
    // state.
    if (!Qel::LoudspeakerSystemObject::affectsGeometry(key) && key != Qel::CalcField::NComponentsWoBaseframe
        && key != Qel::CalcField::BaseSetup)
        return;
    markOutOfSync();
    updateBeamsteeringArray();
    syncAreaSelectionToAlgo();
}

void BeamsteeringDialog::updateTitle()
{
    if (d->loudspeaker)
        setWindowTitle(tr("Beamsteering: %1").arg(d->loudspeaker->name()));
}

void BeamsteeringDialog::updateNonEligibleAreasLabel()
{
    const int n = d->audience.nAreasOutOfSight();
    d->ui.extraAreasMsg->setText(tr("%n area(s) outside speaker plane not eligible for beamsteering", "", n));
    d->ui.extraAreasMsg->setVisible(n > 0);
}

void BeamsteeringDialog::updateDistributionPlotActive()
{
    // Active only while its tab is in front; connected to the tab change, this also switches it
    // off when the user leaves.
    d->ui.areaDistributionPlot->setActive(d->ui.tabWidget->currentWidget() == d->ui.tabAreaDistribution);
}

// ---- state ----

void BeamsteeringDialog::setState(State state)
{
    // An unchanged state does not reach the indicator, so the constructor has to call
    // updateStateIndicator itself for the initial one.
    if (state == d->state)
        return;
    d->state = state;
    updateStateIndicator();
    updateOkayButtonState();
}

void BeamsteeringDialog::markOutOfSync()
{
    // Off stays Off, and a running computation stays Computing; for edits made during a run,
    // onComputationFinished looks at the dirty flag instead.
    if (d->state == InSync)
        setState(OutOfSync);
}

void BeamsteeringDialog::updateStateIndicator()
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    ZanGui::LedIndicator *led = d->ui.stateIndicator;
    switch (d->state) {
    case Off:
        led->setBrush(style->meterBackground());
        led->setToolTip(tr("Beam filters turned off"));
        break;
    case Computing:
        led->setBrush(style->linkIndicatorSyncing());
        led->setToolTip(tr("Beam filters are currently computed..."));
        break;
    case InSync:
        led->setBrush(style->linkIndicatorInSync());
        led->setToolTip(tr("Beam filters in sync with MOM Settings"));
        break;
    case OutOfSync:
        led->setBlinkingColor(style->linkIndicatorSyncing(), style->linkIndicatorInSync(), 1000);
        led->setToolTip(tr("Run MOM to sync beam filters to settings"));
        break;
    }
}

void BeamsteeringDialog::updateOkayButtonState()
{
    const Qel::BeamsteeringAlgoMom::State algo = d->optimiser->state();
    // Off can be applied just like InSync, but filters that no longer match the settings cannot.
    // The array must also be built and the optimiser at rest.
    const bool enabled = d->arrayReady && d->loudspeaker && (d->state == Off || d->state == InSync)
                         && (algo == Qel::BeamsteeringAlgoMom::Ready || algo == Qel::BeamsteeringAlgoMom::Optimized);
    d->ui.okButton->setEnabled(enabled);
    d->ui.applyButton->setEnabled(enabled);
}

void BeamsteeringDialog::syncSpeakerObjStateToUI()
{
    if (d->loudspeaker)
        setState(State(dialogStateForFilterState(d->loudspeaker->filterStateEff())));
}

void BeamsteeringDialog::syncAlgoStateToUi()
{
    using Algo = Qel::BeamsteeringAlgoMom;
    const Algo::State algo = d->optimiser->state();
    // The two states in which nothing runs. Recomputing the FIR needs Optimized, since it starts
    // from the result of an optimisation.
    const bool idle = algo == Algo::Ready || algo == Algo::Optimized;
    // The progress is polled every 100 ms by updateBusyText, and only while the optimiser runs.
    if (algo == Algo::Optimizing)
        d->busyTextTimer.start();
    else
        d->busyTextTimer.stop();
    d->ui.runOptimizerButton->setEnabled(idle);
    d->ui.resetBeamButton->setEnabled(idle);
    d->ui.recomputeFirButton->setEnabled(algo == Algo::Optimized);
    d->busy->setBusy(algo == Algo::Firizing);
    d->progress->setBusy(algo == Algo::Optimizing);
    updateOkayButtonState();
}

void BeamsteeringDialog::updateBusyText()
{
    const double p = d->optimiser->progress();
    // With this strategy no figure is shown for the first 30 percent; -1.0 is passed in place of
    // p, along with a text that announces a longer wait.
    if (d->optimiser->params().goStrategy == 1 && p < 0.3) {
        d->progress->setProgress(-1.0);
        d->progress->setExplanation(tr("Devising filter strategy...\n(may take a few minutes)"));
        return;
    }
    d->progress->setProgress(p);
    d->progress->setExplanation(p < 0.3   ? tr("Meditating about beams...")
                                : p < 0.5 ? tr("Turning some knobs...")
                                : p < 0.7 ? tr("Fine-tuning treble...")
                                          : tr("Makin' beam beautiful..."));
}

void BeamsteeringDialog::onCancelRequested()
{
    // Stopped first, or the next tick would replace the text below with a progress message.
    d->busyTextTimer.stop();
    d->progress->setExplanation(tr("STOPPING"));
    d->optimiser->cancel();
}

// ---- the array ----

void BeamsteeringDialog::updateBeamsteeringArray()
{
    // The dialog stays disabled until a build finishes without being cancelled, so no setting can
    // be edited against an array about to be replaced.
    setEnabled(false);
    // A build still running belongs to the former state of the system; onArrayWatcherFinished
    // drops it because it is cancelled.
    d->arrayWatcher.cancel();
    d->rebuildTimer.start();
    // Keeps updateOkayButtonState from enabling the two buttons again before the new array has
    // arrived.
    d->arrayReady = false;
    d->ui.okButton->setEnabled(false);
    d->ui.applyButton->setEnabled(false);
}

void BeamsteeringDialog::actuallyUpdateBeamsteeringArray()
{
    // The system is handed over only now, after the delay, so the build sees the last of several
    // quick changes.
    d->arrayWatcher.setFuture(Qel::Simulation::buildBeamsteeringArray(d->loudspeaker.data(), d->scenario, false));
}

void BeamsteeringDialog::onArrayWatcherFinished()
{
    if (d->arrayWatcher.isCanceled())
        return; // a newer build is pending
    setEnabled(true);
    std::shared_ptr<Qel::BeamsteeringArray> array = d->arrayWatcher.result();
    // Without a result the views keep the array they have, and arrayReady stays false, which
    // leaves OK and Apply disabled.
    if (!array)
        return;
    d->array = array;
    // Done before the array is handed out below, so that the views and the optimiser's clone start
    // from the reset filters.
    if (!array->hasBeamFirs()) {
        qCWarning(lcApp) << "BSA has no beam FIRs, resetting";
        setState(Off);
        array->resetBeamFirs();
    }
    d->ui.mapping->setLoudspeaker(d->loudspeaker.data(), array);
    d->ui.areaDistributionPlot->setLoudspeaker(array);
    d->ui.directivityPlot->setBeamsteeringArray(array);
    // The views share the array itself while the optimiser works on a clone, so a run changes
    // nothing on screen until onComputationFinished takes over its filters.
    d->optimiser->setBeamsteeringArray(array->clone());
    d->arrayReady = true;
    updateOkayButtonState();
}

// ---- settings ----

Quality BeamsteeringDialog::currentQuality() const
{
    return Quality(d->ui.qualityBox->currentData().toInt());
}

int BeamsteeringDialog::currentDistributionType() const
{
    return d->ui.splDistributionBox->currentData().toInt();
}

void BeamsteeringDialog::setQualityUI(Quality quality)
{
    const int index = d->ui.qualityBox->findData(int(quality));
    // A quality missing from the box gives -1 and leaves the choice alone. A real change runs
    // onQualityEdited, which for Custom also checks the advanced button.
    if (index >= 0)
        d->ui.qualityBox->setCurrentIndex(index);
}

void BeamsteeringDialog::setContrastPrioUI(int value)
{
    d->ui.contrastSlider->setValue(value);
}

Qel::Mom::VirtualAreas BeamsteeringDialog::virtualAreas() const
{
    return {d->ui.muteCeiling->isChecked(), d->ui.muteFloor->isChecked(), d->ui.muteWall->isChecked()};
}

bool BeamsteeringDialog::hasSilentAreas() const
{
    const Qel::Mom::VirtualAreas v = virtualAreas();
    // A muted ceiling, floor or wall counts as silence even when no area has that role.
    return !d->areas.silentAreas().isEmpty() || v.muteCeiling || v.muteFloor || v.muteWall;
}

void BeamsteeringDialog::updateContrastPrioIfNeeded()
{
    const ContrastRule rule =
        contrastRule(currentQuality(), hasSilentAreas(), d->contrastSetExplicitly, d->ui.contrastSlider->value());
    // If the rule moves the slider, onContrastValueChanged runs within this call and passes the
    // new contrast on before the next line.
    setContrastPrioUI(rule.value);
    d->ui.contrastSlider->setEnabled(rule.enabled);
    d->contrastSetExplicitly = rule.setExplicitly;
}

void BeamsteeringDialog::syncSimpleParamsToAlgo()
{
    // Custom has no preset to load; the optimiser keeps what the advanced boxes gave it.
    if (currentQuality() == Qel::Mom::Custom)
        return;
    d->optimiser->setOptimizerParams(qualityPresetParams(currentQuality(), d->ui.contrastSlider->value()));
    syncOptimParamsToUI();
}

void BeamsteeringDialog::onQualityEdited()
{
    updateContrastPrioIfNeeded();
    if (currentQuality() == Qel::Mom::Custom) {
        d->ui.advancedButton->setChecked(true);
        // Choosing Custom only opens the advanced settings; parameters are sent once one of them
        // is edited.
        return;
    }
    syncSimpleParamsToAlgo();
    d->dirty = true;
    markOutOfSync();
}

void BeamsteeringDialog::onContrastValueChanged()
{
    syncSimpleParamsToAlgo();
    // Filters computed for another contrast no longer match the settings, even after "Recompute FIR".
    d->dirty = true;
    markOutOfSync();
}

void BeamsteeringDialog::onAdvancedParamChanged()
{
    // While the guard is set, a changed value does not count as an edit; filling the boxes from a
    // preset would otherwise switch the quality to Custom.
    if (d->uiSyncGuard)
        return;
    onAdvancedFirParamChanged();
    d->dirty = true;
}

// The FIR settings apply to the filters of the last optimisation: dirty stays as it is.
void BeamsteeringDialog::onAdvancedFirParamChanged()
{
    if (d->uiSyncGuard)
        return;
    // Custom has to be selected before the parameters are sent: from then on
    // syncSimpleParamsToAlgo returns early and cannot overwrite them with a preset.
    setQualityUI(Qel::Mom::Custom);
    d->optimiser->setOptimizerParams(optimizerParamsUi());
    markOutOfSync();
}

void BeamsteeringDialog::syncAreaSelectionToAlgo()
{
    if (!d->loudspeaker)
        return;
    // Comes before the selection is sent, because the contrast rule depends on whether there are
    // silent areas, and that may just have changed.
    updateContrastPrioIfNeeded();
    const std::vector<Qel::Mom::SilentAreaDefinition> virtualSilence =
        Qel::Mom::setAreaSelectionOnAlgo(*d->loudspeaker, d->areas.soundAreas(), d->areas.silentAreas(), virtualAreas(),
                                         currentDistributionType(), d->optimiser);
    // Shows the silent areas that result from the mute boxes, which have no row in the area table.
    d->ui.mapping->setVirtAreas(toSegments(virtualSilence));
    syncSimpleParamsToAlgo();
    // Another selection calls for a new optimisation; as long as this is set, recomputing the FIR
    // alone ends in OutOfSync.
    d->dirty = true;
    markOutOfSync();
}

// ---- running ----

void BeamsteeringDialog::onRunOptimizerClicked()
{
    d->optimiser->runOptimizer();
    // Cleared at the start and not at the end, so an edit made during the run sets it again and
    // the result is reported as out of sync.
    d->dirty = false;
    setState(Computing);
}

void BeamsteeringDialog::onRunFirizationClicked()
{
    d->optimiser->runFirComputation();
    // The dirty flag is left alone here: if areas were changed since the last optimisation, the
    // state after this run is OutOfSync.
    setState(Computing);
}

void BeamsteeringDialog::refreshViews()
{
    d->ui.mapping->updatePerspective();
    d->ui.mapping->updateSpec();
    d->ui.areaDistributionPlot->refresh();
    d->ui.directivityPlot->update();
}

void BeamsteeringDialog::onResetBeamClicked()
{
    // Acts on the array the views were given, so refreshing them is enough and no rebuild is
    // started.
    if (d->array)
        d->array->resetBeamFirs();
    refreshViews();
    setState(Off);
}

void BeamsteeringDialog::onComputationFinished()
{
    d->busy->setBusy(false);
    // The result fits only the array the run began with. A waiting timer or a running build means
    // that another one is on its way, so the filters are dropped.
    if (!d->rebuildTimer.isActive() && !d->arrayWatcher.isRunning() && d->array) {
        d->array->replaceFilters(d->optimiser->firResult().first);
        // Dirty here means that a setting was edited after the optimisation began, so the new
        // filters are shown but cannot be applied.
        setState(d->dirty ? OutOfSync : InSync);
        refreshViews();
    } else {
        qCDebug(lcApp) << "Throwing away computation result: Array has changed...";
        setState(OutOfSync);
    }
}

void BeamsteeringDialog::onComputationCancelled()
{
    // The state from before the run is not kept, so a cancelled run ends here even if the filters
    // matched when it began.
    setState(OutOfSync);
}

void BeamsteeringDialog::accept()
{
    // If storing fails, the dialog stays open with its system attached. Without a system or an
    // array there is nothing to store and it closes directly.
    if (d->loudspeaker && d->array && !syncToObjPreset())
        return;
    QDialog::accept();
    // Detaching stops a pending build and cuts the system's signals, so a closed dialog no longer
    // reacts to edits.
    setLoudspeaker(nullptr);
}

void BeamsteeringDialog::reject()
{
    QDialog::reject();
    // Closing the window of a visible dialog leads here too, since QDialog treats that as a
    // reject.
    setLoudspeaker(nullptr);
}
