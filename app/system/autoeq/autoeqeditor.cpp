/*
 * Lets the user pick a subsystem in the header and shows its speakers, virtual matrix channel,
 * listener object and warnings, with a button for the auto-EQ dialog. A selection arrives in
 * onObjectSelected(), which rebinds the connector and the warnings and then, for a different
 * subsystem, replaces the connections and refreshes the form through updateUiStructure(). Later
 * speaker changes come in through onAutoEqChanged() and are held back while the manager is in a
 * transition. The current subsystem is kept in a guarded pointer, so its destruction disables the
 * form instead of leaving a dangling pointer.
 */
#include "app/system/autoeq/autoeqeditor.h"

#include "app/system/autoeq/autoeqdialog.h"
#include "app/system/autoeq/autoeqwarninglistmodel.h"
#include "app/system/editors/virtualmatrixchanneleditor.h"
#include "app/system/kit/objecteditorheader.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/iconcolourscheme.h"
#include "zangui/delegates/htmldelegate.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Columns count from zero, so 1 is a model's second column. These numbers and the role below must
// agree with the models that supply the data.
constexpr int NameColumn = 1;
constexpr int SpeakerNameColumn = 2;
constexpr int DeviceObjectRole = Qt::UserRole + 2;

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *heading(const char *name, const QString &text, QWidget *parent)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setProperty("vid4_style", QStringLiteral("heading"));
    return label;
}

} // namespace

AutoEqEditor::FilterSpeakersProxyModel::FilterSpeakersProxyModel(Qel::DevicesModel *devices, QObject *parent)
    : QSortFilterProxyModel(parent), m_devices(devices)
{
    setSourceModel(devices);
}

// Without a subsystem no row passes and the list is empty. With device ids 4, 7 and 9 in the
// source and 7 as the one associated speaker, only the second source row is shown.
bool AutoEqEditor::FilterSpeakersProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return m_autoEq && m_autoEq->associatedSpeakerIds().contains(m_devices->idByRow(sourceRow));
}

AutoEqEditor::AutoEqEditor(Qel::ScenarioDbManager *manager, const Qel::SystemConnectedDevicesModel *connectedDevices,
                           QWidget *parent)
    : QWidget(parent),
      m_manager(manager),
      m_autoEqs(manager->part<Qel::AutoEqsModel>()),
      m_speakers(new FilterSpeakersProxyModel(manager->part<Qel::DevicesModel>(), this)),
      m_warnings(new AutoEqWarningListModel(this)),
      m_connectedDevices(connectedDevices),
      m_dialog(new AutoEqDialog(manager, connectedDevices, this)),
      m_connector(new WidgetModelConnector(this))
{
    // The subsystem model is required, whereas the simulation and the listener objects may be
    // absent: their set-up below is skipped when the manager has no such part.
    Q_ASSERT(m_autoEqs);
    // Creates the widgets that everything below dereferences, so it has to run first.
    buildForm();
    if (const ZanGui::GlobalStyleParams *params = ZanGui::GlobalStyleParams::instance())
        m_applyAsIirButton->setIcon(params->icon(QStringLiteral("wand32"), Zan::IconColourScheme::Button));
    if (auto *simulation = manager->part<Qel::Simulation>())
        m_vmChannelEditor->init(simulation);
    if (auto *listeners = manager->part<Qel::ListenerObjectsModel>()) {
        m_listenerObjectSelector->setModel(listeners);
        m_listenerObjectSelector->setModelColumn(2);
    }
    m_speakersList->setModel(m_speakers);
    m_speakersList->setModelColumn(SpeakerNameColumn);
    m_connector->add(Qel::AutoEqField::ListenerObjectId, m_listenerObjectSelector);

    m_warningList->setItemDelegate(new ZanGui::HtmlDelegate(m_warningList));
    m_warningList->setModel(m_warnings);
    connect(m_warnings, &QAbstractItemModel::modelReset, this, &AutoEqEditor::updateWarningListVisibility);

    auto *addAction = new QAction(tr("... new Subsystem"), this);
    // The action does not select anything itself. The row it inserts is picked up by the
    // rowsInserted handler below. With the model as context object the lambda cannot run after the
    // model is gone.
    connect(addAction, &QAction::triggered, m_autoEqs, [this] { m_autoEqs->addDefaultEq(); });
    // Connected before init(), so that a selection the header reports during its set-up is not
    // lost.
    connect(m_header, &ObjectEditorHeader::objectSelected, this, &AutoEqEditor::onObjectSelected);
    connect(m_header, &ObjectEditorHeader::removeRequested, this, [this] {
        if (m_autoEq)
            m_autoEq->remove();
    });
    m_header->init(m_connector, m_autoEqs, NameColumn, {addAction});
    // When several rows arrive at once, the first is selected: for rows 3 to 5 that is row 3.
    connect(m_autoEqs, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first) { m_header->setCurrentRow(first); });
    // After a reset the old row number says nothing about the old object, so the selection starts
    // again at the top.
    connect(m_autoEqs, &QAbstractItemModel::modelReset, this, [this] { m_header->setCurrentRow(0); });
    connect(m_applyAsIirButton, &QPushButton::clicked, this, &AutoEqEditor::runApplyDialog);
    connect(m_speakersList, &QListView::doubleClicked, this, &AutoEqEditor::onDeviceViewDoubleClicked);
    // Needed even after init(): with no subsystem, onObjectSelected() sees null equal to null and
    // returns before it reaches the form, so the disabled state is set here.
    updateUiStructure();
    updateWarningListVisibility();
}

