/*
 * Shows how an EQ would change a subsystem's response and, on accept, writes it to the target
 * picked in the selector. IIR EQs live in a scratch preset that the table, the plot and the
 * writing share; FIRs live in a set keyed by length. The selector's choice decides which pages
 * show, which channels count and which candidate filter is drawn. A search runs asynchronously,
 * and its flag together with the one for a pending model curve decides whether the page is usable.
 * The page has no subject until setAutoEq is given one, and most updates do nothing without it.
 */
#include "app/system/autoeq/applyautoeqwidget.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "app/system/autoeq/applyautoeqchannelmodels.h"
#include "app/system/autoeq/applyautoeqcurves.h"
#include "app/system/autoeq/applyautoeqmessages.h"
#include "app/system/autoeq/applyautoeqplot.h"
#include "app/system/autoeq/applyautoeqwrite.h"
#include "app/system/kit/dspchanneloverviewmodel.h"
#include "app/system/kit/plotutilities.h"
#include "app/system/kit/syncstatedelegate.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/errors.h"
#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/autoeq/iirautoeq.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/targetresponse.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zan/response/serialfilter.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/plot/curveplot.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

#include <qwt_plot_curve.h>

#include <algorithm>

namespace {

// The virtual-matrix preset type: its input holds up to 20 EQs, the working copy of the IIR EQ.
constexpr Zan::PresetTypeId ScratchPresetType = 6502;
constexpr int MaxEqs = 20;
// The search draws from a fixed seed: the same curve gives the same EQs.
constexpr std::uint32_t SearchSeed = 1;
const Zan::TIAddr ScratchInput{Zan::DeviceTag, Zan::InputTag, 0};

// The values are page indices of the two stacks, so they must follow the order in which buildForm
// adds the pages.
enum AssociatedPage { VirtualMatrixPage, AssociatedDspsPage, CustomChannelsPage };
enum EqPage { IirPage, FirPage };
struct ChoicePages { AssociatedPage selector; EqPage eq; };
// Indexed by the selector's current index, so the rows must follow the order of its entries: index
// 2, "Connected DSPs (IIR)", shows the associated DSPs page beside the IIR page.
constexpr ChoicePages Pages[] = {
    {VirtualMatrixPage, IirPage}, {AssociatedDspsPage, FirPage}, {AssociatedDspsPage, IirPage}, {CustomChannelsPage, IirPage}};

// Returns the widget with its own type, so creating, naming and assigning fit in one expression
// without a cast.
template <class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *wrappedLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

const QSize ApplyAutoEqWidget::SyncStateLedSize(18, 18);

ApplyAutoEqWidget::ApplyAutoEqWidget(Qel::ScenarioDbManager *manager,
                                     const Qel::SystemConnectedDevicesModel *connectedDevices, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    // Both are dereferenced below without a further check, and the assertion is not there in
    // release builds: the caller must pass a manager that has a device config repository.
    Q_ASSERT(manager && manager->deviceConfigRepo());
    buildForm();
    m_busy = new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), this);
    // Table and plot edit this preset through one model, so a change in either shows in both.
    // Nothing of it reaches a device or the virtual matrix before accept.
    m_scratch = manager->deviceConfigRepo()->createEmptyPreset(ScratchPresetType, this);
    m_eqModel = new ZanGui::DynamicEqTableModel(this);
    m_eqModel->setAddress(m_scratch, ScratchInput);
    m_overview = new DspChannelOverviewModel(manager, connectedDevices, this);
    m_filter = new ChannelFilterModel(m_overview, this);

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &ApplyAutoEqWidget::acceptRequested);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &ApplyAutoEqWidget::rejectRequested);
    if (const ZanGui::GlobalStyleParams *params = ZanGui::GlobalStyleParams::instance())
        m_recomputeButton->setIcon(params->icon(QStringLiteral("exchange32"), Zan::IconColourScheme::Button));
    updateOkayButtonState();

    Kos::Kep::prepareTableView(m_eqTable);
    m_eqTable->setItemDelegate(new ZanGui::StyledEqTableDelegate(m_eqTable));
    m_eqTable->setModel(m_eqModel);
    m_eqTable->setRelColumnWidths(m_relColumnWidths);
    m_eqTable->setColumnHidden(5, true);
    m_plot->setEqModel(m_eqModel);

    const auto modelStyle = ZanGui::GlobalStyleParams::eqCurveStyle(m_modelColour);
    m_modelCurve = m_plot->createHighlightableCurve(modelStyle.first, tr("Model Curve"), ApplyAutoEqPlot::GainAxis);
    m_modelCurve->setBrush(modelStyle.second);
    const auto firStyle = ZanGui::GlobalStyleParams::eqCurveStyle(m_firColour);
    m_firCurve = m_plot->createHighlightableCurve(firStyle.first, tr("FIR"), ApplyAutoEqPlot::GainAxis);
    m_firCurve->setBrush(firStyle.second);
    m_targetCurve = m_plot->createHighlightableCurve(QPen(m_targetColour), tr("Target Response"),
                                                     ApplyAutoEqPlot::RelativeSplAxis);
    m_resultCurve = m_plot->createHighlightableCurve(QPen(m_resultColour), tr("Result"), ApplyAutoEqPlot::RelativeSplAxis);

    // The rows' widgets are made as the rows come, so a picture taken once their texts are whole finds them.
    m_associatedRows = new SyncStateDelegate(m_associatedChannelsView, SyncStateLedSize);
    (new SyncStateDelegate(m_channelOverview, SyncStateLedSize))->setModel(m_filter);

    // These connections come after the curves and models are made because their slots use them.
    // The selector already took its first entry in buildForm, when no slot was listening yet.
    connect(m_recomputeButton, &QPushButton::clicked, this, &ApplyAutoEqWidget::recompute);
    connect(m_applyToSelector, qOverload<int>(&QComboBox::currentIndexChanged), this, &ApplyAutoEqWidget::onChoiceChanged);
    // A view gets a new selection model when its model is set, so this has to follow the
    // delegate's setModel above.
    connect(m_channelOverview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ApplyAutoEqWidget::updateNEqs);
    connect(m_eqModel, &ZanGui::EqTableModel::eqEffectivelyChanged, this, &ApplyAutoEqWidget::updateResultCurve);
    // Brings the pages and curves in line with the selector's first entry, whose change signal
    // nobody received.
    updateStackedWidgets();
}

