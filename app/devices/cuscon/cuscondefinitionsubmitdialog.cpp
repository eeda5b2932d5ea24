/*
 * Installs a custom controller on a set of devices, as an overlay driven by a state machine. run()
 * stores the job, points the success transitions at the steps this job needs and starts the
 * machine. Entering a state calls a slot that shows a message and, in the working states, starts a
 * request on the submission model; the model's signals and button clicks then lead to the next
 * state. The full path is instruction, installing, removing the replaced controller, submitting
 * values, complete, with separate states for failures. The buttons that leave the overlay end in
 * done(), which stops the machine and reports the result.
 */
#include "app/devices/cuscon/cuscondefinitionsubmitdialog.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/submissionmodel.h"
#include "qel/preset/devicetypeexpert.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zangui/delegates/readonlydelegate.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalTransition>
#include <QStackedWidget>
#include <QState>
#include <QStateMachine>
#include <QTableView>

namespace {

// These are indices into m_buttonBoxStack, which the states assign to its currentIndex. They must
// match the order in which buildForm() adds the pages.
enum Page { ClosePage = 0, ErrorHandlePage = 1, QueryPage = 2 };

// Gives an empty icon when there is no style instance, so a button can be built without one.
QIcon styleIcon(const char *name)
{
    const auto *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

QPushButton *button(const QString &text, const char *objectName, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(objectName));
    return made;
}

} // namespace

CusConDefinitionSubmitDialog::CusConDefinitionSubmitDialog(Qel::Cus::Manager *manager,
                                                           std::shared_ptr<const Qel::DeviceTypeExpert> typeExpert,
                                                           QWidget *parent)
    : ZanGui::GlassOverlay(parent),
      m_model(new Qel::Cus::SubmissionModel(manager, std::move(typeExpert), this)),
      m_machine(new QStateMachine(this))
{
    // The widgets must exist first: the states assign properties to them and use their clicks as
    // transitions.
    buildForm();
    buildStates();
    connect(m_closeButton, &QPushButton::clicked, this, &CusConDefinitionSubmitDialog::finish);
    connect(m_cancelButton, &QPushButton::clicked, this, &CusConDefinitionSubmitDialog::finish);
    // Cancel on the query page comes before anything has been sent, so it leads back to the
    // creator. Cancel on the error page is connected to finish() and reports Closed instead.
    connect(m_qpCancelButton, &QPushButton::clicked, this, &CusConDefinitionSubmitDialog::goBack);
    connect(m_backButton, &QPushButton::clicked, this, &CusConDefinitionSubmitDialog::tidyUpAndGoBack);
    connect(m_model, &Qel::Cus::SubmissionModel::deviceOnlineStateChanged, this,
            &CusConDefinitionSubmitDialog::updateButtonStates);
    m_devicesTable->setModel(m_model);
    // Completes a restart requested by run() while the machine was still stopping. The flag is
    // cleared before starting, so that the next stop, such as the one in done(), does not start
    // the machine again.
    connect(m_machine, &QStateMachine::stopped, this, [this] {
        if (!m_startWhenStopped)
            return;
        m_startWhenStopped = false;
        m_machine->start();
    });
}

CusConDefinitionSubmitDialog::~CusConDefinitionSubmitDialog()
{
    m_machine->stop();
}