AutoEqEditor::~AutoEqEditor() = default;

void AutoEqEditor::buildForm()
{
    setObjectName(QStringLiteral("AutoEqEditor"));
    setWindowTitle(tr("Form"));
    resize(337, 771);
    auto *column = new QVBoxLayout(this);
    m_header = named(new ObjectEditorHeader(this), "headerWidget");
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_header->setMinimumHeight(35);
    column->addWidget(m_header);

    auto *scroll = named(new QScrollArea(this), "scrollArea");
    scroll->setMinimumHeight(400);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto *contents = named(new QWidget(scroll), "scrollAreaWidgetContents");
    auto *layout = named(new QVBoxLayout(contents), "scrollAreaLayout");
    // Keeps the contents from shrinking below what the layout needs. As the scroll area resizes
    // them to its viewport, a lack of height shows up as a vertical scroll bar and not as squeezed
    // rows.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->setContentsMargins(0, 0, 6, 0);
    auto *target = named(new QWidget(contents), "targetCurveWidget");
    (new QGridLayout(target))->setContentsMargins(0, 0, 0, 0);
    m_srcCurveWidget = named(new QWidget(contents), "srcCurveWidget");
    (new QVBoxLayout(m_srcCurveWidget))->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(target);
    layout->addWidget(m_srcCurveWidget);
    layout->addWidget(heading("headingSpeakers", tr("<h3>Speakers</h3>"), contents));
    m_speakersList = named(new QListView(contents), "associatedSpeakersList");
    m_speakersList->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_speakersList);
    layout->addSpacing(5);
    layout->addWidget(heading("headingSpeakers_2", tr("<h3>Virtual Matrix Channel</h3>"), contents));
    m_vmChannelEditor = named(new VirtualMatrixChannelEditor(contents), "vmChannelEditor");
    layout->addWidget(m_vmChannelEditor);
    layout->addSpacing(5);
    m_headingSrc = heading("headingSrc", tr("<h3>Auto EQ Source Curve</h3>"), contents);
    layout->addWidget(m_headingSrc);
    m_listenerObjectSelector = named(new ZanGui::CautiousComboBox(contents), "listenerObjectSelector");
    layout->addWidget(m_listenerObjectSelector);
    auto *line = named(new QFrame(contents), "line_2");
    line->setFrameShape(QFrame::HLine);
    line->setMinimumHeight(10);
    layout->addWidget(line);
    m_applyAsIirButton = named(new QPushButton(tr("Auto EQ..."), contents), "applyAsIirButton");
    layout->addWidget(m_applyAsIirButton);
    layout->addStretch();
    // Done once the layout is in place, because a layout added after setWidget() would not make
    // the contents visible. The scroll area owns them from here on.
    scroll->setWidget(contents);
    column->addWidget(scroll);

    m_warningList = named(new QListView(this), "warningList");
    m_warningList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_warningList->setMinimumHeight(40);
    m_warningList->setMaximumHeight(70);
    m_warningList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_warningList->setSelectionMode(QAbstractItemView::NoSelection);
    m_warningList->setIconSize(QSize(32, 32));
    m_warningList->setResizeMode(QListView::Adjust);
    m_warningList->setWordWrap(true);
    m_warningList->setProperty("meaning", QStringLiteral("warningList"));
    column->addWidget(m_warningList);
}

// Moves only the header's row; the editor itself follows when the header emits objectSelected.
// Null leaves the current selection alone.
void AutoEqEditor::selectObject(Qel::AutoEqObject *autoEq)
{
    if (autoEq)
        m_header->setCurrentRow(m_autoEqs->rowById(autoEq->myId()));
}