ApplyAutoEqWidget::~ApplyAutoEqWidget() = default;

// Creates and arranges the widgets without connecting signals or attaching models. The constructor
// runs it first, as everything after it reaches for these members.
void ApplyAutoEqWidget::buildForm()
{
    setObjectName(QStringLiteral("ApplyAutoEqWidget"));
    resize(656, 530);
    setWindowTitle(tr("Apply Auto EQ as IIR..."));
    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    m_plot = named(new ApplyAutoEqPlot(this), "plot");
    m_plot->setMinimumHeight(200);
    grid->addWidget(m_plot, 0, 0, 1, 2);

    m_applyGroup = named(new QGroupBox(tr("Apply to..."), this), "applyGroup");
    auto *applyLayout = new QVBoxLayout(m_applyGroup);
    m_applyToSelector = named(new QComboBox(m_applyGroup), "applyToSelector");
    // Inserting or moving an entry here shifts the indices that Pages and the choice comparisons
    // rely on.
    m_applyToSelector->addItems({tr("Virtual Matrix"), tr("Input FIRs"), tr("Connected DSPs (IIR)"),
                                 tr("Selected Channels (IIR):")});
    m_applyStack = named(new QStackedWidget(m_applyGroup), "applyStack");
    auto *vmPage = named(new QWidget(m_applyStack), "virtualMatrixPage");
    (new QVBoxLayout(vmPage))->addWidget(wrappedLabel(
        "label", tr("<h2>Auto EQ will be applied to Virtual Matrix only and have no effect on connected devices</h2>"), vmPage));
    auto *associatedPage = named(new QWidget(m_applyStack), "associatedDspsPage");
    auto *associatedLayout = new QVBoxLayout(associatedPage);
    m_associatedChannelsView = named(new QListView(associatedPage), "associatedChannelsView");
    m_associatedChannelsView->setSelectionMode(QAbstractItemView::NoSelection);
    m_associatedChannelsLabel = wrappedLabel(
        "associatedChannelsLabel", tr("Not all of the asscociated speakers are conntected to a DSP device."), associatedPage);
    // Constant here, since this label is hidden when there is no problem speaker; the label of the
    // custom page stays visible and has the property switched as its text changes.
    m_associatedChannelsLabel->setProperty("isAlert", true);
    associatedLayout->addWidget(m_associatedChannelsView);
    associatedLayout->addWidget(m_associatedChannelsLabel);
    auto *customPage = named(new QWidget(m_applyStack), "customChannelsPage");
    auto *customLayout = new QVBoxLayout(customPage);
    m_channelOverview = named(new QListView(customPage), "channelOverview");
    m_channelOverview->setSelectionMode(QAbstractItemView::MultiSelection);
    m_channelSelectionLabel = wrappedLabel("channelSelectionLabel",
                                           tr("All selected channels offer at least X parametric EQs."), customPage);
    customLayout->addWidget(m_channelOverview);
    customLayout->addWidget(m_channelSelectionLabel);
    m_applyStack->addWidget(vmPage);
    m_applyStack->addWidget(associatedPage);
    m_applyStack->addWidget(customPage);
    applyLayout->addWidget(m_applyToSelector);
    applyLayout->addWidget(m_applyStack);
    grid->addWidget(m_applyGroup, 1, 0);

    m_iirFirStack = named(new QStackedWidget(this), "iirFirStack");
    m_iirFirStack->setMinimumWidth(50);
    auto *iirPage = named(new QWidget(m_iirFirStack), "iirPage");
    auto *iirPageLayout = new QVBoxLayout(iirPage);
    iirPageLayout->setContentsMargins(0, 0, 0, 0);
    m_iirGroup = named(new QGroupBox(tr("IIR Auto EQ"), iirPage), "iirGroup");
    auto *iirLayout = new QVBoxLayout(m_iirGroup);
    auto *form = new QFormLayout;
    m_nBiquadsSpinBox = named(new QSpinBox(m_iirGroup), "nBiquadsSpinBox");
    // Only the starting range: updateNEqs replaces the maximum by what the current channels offer.
    m_nBiquadsSpinBox->setRange(1, MaxEqs);
    m_nBiquadsSpinBox->setValue(5);
    form->addRow(named(new QLabel(tr("Number of EQs"), m_iirGroup), "numberOfBiquadsLabel"), m_nBiquadsSpinBox);
    m_recomputeButton = named(new QPushButton(tr("Recompute"), m_iirGroup), "recomputeButton");
    m_eqTable = named(new ZanGui::FixedRelativeColumnSizeTableView(m_iirGroup), "eqTable");
    m_eqTable->setProperty("hasHeader", true);
    iirLayout->addLayout(form);
    iirLayout->addWidget(m_recomputeButton);
    iirLayout->addWidget(m_eqTable);
    iirPageLayout->addWidget(m_iirGroup);
    auto *firPage = named(new QWidget(m_iirFirStack), "firPage");
    auto *firPageLayout = new QVBoxLayout(firPage);
    firPageLayout->setContentsMargins(0, 0, 0, 0);
    auto *firGroup = named(new QGroupBox(tr("FIR Auto EQ"), firPage), "firGroup");
    (new QVBoxLayout(firGroup))
        ->addWidget(wrappedLabel("label_2", tr("FIR Auto EQ is computed with minimal phase (minimum latency)."), firGroup));
    firPageLayout->addWidget(firGroup);
    m_iirFirStack->addWidget(iirPage);
    m_iirFirStack->addWidget(firPage);
    grid->addWidget(m_iirFirStack, 1, 1);

    m_buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttonBox");
    grid->addWidget(m_buttonBox, 2, 0, 1, 2);
}