void CusConDefinitionSubmitDialog::buildForm()
{
    setWindowTitle(tr("Installing Custom Controller..."));
    // Only a placeholder: the slot called on entering a state sets the real text.
    m_msgLabel = new QLabel(tr("Submitting Custom Controller definition to n devices..."), this);
    m_msgLabel->setObjectName(QStringLiteral("msgLabel"));
    m_msgLabel->setAlignment(Qt::AlignCenter);
    m_msgLabel->setWordWrap(true);
    m_msgLabel->setProperty("isAlert", false);

    m_devicesTable = new QTableView(this);
    m_devicesTable->setObjectName(QStringLiteral("devicesTable"));
    m_devicesTable->setProperty("hasHeader", true);
    m_devicesTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_devicesTable->verticalHeader()->hide();
    // Columns sized to their contents and a view that adjusts to its contents make the table only
    // as wide as its data, so the grid can centre it.
    m_devicesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_devicesTable->horizontalHeader()->setCascadingSectionResizes(true);
    m_devicesTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_devicesTable->setItemDelegate(new ZanGui::ReadOnlyDelegate(m_devicesTable));

    m_buttonBoxStack = new QStackedWidget(this);
    m_buttonBoxStack->setObjectName(QStringLiteral("buttonBoxStack"));
    auto *closePage = new QWidget(m_buttonBoxStack);
    closePage->setObjectName(QStringLiteral("closePage"));
    m_closeButton = button(tr("Close"), "closeButton", closePage);
    // Stays disabled while requests are running. The states that end the job with this page
    // (Complete, FailedRemove and FailedSubmitValues) enable it.
    m_closeButton->setEnabled(false);
    m_closeButton->setDefault(true);
    m_closeButton->setProperty("important", true);
    auto *closeRow = new QHBoxLayout(closePage);
    closeRow->addStretch();
    closeRow->addWidget(m_closeButton);
    closeRow->addStretch();

    auto *errorPage = new QWidget(m_buttonBoxStack);
    errorPage->setObjectName(QStringLiteral("errorHandlePage"));
    m_cancelButton = button(tr("Cancel"), "cancelButton", errorPage);
    m_retryButton = button(tr("Retry Submitting"), "retryButton", errorPage);
    m_retryButton->setIcon(styleIcon("exchange32"));
    m_retryButton->setDefault(true);
    m_backButton = button(tr("Back to Custom Controller Creator"), "backButton", errorPage);
    m_backButton->setIcon(styleIcon("leftarrow32"));
    // Their texts after a partial failure take two lines.
    m_cancelButton->setProperty("twoLines", true);
    m_backButton->setProperty("twoLines", true);
    auto *errorRow = new QHBoxLayout(errorPage);
    errorRow->addWidget(m_cancelButton);
    errorRow->addWidget(m_retryButton);
    errorRow->addWidget(m_backButton);

    auto *queryPage = new QWidget(m_buttonBoxStack);
    queryPage->setObjectName(QStringLiteral("queryPage"));
    m_qpCancelButton = button(tr("Cancel"), "qpCancelButton", queryPage);
    m_qpOkButton = button(tr("Do it!"), "qpOkButton", queryPage);
    m_qpOkButton->setProperty("vid4_style", QStringLiteral("accent"));
    auto *queryRow = new QHBoxLayout(queryPage);
    queryRow->addStretch();
    queryRow->addWidget(m_qpCancelButton);
    queryRow->addWidget(m_qpOkButton);
    queryRow->addStretch();

    m_buttonBoxStack->addWidget(closePage);
    m_buttonBoxStack->addWidget(errorPage);
    m_buttonBoxStack->addWidget(queryPage);
    m_buttonBoxStack->setCurrentIndex(QueryPage);

    auto *grid = new QGridLayout(this);
    // The outer rows and columns are empty and take all the stretch, which keeps the message,
    // table and buttons in the middle of the overlay.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(m_msgLabel, 1, 1);
    grid->addWidget(m_devicesTable, 2, 1, Qt::AlignHCenter);
    grid->addWidget(m_buttonBoxStack, 3, 1);
}

// Creates a top-level state that selects a button page on entry. An optional left empty assigns
// nothing, and as the machine does not restore properties by default, the widget keeps what an
// earlier state gave it. Complete, for example, leaves the table visible because Installing has
// shown it. The name is what stateName() reports.
QState *CusConDefinitionSubmitDialog::addState(const char *name, int page, std::optional<bool> tableVisible,
                                               std::optional<bool> closeEnabled)
{
    auto *state = new QState(m_machine);
    state->setObjectName(QLatin1String(name));
    state->assignProperty(m_buttonBoxStack, "currentIndex", page);
    if (tableVisible)
        state->assignProperty(m_devicesTable, "visible", *tableVisible);
    if (closeEnabled)
        state->assignProperty(m_closeButton, "enabled", *closeEnabled);
    return state;
}