ZanGui::DynamicEqTableModel *AutoEqEditor::currentEq() const
{
    return m_vmChannelEditor->currentEqModel();
}

QString AutoEqEditor::currentEqName() const
{
    return m_autoEq ? tr("Virtual Matrix: %1").arg(m_autoEq->name()) : QString();
}

// Takes any subsystem, not just the one selected here. There is one dialog per editor, so a second
// call switches it over instead of opening another.
void AutoEqEditor::showAutoEqDialogForObject(Qel::AutoEqObject *autoEq)
{
    m_dialog->showForAutoEq(autoEq);
}

void AutoEqEditor::runApplyDialog()
{
    m_dialog->showForAutoEq(m_autoEq.data());
}

// The filter's outcome depends on the subsystem's speaker ids, which lie outside the source model,
// so it has to be invalidated by hand. Clearing the flag here means that a direct refresh also
// settles a postponed one.
void AutoEqEditor::updateAssociatedSpeakers()
{
    m_speakers->setAutoEq(m_autoEq.data());
    m_speakers->invalidateFilter();
    m_speakersUpdatePending = false;
}

void AutoEqEditor::onObjectSelected(int row)
{
    Qel::AutoEqObject *autoEq = m_autoEqs->autoEqObject(row);
    // Connector and warnings are set even when the same subsystem is selected again; the rest of
    // the method is for a real change only.
    m_connector->setObject(autoEq);
    m_warnings->setAutoEq(autoEq);
    if (autoEq == m_autoEq.data())
        return;
    for (const QMetaObject::Connection &c : qAsConst(m_autoEqConnections))
        disconnect(c);
    m_autoEqConnections.clear();
    m_autoEq = autoEq;
    if (autoEq) {
        // The third connection comes from the manager and not from the subsystem, so it would
        // outlive a change of selection. Unless it were kept in the list and cut above, each
        // selection would add one more handler.
        m_autoEqConnections << connect(autoEq, &QObject::destroyed, this, &AutoEqEditor::updateUiStructure)
                            << connect(autoEq, &Qel::AutoEqObject::somethingChanged, this, &AutoEqEditor::onAutoEqChanged)
                            << connect(m_manager, &Qel::ScenarioDbManager::transitionFinished, this, [this] {
                                   if (m_speakersUpdatePending)
                                       updateAssociatedSpeakers();
                               });
    }
    updateUiStructure();
    // Also emitted with null when nothing is selected, so receivers have to cope with that.
    emit showingObject(m_autoEq.data());
}

void AutoEqEditor::onAutoEqChanged(const QString &key)
{
    if (key != Qel::CalcField::Speakers)
        return;
    // Inside a transition the devices model may be half reread: refresh when it ends.
    if (m_manager->isInTransition()) {
        // Several changes within one transition set the same flag and so lead to a single refresh,
        // made by the transitionFinished handler from onObjectSelected().
        m_speakersUpdatePending = true;
        return;
    }
    updateAssociatedSpeakers();
    m_header->updateEnabledStates();
}

void AutoEqEditor::onDeviceViewDoubleClicked(const QModelIndex &index)
{
    // A row that carries no device gives a null pointer here, and the double click is ignored.
    if (auto *device = index.data(DeviceObjectRole).value<Qel::DeviceObject *>())
        emit deviceDoubleClicked(device);
}

// Runs after construction, on a change of subsystem and when the current one is destroyed. In the
// last case QPointer already reads null as destroyed() is emitted, so the form is disabled and the
// subsystem is not touched.
void AutoEqEditor::updateUiStructure()
{
    const bool alive = !m_autoEq.isNull();
    // The casts give the braced list one element type, without which the loop would not compile.
    for (QWidget *w : {static_cast<QWidget *>(m_headingSrc), m_srcCurveWidget, static_cast<QWidget *>(m_applyAsIirButton),
                       static_cast<QWidget *>(m_speakersList)})
        w->setEnabled(alive);
    m_header->updateEnabledStates();
    // Everything below dereferences m_autoEq or needs a live subsystem.
    if (!alive)
        return;
    if (auto *devices = m_manager->part<Qel::DevicesModel>())
        m_vmChannelEditor->setChannel(devices->virtualMatrix(), Zan::outputItemAddress(m_autoEq->vmOutNumber()));
    m_connector->updateUi();
    updateAssociatedSpeakers();
}

// A hidden widget takes no room in the layout, so without warnings the form gets the whole height.
void AutoEqEditor::updateWarningListVisibility()
{
    m_warningList->setVisible(m_warnings->rowCount() > 0);
}