// Switches the page to another subject, or to none with null. The curves are brought up to date
// first, then the channel list is built anew, and last the selector is set to the best target that
// reaches all speakers.
void ApplyAutoEqWidget::setAutoEq(Qel::AutoEqObject *autoEq)
{
    // Reloaded before the new channel model is built on top of it, so that model filters current
    // rows.
    m_overview->reload();
    // Without this the previous subject would go on triggering updates of a page that now shows
    // another one.
    for (const QMetaObject::Connection &c : qAsConst(m_autoEqConnections))
        disconnect(c);
    m_autoEqConnections.clear();
    m_autoEq = autoEq;
    if (!m_autoEq) {
        if (m_associated)
            m_associated->deleteLater();
        m_associated = nullptr;
        m_associatedRows->setModel(nullptr);
        return;
    }
    if (autoEq->isModelCurveValid()) {
        m_waitingForModelCurve = false;
        Kos::Kep::setModelDataOnCurve(m_modelCurve, autoEq->autoEqCurves());
        if (currentApplyToChoice() == InputFirs)
            recomputeFirs();
        m_plot->replot();
    } else {
        // The curve will arrive later through onAutoEqChanged; until then the page stays disabled.
        m_waitingForModelCurve = true;
    }
    updateBusyState();
    updateTargetCurve();
    updateResultCurve();
    m_autoEqConnections << connect(autoEq, &Qel::AutoEqObject::modelCurveComputationStarted, this,
                                   &ApplyAutoEqWidget::waitForModelCurve)
                        << connect(autoEq, &Qel::AutoEqObject::somethingChanged, this, &ApplyAutoEqWidget::onAutoEqChanged);

    auto *associated = new ChannelAssociatedModel(m_overview, m_manager->deviceConfigRepo(), autoEq, this);
    // deleteLater keeps the old model alive until the event loop runs again, so the rows' delegate
    // still refers to a living object until it gets the new model below.
    if (m_associated)
        m_associated->deleteLater();
    m_associated = associated;
    m_associatedRows->setModel(associated);

    // Tries the targets in order of preference. Input FIRs stay if no speaker is a problem.
    // Otherwise the list is rebuilt for IIR: if, say, one amplifier merely lacks an input FIR, the
    // problem set becomes empty and Connected DSPs is chosen. If a speaker remains a problem even
    // then, the virtual matrix is left.
    int choice = InputFirs;
    if (!associated->problemSpeakers().isEmpty()) {
        associated->setFir(false);
        associated->updateChannels();
        choice = associated->problemSpeakers().isEmpty() ? ConnectedDsps : VirtualMatrix;
    }
    // The combo box signals only a changed index. When the choice stays the same, the new channel
    // model would not learn the FIR mode and the FIRs would not be designed for its channels,
    // hence the direct call.
    if (m_applyToSelector->currentIndex() != choice)
        m_applyToSelector->setCurrentIndex(choice);
    else
        updateStackedWidgets();
    updateNEqs();
}