void CusConDefinitionSubmitDialog::buildStates()
{
    using Model = Qel::Cus::SubmissionModel;
    // The table stays hidden here because nothing has been submitted yet; Installing shows it.
    m_instruction = addState("Instruction", QueryPage, false, {});
    m_installing = addState("Installing", ClosePage, true, false);
    m_retrying = addState("Retrying", ClosePage, true, false);
    m_removing = addState("RemovingOldVersion", ClosePage, {}, false);
    m_submittingValues = addState("SubmittingValues", ClosePage, true, false);
    m_complete = addState("Complete", ClosePage, {}, true);
    // Failed and FailedPartially share one button page, so each has to assign both texts.
    // Otherwise a retry that ends in the other state would show the texts of the earlier failure.
    QState *failed = addState("Failed", ErrorHandlePage, {}, {});
    failed->assignProperty(m_cancelButton, "text", tr("Cancel"));
    failed->assignProperty(m_backButton, "text", tr("Back to Custom Controller Creator"));
    QState *failedPartially = addState("FailedPartially", ErrorHandlePage, {}, {});
    failedPartially->assignProperty(m_cancelButton, "text", tr("Cancel\n(leave incomplete)"));
    failedPartially->assignProperty(m_backButton, "text", tr("Remove Incomplete Custom Controller\nand Go Back to Creator"));
    QState *failedRemove = addState("FailedRemove", ClosePage, {}, true);
    QState *failedValues = addState("FailedSubmitValues", ClosePage, {}, true);

    connect(m_instruction, &QState::entered, this, &CusConDefinitionSubmitDialog::showInstruction);
    connect(m_installing, &QState::entered, this, &CusConDefinitionSubmitDialog::beginInstalling);
    connect(m_retrying, &QState::entered, this, &CusConDefinitionSubmitDialog::beginRetrying);
    connect(m_removing, &QState::entered, this, &CusConDefinitionSubmitDialog::onRemoveOrigEnter);
    connect(m_submittingValues, &QState::entered, this, &CusConDefinitionSubmitDialog::beginUploadingVals);
    connect(m_complete, &QState::entered, this, &CusConDefinitionSubmitDialog::onComplete);
    connect(failed, &QState::entered, this, &CusConDefinitionSubmitDialog::onFailed);
    connect(failedPartially, &QState::entered, this, &CusConDefinitionSubmitDialog::onFailedPartially);
    connect(failedRemove, &QState::entered, this, &CusConDefinitionSubmitDialog::onFailedRemove);
    connect(failedValues, &QState::entered, this, &CusConDefinitionSubmitDialog::onFailedSubmitValues);

    // The only way forward from the instruction is the user's click, so no device is sent anything
    // before that.
    m_instruction->addTransition(m_qpOkButton, &QPushButton::clicked, m_installing);
    // A retry waits for its outcome as the first attempt did.
    for (QState *sending : {m_installing, m_retrying}) {
        sending->addTransition(m_model, &Model::submissionFailed, failed);
        sending->addTransition(m_model, &Model::submissionFailedPartially, failedPartially);
    }
    // m_complete is just the starting target of these three transitions. They are kept as members
    // because run() redirects them for each job.
    m_installedTransition = m_installing->addTransition(m_model, &Model::submissionFinished, m_complete);
    m_retriedTransition = m_retrying->addTransition(m_model, &Model::submissionFinished, m_complete);
    m_removedTransition = m_removing->addTransition(m_model, &Model::removeOldVersionFinished, m_complete);
    // The two failure states reached from here on have no outgoing transitions: the definition is
    // already installed by then, and closing is all that remains.
    m_removing->addTransition(m_model, &Model::removeOldVersionFailed, failedRemove);
    m_submittingValues->addTransition(m_model, &Model::valueSubmissionFinished, m_complete);
    m_submittingValues->addTransition(m_model, &Model::valueSubmissionFailed, failedValues);
    failed->addTransition(m_retryButton, &QPushButton::clicked, m_retrying);
    failedPartially->addTransition(m_retryButton, &QPushButton::clicked, m_retrying);
}

// Takes over the devices, the definition and the values for the whole job, since messages and
// later steps still need them. The device list must not be empty and the definition must not be
// null. A null replaced means there is nothing to remove, and absent values mean none are
// submitted.
void CusConDefinitionSubmitDialog::run(std::vector<Zan::Device *> devices, std::unique_ptr<Zan::CusConDefinition> definition,
                                       Qel::Cus::DeviceSyncer *replaced, std::optional<Zan::CusConValues> values)
{
    Q_ASSERT(!devices.empty() && definition);
    m_devices = std::move(devices);
    m_definition = std::move(definition);
    m_replaced = replaced;
    m_values = std::move(values);
    // The path is worked out from its end. With both a replaced controller and values it runs
    // Installing, RemovingOldVersion, SubmittingValues, Complete; with values only, the removal is
    // skipped; with neither, Installing leads straight to Complete. A retry that succeeds
    // continues exactly like a first attempt.
    QState *afterValues = m_values ? m_submittingValues : m_complete;
    QState *afterInstalling = m_replaced ? m_removing : afterValues;
    m_installedTransition->setTargetState(afterInstalling);
    m_retriedTransition->setTargetState(afterInstalling);
    m_removedTransition->setTargetState(afterValues);
    // updateButtonStates() may have disabled the button during the previous job, and it runs again
    // only when the model reports a change.
    m_retryButton->setEnabled(true);
    m_machine->setInitialState(m_instruction);
    // A machine stops only once it has processed its events: a run right after the last one starts when
    // that stop is through.
    if (m_machine->isRunning()) {
        m_startWhenStopped = true;
        m_machine->stop();
    } else {
        m_machine->start();
    }
    setActive(true);
}