// A ModelCurve key ends the wait that the computation's start began. The two tests are
// independent, so one key may refresh both the model and the target curve.
void ApplyAutoEqWidget::onAutoEqChanged(const QString &key)
{
    if (key == Qel::CalcField::ModelCurve) {
        updateModelCurve();
        updateResultCurve();
    }
    if (Qel::AutoEqObject::affectsTargetResponse(key))
        updateTargetCurve();
}

// The order matters: updateStackedWidgets refreshes the associated channels, which updateNEqs then
// counts over and the preselection at the end compares with. That preselection changes the
// selection and so runs updateNEqs again by signal.
void ApplyAutoEqWidget::onChoiceChanged(int index)
{
    updateStackedWidgets();
    updateNEqs();
    updateResultCurve();
    if (index == SelectedChannels)
        selectAssociatedChannelsInCustom();
}

int ApplyAutoEqWidget::currentApplyToChoice() const
{
    return m_applyToSelector->currentIndex();
}

void ApplyAutoEqWidget::updateStackedWidgets()
{
    const int choice = currentApplyToChoice();
    // A combo box without a current entry gives -1; both stacks then keep their pages.
    const bool inRange = choice >= 0 && choice < int(std::size(Pages));
    const bool fir = choice == InputFirs;
    if (inRange) {
        m_applyStack->setCurrentIndex(Pages[choice].selector);
        m_iirFirStack->setCurrentIndex(Pages[choice].eq);
    }
    // Done for every choice, not just the two that show this list, because the preselection of the
    // custom page reads it too. It also has to come before recomputeFirs, which takes its lengths
    // from these channels.
    if (m_associated) {
        m_associated->setFir(fir);
        m_associated->updateChannels();
    }
    m_plot->setEqGuiVisible(!fir);
    m_firCurve->setVisible(fir);
    if (fir)
        recomputeFirs();
    m_plot->replot();
}

// The one place that translates the choice into channels; counting EQs, designing FIRs and accept
// all go through it. The virtual matrix has no channels and gives an empty list.
QVector<ApplyAutoEqWidget::Channel> ApplyAutoEqWidget::currentChannels() const
{
    switch (currentApplyToChoice()) {
    case InputFirs:
    case ConnectedDsps:
        return m_associated ? m_associated->channels() : QVector<Channel>();
    case SelectedChannels: {
        QVector<Channel> channels;
        QModelIndexList rows = m_channelOverview->selectionModel()->selectedRows();
        // The selection model gives rows in the order of its ranges, not in the order of the view;
        // sorting makes the result independent of how the user clicked.
        std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        for (const QModelIndex &index : qAsConst(rows)) {
            // The view's rows are those of the filter, while the overview is asked by its own
            // rows. Skipping the mapping would pick other channels as soon as an output row is
            // filtered out.
            const int source = m_filter->mapToSource(index).row();
            channels.append({m_overview->deviceForRow(source), m_overview->addrForRow(source)});
        }
        return channels;
    }
    default: return {};
    }
}

// Finds how many EQs all current channels can hold, which is the smallest count among them.
// Channels with 16 and 10 give 10, a channel without a device or preset gives 0, and no channels
// at all leave MaxEqs.
void ApplyAutoEqWidget::updateNEqs()
{
    if (!m_autoEq)
        return;
    int maximum = MaxEqs;
    for (const Channel &channel : currentChannels()) {
        const Zan::DPreset *preset = channel.first ? channel.first->preset() : nullptr;
        maximum = std::min(maximum, preset ? preset->nChildren(channel.second, Zan::EqTag) : 0);
    }
    // The spin box pulls its value down with the maximum: 5 becomes 3 when a channel offers 3. A
    // later, higher maximum does not bring the 5 back.
    m_nBiquadsSpinBox->setMaximum(maximum);
    updateChannelSelectionLabel();
}

void ApplyAutoEqWidget::updateChannelSelectionLabel()
{
    const int choice = currentApplyToChoice();
    if (choice == InputFirs || choice == ConnectedDsps) {
        QStringList names;
        // The set has no fixed order; the text function sorts the names, so the message does not
        // change from one run to the next.
        if (m_associated)
            for (const Qel::LoudspeakerSystemObject *speaker : m_associated->problemSpeakers())
                names << speaker->name();
        m_associatedChannelsLabel->setVisible(!names.isEmpty());
        m_associatedChannelsLabel->setText(applyAutoEqProblemSpeakersText(names, choice == InputFirs));
    } else if (choice == SelectedChannels) {
        bool alert = false;
        const int selected = m_channelOverview->selectionModel()->selectedRows().size();
        // The spin box maximum serves as the number of EQs offered, so updateNEqs must have set it
        // before. With a maximum of 10 and 12 rows in the EQ table, the alert comes on.
        m_channelSelectionLabel->setText(applyAutoEqChannelSelectionText(selected, m_nBiquadsSpinBox->maximum(),
                                                                         m_eqModel->rowCount(), &alert));
        ZanGui::setStyleProperty(m_channelSelectionLabel, "isAlert", alert);
    }
}

// Makes the custom selection equal to the associated channels. Rows outside that list are
// deselected, so picks the user made earlier are replaced when the choice is entered again.
void ApplyAutoEqWidget::selectAssociatedChannelsInCustom()
{
    QItemSelectionModel *selection = m_channelOverview->selectionModel();
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const int source = m_filter->mapToSource(m_filter->index(row, 0)).row();
        // Null for a device that is not an amplifier, whose row is then deselected.
        const Qel::DeviceObject *amplifier = qobject_cast<Qel::AmplifierObject *>(m_overview->deviceForRow(source));
        const bool associated =
            amplifier && m_associated && m_associated->containsChannel(amplifier, m_overview->addrForRow(source));
        selection->select(m_filter->index(row, 0), (associated ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                                       | QItemSelectionModel::Rows);
    }
}

// Covers the busy state but not the OK button: callers that clear the flag run
// updateOkayButtonState themselves afterwards.
void ApplyAutoEqWidget::setComputing(bool computing)
{
    m_computing = computing;
    updateBusyState();
}