// The states are neither nested nor parallel, so at most one is active and the first entry is the
// whole answer. The text is empty when none is.
QString CusConDefinitionSubmitDialog::stateName() const
{
    const QSet<QAbstractState *> active = m_machine->configuration();
    return active.isEmpty() ? QString() : (*active.begin())->objectName();
}

// Empty until the first run() has supplied a definition.
QString CusConDefinitionSubmitDialog::displayName() const
{
    return m_definition ? m_definition->displayName() : QString();
}

void CusConDefinitionSubmitDialog::setMessage(const QString &text, bool alert)
{
    m_msgLabel->setText(text);
    // The flag is written with every message, so the alert look of one state does not carry over
    // to the next. It goes through the helper because Qt does not restyle a widget when a dynamic
    // property merely changes.
    ZanGui::setStyleProperty(m_msgLabel, "isAlert", alert);
    // The state's button texts are set by now: let the button row take the room they need.
    if (QLayout *page = m_buttonBoxStack->currentWidget()->layout())
        page->invalidate();
    m_buttonBoxStack->updateGeometry();
    layout()->invalidate();
}

void CusConDefinitionSubmitDialog::showInstruction()
{
    // The tags make QLabel treat the message as rich text, so the warnings appear as a bulleted
    // list.
    QString text = QStringLiteral("<ul>");
    text += tr("<li>Please <b>turn off all input signals</b> before proceeding! During the installation process, "
               "sudden and unexpected changes in output level may occur.</li>");
    // Asked on entry, so the warning reflects which devices of the old controller can be reached
    // when the instruction is shown.
    if (m_replaced && m_replaced->definitionState() != Qel::Cus::DefinitionState::Complete)
        text += tr("<li>Not all of the devices that constitute the old Custom Controller are online; it will only be "
                   "removed from those that can currently be reached.</li>");
    text += QStringLiteral("</ul>");
    setMessage(text);
}

void CusConDefinitionSubmitDialog::beginInstalling()
{
    m_model->submitToDevices(m_devices, m_definition);
    // tr() fills in %n and picks the plural form for the number of devices; arg() then puts the
    // name into %1.
    setMessage(tr("Installing Custom Controller \"%1\" on %n device(s)...", nullptr, nTargets()).arg(displayName()));
}

void CusConDefinitionSubmitDialog::beginRetrying()
{
    // Only the devices that have not accepted the definition are sent it again; answers to the earlier
    // attempt are no longer the devices' open requests, so the model drops them.
    setMessage(tr("Retrying to finish installation of Custom Controller \"%1\"...").arg(displayName()));
    m_model->tryFinishSubmit();
}

// run() leads here only when a controller is being replaced. Name and device count are read before
// the removal is started, so the message describes the old controller as it was; a null m_replaced
// gives an empty name and a count of 0.
void CusConDefinitionSubmitDialog::onRemoveOrigEnter()
{
    const QString name = m_replaced ? m_replaced->displayName() : QString();
    const int n = m_replaced ? m_replaced->devices().size() : 0;
    setMessage(tr("Removing old version \"%1\" from %n device(s)...", nullptr, n).arg(name));
    m_model->removeOldVersion(m_replaced);
}

void CusConDefinitionSubmitDialog::beginUploadingVals()
{
    // Holds because run() makes this state a target only when values were passed.
    Q_ASSERT(m_values);
    m_model->submitValues(*m_values);
    setMessage(tr("Submitting initial values for \"%1\" to %n device(s)...", nullptr, nTargets()).arg(displayName()));
}