// Starts the search for the model curve and returns at once; the finished handler writes the EQs
// into the scratch preset. Every way out after the flag is set has to clear it again, or the page
// stays disabled.
void ApplyAutoEqWidget::recompute()
{
    if (!m_autoEq)
        return;
    setComputing(true);
    const int n = m_nBiquadsSpinBox->value();
    const Qel::Kep::AutoEqCurves &curves = m_autoEq->autoEqCurves();
    const std::vector<double> model(curves.modelCurve.cbegin(), curves.modelCurve.cend());

    // A failed or short search keeps the EQs: the user hears of it once and may try again.
    const auto fail = [this](const QString &why) {
        // Cleared before the button state is worked out, which reads this flag, and before the
        // message, so the page is already usable behind it.
        setComputing(false);
        updateOkayButtonState();
        Prompter::current().tell(this, Prompter::Icon::Warning, tr("Auto EQ"),
                                 tr("No EQs could be found for the model curve: %1").arg(why));
    };
    QFuture<Zan::BiquadBank> future;
    // The search may throw while it is being started, before there is a future to watch.
    try {
        future = Zan::computeIirAutoEq(model, curves.samplingMetaData, n, SearchSeed);
    } catch (const Zan::Exception &e) {
        fail(e.message());
        return;
    }
    auto *watcher = new QFutureWatcher<Zan::BiquadBank>;
    // A watcher reports through the event loop of the thread it lives in. If the caller runs in
    // neither the application's thread nor the page's, the watcher moves to the application's
    // thread, where that loop runs.
    if (QThread::currentThread() != qApp->thread() && QThread::currentThread() != thread())
        watcher->moveToThread(qApp->thread());
    // Released with the page when it goes first; else as soon as the future ends.
    connect(this, &QObject::destroyed, watcher, &QObject::deleteLater);
    // With the page as context the handler is dropped when the page is destroyed, so it never
    // touches a dead page. The count is captured as it was at the start, because the spin box may
    // be changed by updateNEqs in the meantime.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, n, fail] {
        watcher->deleteLater();
        Zan::BiquadBank bank;
        try {
            // A cancelled future has no result to ask for. The bank then stays empty and the size
            // check below reports it, for example as 0 of 5.
            if (!watcher->isCanceled())
                bank = watcher->result();
        } catch (const QException &e) {
            fail(QString::fromUtf8(e.what()));
            return;
        }
        // Checked before anything is written, so the scratch preset gets all n EQs or keeps its
        // old ones: 3 found of 5 changes nothing.
        if (int(bank.size()) < n) {
            fail(tr("%1 of %2 EQs found.").arg(bank.size()).arg(n));
            return;
        }
        // The item count is set first, so that each address in the loop has an item to write to.
        m_scratch->setNChildren(ScratchInput, Zan::EqTag, n);
        for (int i = 0; i < n; ++i)
            Zan::writeBiquadFilterToItem(*bank.at(std::size_t(i)), m_scratch->itemForAddress(ScratchInput.child(Zan::EqTag, i)));
        setComputing(false);
        // The number of EQs in use may have changed, and with it the comparison with what the
        // selected channels offer.
        updateChannelSelectionLabel();
        updateOkayButtonState();
        updateResultCurve();
        m_plot->fitAxesToHandles();
    });
    // Handed over last, so that even a search that ends at once finds the finished handler
    // connected.
    watcher->setFuture(future);
}

void ApplyAutoEqWidget::recomputeFirs()
{
    // Emptied first, so without a valid model curve the set stays empty and no FIR of an older
    // curve is shown or written. This also destroys the filters, so pointers taken from the set
    // earlier are no longer valid.
    m_firs.clear();
    if (m_autoEq && m_autoEq->isModelCurveValid()) {
        QVector<int> lengths;
        for (const Channel &channel : currentChannels())
            if (channel.first)
                lengths << Qel::DCRUniversal::inputFirSize(channel.first->deviceTypeId());
        m_firs = applyAutoEqDesignFirs(m_autoEq->autoEqCurves(), lengths);
    }
    // One FIR stands for all in the plot: with lengths 512 and 1024 the curve and its title show
    // 512 taps. The longer one stays in the set for accept.
    if (const Zan::FirFilter *shortest = applyAutoEqShortestFir(m_firs)) {
        m_firCurve->setTitle(applyAutoEqFirTitle(int(m_firs.begin()->first)));
        Kos::Kep::setFilterDataOnCurve(m_firCurve, shortest, ZanGui::CurvePlot::DefaultFrequencyVector);
    } else {
        m_firCurve->setSamples(QVector<QPointF>());
    }
    updateResultCurve();
}