void CusConDefinitionSubmitDialog::onComplete()
{
    // The model's counts decide the wording. 3 installed with none replaced or removed gives the
    // plain "installed" text, and 3 replaced alone gives the "replaced" text. A mix such as 2
    // replaced, 1 removed and 0 installed gives the long text, which lists all three counts even
    // where one is 0.
    const int installed = m_model->nInstalled();
    const int replaced = m_model->nReplaced();
    const int removed = m_model->nRemoved();
    if (removed == 0 && replaced == 0)
        setMessage(tr("Custom Controller \"%1\" has been installed on %n device(s).", nullptr, installed).arg(displayName()));
    else if (installed == 0 && removed == 0)
        setMessage(tr("Custom Controller \"%1\" has been replaced on %n device(s).", nullptr, replaced).arg(displayName()));
    else
        setMessage(tr("Custom Controller \"%1\" has been %2, %3 and %4.")
                       .arg(displayName(), tr("replaced on %n device(s)", nullptr, replaced),
                            tr("removed from %n device(s)", nullptr, removed),
                            tr("newly installed on %n device(s)", nullptr, installed)));
    // The state has enabled the button before this slot runs, so it can take the focus and the
    // keyboard can close the overlay.
    m_closeButton->setFocus();
    // Tells listeners that the controller is installed, while the overlay stays up until Close is
    // clicked. The states for a failed removal and failed values emit it too, as the definition is
    // on all target devices there; Failed and FailedPartially do not.
    emit completed();
}

void CusConDefinitionSubmitDialog::onFailed()
{
    setMessage(tr("Installing Custom Controller \"%1\" failed on all devices.").arg(displayName()), true);
}

void CusConDefinitionSubmitDialog::onFailedPartially()
{
    // With 5 targets of which 3 succeeded, this reads "failed on 2 of 5". Both placeholders are
    // filled by one arg() call, so a "%2" inside a controller name is not itself replaced.
    setMessage(tr("Installing Custom Controller \"%1\" failed on %2 of %n device(s)", nullptr, nTargets())
                   .arg(displayName(), QString::number(nTargets() - m_model->nDevicesSuccess())),
               true);
}

void CusConDefinitionSubmitDialog::onFailedRemove()
{
    // The new controller is complete at this point, so the text is not marked as an alert. The
    // tool's name is inserted through arg() and thus stays the same in every translation.
    setMessage(tr("Custom Controller \"%1\" has been fully installed on %n device(s),\nbut not all parts of the old "
                  "version could be removed.\nYou may later remove these parts manually via %2.",
                  nullptr, nTargets())
                   .arg(displayName(), QStringLiteral("System Manager")));
    m_closeButton->setFocus();
    emit completed();
}

void CusConDefinitionSubmitDialog::onFailedSubmitValues()
{
    // The installation stands even though the values did not arrive everywhere, so the job still
    // counts as completed.
    setMessage(tr("Custom Controller \"%1\" has been fully installed on %n device(s),\nbut the initial values could not "
                  "be submitted to all devices.\nAudio state may not be as expected!",
                  nullptr, nTargets())
                   .arg(displayName()));
    m_closeButton->setFocus();
    emit completed();
}

// Common end of finish(), goBack() and tidyUpAndGoBack(). Clearing the flag first cancels a
// restart that is still waiting for the machine to stop; without that, the machine would start
// again behind a deactivated overlay. The signal comes last, so a slot that calls run() at once
// finds this job already wound up, and run() itself copes with a stop that is still pending.
void CusConDefinitionSubmitDialog::done(Result result)
{
    m_startWhenStopped = false;
    m_machine->stop();
    setActive(false);
    emit finished(result);
}

void CusConDefinitionSubmitDialog::finish()
{
    done(Closed);
}

void CusConDefinitionSubmitDialog::goBack()
{
    done(BackToCreator);
}

// Serves the back button in both failure states. The tidying is requested before done() stops the
// machine, and its outcome is not awaited: no state follows it, and the user returns to the
// creator straight away.
void CusConDefinitionSubmitDialog::tidyUpAndGoBack()
{
    m_model->tryTriggerTidyUp();
    done(BackToCreator);
}

// A retry is offered only while all devices are online. This runs when the model reports a change
// of online state, so the button follows devices that drop out or come back while the error page
// is showing.
void CusConDefinitionSubmitDialog::updateButtonStates()
{
    m_retryButton->setEnabled(m_model->areAllDevicesOnline());
}