// The caller does not own the result. An FIR belongs to m_firs and lives until the set is
// redesigned; the IIR candidate is rebuilt on each call, which destroys the one returned before.
// Null comes only from an empty FIR set, since IIR without active EQs still gives a filter.
const Zan::Filter *ApplyAutoEqWidget::currentCandidateFilter()
{
    if (currentApplyToChoice() == InputFirs)
        return applyAutoEqShortestFir(m_firs);
    m_candidate = applyAutoEqCandidateFilter(m_scratch->itemForAddress(ScratchInput));
    return m_candidate.get();
}

void ApplyAutoEqWidget::updateResultCurve()
{
    const Zan::Filter *candidate = currentCandidateFilter();
    // Without a candidate the curve is hidden instead of showing the samples of the previous one.
    m_resultCurve->setVisible(candidate != nullptr);
    if (!candidate || !m_autoEq)
        return;
    const Qel::Kep::AutoEqCurves &curves = m_autoEq->autoEqCurves();
    m_resultCurve->setSamples(applyAutoEqResultCurve(curves.srcCurve, curves.samplingMetaData, *candidate));
    m_plot->replot();
}

// Takes over a freshly computed model curve. The flag is cleared first because both state updates
// at the end read it; the FIRs are designed from this curve and therefore have to be redone.
void ApplyAutoEqWidget::updateModelCurve()
{
    m_waitingForModelCurve = false;
    if (m_autoEq)
        Kos::Kep::setModelDataOnCurve(m_modelCurve, m_autoEq->autoEqCurves());
    if (currentApplyToChoice() == InputFirs)
        recomputeFirs();
    m_plot->replot();
    updateBusyState();
    updateOkayButtonState();
}

// Runs when the subject starts computing a new model curve. The page stays disabled until the
// ModelCurve key arrives and updateModelCurve clears the flag.
void ApplyAutoEqWidget::waitForModelCurve()
{
    m_waitingForModelCurve = true;
    updateBusyState();
    updateOkayButtonState();
}

// Depends on the configured bands alone and not on the model curve, so it can be drawn while that
// is still being computed. If the bands cannot be read, the previous target curve stays in place.
void ApplyAutoEqWidget::updateTargetCurve()
{
    if (!m_autoEq)
        return;
    Zan::AutoEqConfig config;
    try {
        config = m_autoEq->autoEqConfig();
    } catch (const Qel::ScenarioDataInconsistency &e) {
        // The stored bands are not ones; the model curve page says so too.
        qCWarning(lcApp) << "Auto EQ subsystem" << m_autoEq->name() << "has unreadable bands:" << e.message();
        return;
    }
    const Zan::TargetResponse target(config, ApplyAutoEqGrid);
    Kos::Kep::setFilterDataOnCurve(m_targetCurve, &target, ZanGui::CurvePlot::DefaultFrequencyVector);
    m_plot->replot();
}

// Two independent causes can hold the page, and it is released when both are gone. If both apply,
// the explanation names the model curve. The whole button box is disabled, so Cancel is blocked as
// well as OK.
void ApplyAutoEqWidget::updateBusyState()
{
    const bool busy = m_computing || m_waitingForModelCurve;
    for (QWidget *w : {static_cast<QWidget *>(m_plot), static_cast<QWidget *>(m_applyGroup),
                       static_cast<QWidget *>(m_iirGroup), static_cast<QWidget *>(m_buttonBox)})
        w->setEnabled(!busy);
    m_busy->setExplanation(m_waitingForModelCurve ? tr("Updating Model Curve...") : tr("Finding optimal EQs..."));
    m_busy->setBusy(busy);
}

void ApplyAutoEqWidget::updateOkayButtonState()
{
    // A missing model curve blocks OK for any choice. A running search concerns the IIR EQs alone,
    // so Input FIRs ignores it here, although updateBusyState still disables the box around the
    // button.
    const bool enabled = !m_waitingForModelCurve && !(m_computing && currentApplyToChoice() != InputFirs);
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(enabled);
}

// Writes the EQ to the chosen target: the scratch EQs to channels, the FIRs to input FIR items, or
// the scratch EQs to the subsystem's output in the virtual matrix. A channel without a device or
// preset is passed over, and a failed one does not stop the rest.
void ApplyAutoEqWidget::accept()
{
    const Zan::TreeItem *scratchInput = m_scratch->itemForAddress(ScratchInput);
    const int choice = currentApplyToChoice();
    QStringList incomplete;
    if (choice == ConnectedDsps || choice == SelectedChannels) {
        for (const Channel &channel : currentChannels()) {
            Zan::DPreset *preset = channel.first ? channel.first->preset() : nullptr;
            if (preset && !applyAutoEqWriteIirToChannel(scratchInput, preset, channel.second))
                incomplete << channel.first->name();
        }
    } else if (choice == InputFirs) {
        // Read once, so the lengths designed and the channels written come from the same list.
        const QVector<Channel> channels = currentChannels();
        QVector<int> lengths;
        for (const Channel &channel : channels)
            if (channel.first)
                lengths << Qel::DCRUniversal::inputFirSize(channel.first->deviceTypeId());
        // A length missing since the last design (the channels changed) is designed now.
        if (m_autoEq && std::any_of(lengths.cbegin(), lengths.cend(), [this](int l) { return l > 0 && !m_firs.count(l); }))
            m_firs = applyAutoEqDesignFirs(m_autoEq->autoEqCurves(), lengths);
        for (const Channel &channel : channels) {
            Zan::DPreset *preset = channel.first ? channel.first->preset() : nullptr;
            // Looked up by exact length, so a channel with 1024 taps never gets the 512-tap FIR. A
            // length that could not be designed has no entry, and its channels keep their
            // coefficients.
            const auto fir = channel.first ? m_firs.find(Qel::DCRUniversal::inputFirSize(channel.first->deviceTypeId()))
                                           : m_firs.end();
            Zan::TreeItem *item = preset ? preset->itemForAddressOrNull(channel.second.child(Zan::FirTag)) : nullptr;
            if (fir != m_firs.end() && item)
                Zan::setItemCoeffsFromFirFilter(fir->second.get(), item);
        }
    } else if (choice == VirtualMatrix && m_autoEq) {
        // Either the presets model or its matrix preset may be absent; nothing is written then.
        // Only the EQ children are copied, so other settings of the output stay as they are.
        auto *presets = m_manager->part<Qel::PresetsSystemModel>();
        if (Zan::DPreset *matrix = presets ? presets->virtualMatrixPreset() : nullptr)
            Zan::TreeItemAddressHelper::copyItems(m_scratch, ScratchInput, matrix,
                                                  Zan::outputItemAddress(m_autoEq->vmOutNumber()), Zan::EqTag);
    }
    // Collected over the loop and told once, so several failing channels do not open several
    // messages.
    if (!incomplete.isEmpty())
        Prompter::current().tell(this, Prompter::Icon::Warning, tr("Auto EQ"),
                                 tr("Some EQs could not be written and were switched off in: %1")
                                     .arg(incomplete.join(QStringLiteral(", "))));
}

QPen ApplyAutoEqWidget::resultCurvePen() const
{
    return QPen(QBrush(m_resultColour, Qt::SolidPattern), 2);
}

// The pen goes through the plot, which keeps the full pen for hovering and draws a weak one; set
// on the curve directly, it would be lost at the next hover. The brush is not managed there and is
// set on the curve itself.
void ApplyAutoEqWidget::setModelCurveColor(const QColor &colour)
{
    m_modelColour = colour;
    const auto style = ZanGui::GlobalStyleParams::eqCurveStyle(colour);
    m_plot->setPenForHighlightableCurve(m_modelCurve, style.first);
    m_modelCurve->setBrush(style.second);
}

void ApplyAutoEqWidget::setFirCurveColor(const QColor &colour)
{
    m_firColour = colour;
    const auto style = ZanGui::GlobalStyleParams::eqCurveStyle(colour);
    m_plot->setPenForHighlightableCurve(m_firCurve, style.first);
    m_firCurve->setBrush(style.second);
}

void ApplyAutoEqWidget::setTargetCurveColor(const QColor &colour)
{
    m_targetColour = colour;
    m_plot->setPenForHighlightableCurve(m_targetCurve, QPen(colour));
}

void ApplyAutoEqWidget::setResultCurveColor(const QColor &colour)
{
    m_resultColour = colour;
    m_plot->setPenForHighlightableCurve(m_resultCurve, resultCurvePen());
}

// Null until setAutoEq has been given a subject, and again after null. Each new subject brings a
// new model and schedules the old one for deletion, so the pointer should not be kept.
ApplyAutoEqWidget::ChannelAssociatedModel *ApplyAutoEqWidget::associatedModel() const
{
    return m_associated.data();
}
