/*
 * Builds or edits a controller definition held in m_model and hands it to m_submitDialog together
 * with the devices it controls. Edits to the controller name, the colour and the model arrive as
 * signals that mark the window as modified and refresh the buttons. Selecting a control shows the
 * page for its type and gives it that control's data. Loading a definition for replacement also
 * sets m_replaceTarget, which governs the replace button and the name check. Changes made by code
 * raise the same signals as edits, so loading and resetting clear the modified flag last.
 */
#include "app/devices/cuscon/cusconcreatorwindow.h"

#include "app/common/prompter.h"
#include "app/devices/cuscon/cusconconnectorwidgetmulti.h"
#include "app/devices/cuscon/cuscondefinitionsubmitdialog.h"
#include "app/devices/cuscon/cuscondefinitionwidgeteq.h"
#include "app/devices/cuscon/cuscondefinitionwidgetmeter.h"
#include "app/devices/cuscon/cusconreplacedevicedialog.h"
#include "app/devices/cuscon/previewwindow.h"
#include "app/logging.h"
#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/devicescontainedindescmodel.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/namevalidator.h"
#include "qel/cuscon/namevalidatorctl.h"
#include "qel/cuscon/virtualcuscon.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/uniquenumberedname.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zangui/application/zanapplication.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/scaling/widgethelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

const QColor CusConCreatorWindow::DefaultColour(0, 255, 0);

namespace {

using Qel::Cus::DefinitionState;

constexpr int MaxCtlNameLength = 23;
constexpr int DefaultEqBands = 5;

// Used as indexes into controlDefinitionStack, so the values have to match the order of the pages
// there.
enum Page { PageMulti = 0, PageMeter = 1, PageEq = 2 };

// validate may change its arguments, so it gets copies and the edit stays untouched. Intermediate
// input counts as not acceptable, and so does an edit without a validator.
bool isAcceptable(const QLineEdit *edit)
{
    QString text = edit->text();
    int pos = 0;
    return edit->validator() && edit->validator()->validate(text, pos) == QValidator::Acceptable;
}

// The type is the index in controlTypeBox, which is also cast to CusConCtlType; the order of the
// box, the enum and these cases has to agree. An empty box has index -1 and gives an empty name.
QString baseName(int type)
{
    switch (type) {
    case 0: return QObject::tr("My Gain Ctl");
    case 1: return QObject::tr("My Delay Ctl");
    case 2: return QObject::tr("My Mute Button");
    case 3: return QObject::tr("My Level Meter");
    case 4: return QObject::tr("My Parametric EQ");
    default: return QString();
    }
}

// The flag says that the text was generated and may be replaced by a newer proposal. It lives as a
// property on the edit itself, so there is no separate member to keep in step.
void setAutomatic(QLineEdit *edit, bool automatic)
{
    ZanGui::setStyleProperty(edit, "isAutomatic", automatic);
}

bool isAutomatic(const QLineEdit *edit)
{
    return edit->property("isAutomatic").toBool();
}

} // namespace

CusConCreatorWindow::CusConCreatorWindow(Qel::DeviceManager *deviceManager, Qel::Cus::Manager *manager,
                                         std::shared_ptr<const Qel::DeviceTypeExpert> typeExpert, QWidget *parent)
    : QDialog(parent),
      m_deviceManager(deviceManager),
      m_manager(manager),
      m_model(new Qel::Cus::DefinitionModel(deviceManager, manager, this)),
      m_nameValidator(new Qel::Cus::NameValidator(manager, this)),
      m_ctlNameValidator(new Qel::Cus::NameValidatorCtl(m_model, this)),
      m_cusCon(new Qel::Cus::VirtualCusCon(m_model, this))
{
    chooseFileToSave = [](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
        return ZanGui::getSaveFileName(parent, caption, dir, filter);
    };
    chooseFileToOpen = [](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    };
    // Comes first, because the init calls and connections below already use the form's widgets.
    buildForm();
    m_replaceDialog = new CusConReplaceDeviceDialog(m_model, this);
    m_submitDialog = new CusConDefinitionSubmitDialog(manager, std::move(typeExpert), this);
    definitionPageEq->init(m_model, m_cusCon, m_model->selectionModel());
    // Has to precede the first updateControlDefinitionStack, which sets a model on this page.
    definitionPageMulti->init(m_model->selectionModel());

    connect(controlNameEdit, &QLineEdit::textChanged, this, &CusConCreatorWindow::updateAddButtonEnabledState);
    connect(m_ctlNameValidator, &Qel::Cus::NameValidatorCtl::changed, this, &CusConCreatorWindow::updateAddButtonEnabledState);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CusConCreatorWindow::updateAddButtonEnabledState);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CusConCreatorWindow::updateAddButtonEnabledState);
    // textEdited fires for typing but not for setText, so a generated name keeps its automatic
    // flag while the first keystroke of the user ends it.
    connect(controlNameEdit, &QLineEdit::textEdited, this, [this] { setAutomatic(controlNameEdit, false); });
    connect(controllerNameEdit, &QLineEdit::textEdited, this, [this] { setAutomatic(controllerNameEdit, false); });
    connect(controlTypeBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        updateCtlName();
        m_ctlNameValidator->setType(Zan::CusConCtlType(index));
    });
    // textChanged fires for setText as well, so a name set by code also marks the window as
    // modified. Code that does not want this calls setDirty(false) afterwards.
    connect(controllerNameEdit, &QLineEdit::textChanged, this, [this] {
        updateButtonEnabledStates();
        setDirty(true);
    });
    connect(m_nameValidator, &Qel::Cus::NameValidator::changed, this, &CusConCreatorWindow::updateButtonEnabledStates);
    connect(m_model, &Qel::Cus::DefinitionModel::modelStateChanged, this, &CusConCreatorWindow::updateButtonEnabledStates);
    connect(colourButton, &ZanGui::ColourButton::valueChanged, this, &CusConCreatorWindow::smudge);
    connect(m_model, &Qel::Cus::DefinitionModel::definitionActuallyChanged, this, &CusConCreatorWindow::smudge);
    connect(m_model, &Qel::Cus::DefinitionModel::controlledDevicesChanged, this, &CusConCreatorWindow::updateDevicesList);
    // Bound to the selection model the list has now; giving the list another model would create a
    // new one, and this connection would have to be made again.
    connect(controlsList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CusConCreatorWindow::updateControlDefinitionStack);
    connect(saveButton, &QPushButton::clicked, this, &CusConCreatorWindow::saveToFile);
    connect(loadButton, &QPushButton::clicked, this, &CusConCreatorWindow::loadFromFile);
    connect(editValuesButton, &QPushButton::clicked, this, &CusConCreatorWindow::openEditValuesDialog);
    connect(replaceCusConButton, &QPushButton::clicked, this, &CusConCreatorWindow::onReplaceCusConClicked);
    connect(addControlButton, &QPushButton::clicked, this, &CusConCreatorWindow::addControl);
    connect(okButton, &QPushButton::clicked, this, &CusConCreatorWindow::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CusConCreatorWindow::reject);
    connect(replaceDeviceButton, &QPushButton::clicked, m_replaceDialog, &QWidget::showNormal);
    connect(definitionPageMulti, &CusConConnectorWidgetMulti::replaceDeviceRequested, m_replaceDialog,
            &CusConReplaceDeviceDialog::showForUniqueId);
    connect(definitionPageMeter, &CusConDefinitionWidgetMeter::replaceDeviceRequested, m_replaceDialog,
            &CusConReplaceDeviceDialog::showForUniqueId);
    connect(definitionPageEq, &CusConDefinitionWidgetEq::replaceDeviceRequested, m_replaceDialog,
            &CusConReplaceDeviceDialog::showForUniqueId);
    // The flag is set before updateName, which otherwise returns early, and the modified state is
    // cleared after it, because the new text sets it again.
    connect(m_submitDialog, &CusConDefinitionSubmitDialog::completed, this, [this] {
        setAutomatic(controllerNameEdit, true);
        updateName();
        setDirty(false);
    });
    // BackToCreator keeps the window open with its contents for further editing; every other
    // result closes it through closeEvent.
    connect(m_submitDialog, &CusConDefinitionSubmitDialog::finished, this, [this](CusConDefinitionSubmitDialog::Result r) {
        setEnabled(true);
        if (r != CusConDefinitionSubmitDialog::BackToCreator)
            close();
    });

    controlDefinitionStack->setCurrentIndex(PageMulti);
    updateAddButtonEnabledState();
    updateControlDefinitionStack();
    updateButtonEnabledStates();
    updateCtlName();
    updateName();
    updateWindowTitle();
    m_ctlNameValidator->setType(controlTypeToBeAdded());
}

CusConCreatorWindow::~CusConCreatorWindow()
{
    // QObject would drop this connection only in its own destructor, when m_interests is already
    // gone and registerInterest could no longer run.
    disconnect(m_deviceFoundConnection);
}

Qel::Cus::DeviceSyncer *CusConCreatorWindow::replaceTarget() const
{
    return m_replaceTarget;
}

CusConUI::PreviewWindow *CusConCreatorWindow::preview() const
{
    return m_preview;
}

Zan::CusConCtlType CusConCreatorWindow::controlTypeToBeAdded() const
{
    return Zan::CusConCtlType(controlTypeBox->currentIndex());
}

Zan::CusConCtlDefinition CusConCreatorWindow::controlDefinitionToBeAdded() const
{
    Zan::CusConCtlDefinition ctl;
    ctl.name = controlNameEdit->text().toLatin1();
    ctl.type = controlTypeToBeAdded();
    // A parametric EQ starts with a generated set of bands; the other types carry a
    // default-constructed value.
    ctl.defaultValueEq = ctl.type == Zan::CusConCtlType::EqParametric ? Qel::Cus::buildDefaultEq(DefaultEqBands)
                                                                      : Zan::CusConEqValue();
    return ctl;
}

void CusConCreatorWindow::addControl()
{
    // The button's state carries the checks on name and count, so a call that does not come from a
    // click is held to the same rules.
    if (!addControlButton->isEnabled())
        return;
    const int row = m_model->addControl(controlDefinitionToBeAdded());
    // Even a typed name becomes automatic again once it is used, so that the next proposal can
    // replace it. Without this the edit would keep a name the model has just taken.
    setAutomatic(controlNameEdit, true);
    updateCtlName();
    // Selecting the row also switches the stack to the new control's page. A negative row means
    // there is nothing to select.
    if (row >= 0)
        controlsList->selectRow(row);
}

void CusConCreatorWindow::updateAddButtonEnabledState()
{
    ZanGui::forceStyleUpdate(controlNameEdit);
    // Both conditions change apart from each other, which is why the name, its validator and the
    // model's row signals all lead here. At MaxControls the button stays off however good the name
    // is.
    addControlButton->setEnabled(isAcceptable(controlNameEdit) && m_model->rowCount() < MaxControls);
    // With no controls yet, adding one is the next step, so the button is highlighted until the
    // first row exists.
    ZanGui::setStyleProperty(addControlButton, "vid4_style",
                             m_model->rowCount() == 0 ? QStringLiteral("accent") : QString());
}

void CusConCreatorWindow::updateButtonEnabledStates()
{
    if (m_replaceTarget) {
        const DefinitionState state = m_replaceTarget->definitionState();
        // A target that is erased or being erased can no longer be replaced. It is dropped before
        // the values below are computed, so the rest of this run already treats the definition as
        // a new controller.
        if (state == DefinitionState::BeingErased || state == DefinitionState::Erased) {
            dropReplaceTarget();
            updateUiMode();
        }
    }
    const bool nameOk = isAcceptable(controllerNameEdit);
    // Decides which of the two actions is highlighted. With a target named Hall, the text Hall
    // turns the create button off and accents replace; the text Hall 2 accents create, and replace
    // stays possible under the new name.
    const bool sameName = m_replaceTarget && m_replaceTarget->displayName() == controllerNameEdit->text();
    const int modelState = m_model->modelState();
    const bool targetOffline = m_replaceTarget && m_replaceTarget->definitionState() == DefinitionState::Offline;

    using Model = Qel::Cus::DefinitionModel;
    // One message is shown at a time, and problems of the model come before those of the name. The
    // name is mentioned only when the model reports none of the three states above the default
    // case.
    switch (modelState) {
    case Model::NoControlledDevice:
        warningLabel->setText(tr("To create a Custom Controller, start by adding controls and connecting them to device parameters."));
        ZanGui::setStyleProperty(warningLabel, "isAlert", false);
        break;
    case Model::ControlledDeviceOffline:
        warningLabel->setText(tr("Some of the devices scheduled for this Custom Controller are offline."));
        ZanGui::setStyleProperty(warningLabel, "isAlert", true);
        break;
    case Model::ConnectionsInvalid:
        warningLabel->setText(tr("Some of the Control definitions are not in a valid state."));
        ZanGui::setStyleProperty(warningLabel, "isAlert", true);
        break;
    default:
        if (!nameOk) {
            warningLabel->setText(tr("Please enter a valid Controller Name that is unique in the current Network."));
            ZanGui::setStyleProperty(warningLabel, "isAlert", true);
        } else if (sameName) {
            warningLabel->setText(tr("Replace the existing Controller or change name to create a new one."));
            ZanGui::setStyleProperty(warningLabel, "isAlert", false);
        } else {
            warningLabel->clear();
        }
        break;
    }
    ZanGui::forceStyleUpdate(controllerNameEdit);
    const bool ready = modelState == Model::Ready && nameOk;
    // Creating needs a name other than the target's, while replacing needs the target to be
    // online. The replace button may be enabled without a target, but updateUiMode hides it then.
    okButton->setEnabled(ready && !sameName);
    replaceCusConButton->setEnabled(ready && !targetOffline);
    ZanGui::setStyleProperty(replaceCusConButton, "vid4_style", sameName ? QStringLiteral("accent") : QString());
    ZanGui::setStyleProperty(okButton, "vid4_style", sameName ? QString() : QStringLiteral("accent"));
    replaceDeviceButton->setEnabled(m_model->devicesContainedModel()->rowCount() > 0);
}

void CusConCreatorWindow::updateUiMode()
{
    replaceCusConButton->setVisible(m_replaceTarget);
    if (m_replaceTarget) {
        // The target's own name is in use already, yet it has to pass the name check for a
        // replacement under the same name. Run this before updateButtonEnabledStates, which reads
        // the validator's verdict.
        m_nameValidator->setAllowReplace(m_replaceTarget->displayName());
        okButton->setText(tr("Create New Controller"));
        replaceCusConButton->setText(tr("Replace \"%1\"").arg(m_replaceTarget->displayName()));
    } else {
        m_nameValidator->setAllowReplace(QString());
        okButton->setText(tr("Create Controller"));
    }
}

void CusConCreatorWindow::updateControlDefinitionStack()
{
    const QModelIndexList rows = controlsList->selectionModel()->selectedRows();
    // With nothing selected, the disabled multi page serves as the empty view, and its model is
    // taken away so that it does not go on showing the last control.
    if (rows.isEmpty()) {
        controlDefinitionStack->setEnabled(false);
        controlDefinitionStack->setCurrentIndex(PageMulti);
        definitionPageMulti->setModel(nullptr);
        return;
    }
    controlDefinitionStack->setEnabled(true);
    // The pages edit one control, so the first selected row counts.
    const int row = rows.front().row();
    const Zan::CusConCtlType type = m_model->definitionForRow(row).type;
    switch (type) {
    case Zan::CusConCtlType::Gain:
    case Zan::CusConCtlType::Delay:
    case Zan::CusConCtlType::Mute:
        controlDefinitionStack->setCurrentIndex(PageMulti);
        definitionPageMulti->setModel(m_model->updateAndGetConnectionModel(row));
        break;
    case Zan::CusConCtlType::LevelMeter:
        controlDefinitionStack->setCurrentIndex(PageMeter);
        definitionPageMeter->setModel(m_model->updateAndGetConnectionModel(row));
        break;
    case Zan::CusConCtlType::EqParametric:
        controlDefinitionStack->setCurrentIndex(PageEq);
        // This page received the definition model in init, so a row is enough; the others are
        // handed a connection model.
        definitionPageEq->setRow(row);
        break;
    default: qCWarning(lcApp) << "Unknown definitiontype" << type; break;
    }
}

void CusConCreatorWindow::updateDevicesList()
{
    QStringList names;
    for (const Zan::Device *device : m_model->controlledDevices())
        names.append(device->name());
    devicesListEdit->setText(names.join(QStringLiteral(", ")));
}

void CusConCreatorWindow::updateCtlName()
{
    // A name typed by the user is left alone, even when the type changes.
    if (!isAutomatic(controlNameEdit))
        return;
    // Takes the names in the model into account, so call this after a control is added or a
    // definition is loaded. setText then triggers the check of the add button.
    controlNameEdit->setText(Qel::makeUniqueNumberedName(baseName(controlTypeBox->currentIndex()), m_model->ctlNames(),
                                                         MaxCtlNameLength));
}

void CusConCreatorWindow::updateName()
{
    if (!isAutomatic(controllerNameEdit))
        return;
    // The time has a resolution of one second, so two names generated within the same second are
    // equal.
    controllerNameEdit->setText(tr("CusCon %1").arg(QDateTime::currentDateTime().toString(Qt::ISODate)));
}

void CusConCreatorWindow::updateWindowTitle()
{
    setWindowTitle(tr("Custom Controller Creator") + (m_modified ? QStringLiteral("*") : QString()));
}

void CusConCreatorWindow::setDirty(bool dirty)
{
    // Called on every edit, so the title is touched only when the state really flips.
    if (dirty == m_modified)
        return;
    m_modified = dirty;
    updateWindowTitle();
}

void CusConCreatorWindow::smudge()
{
    setDirty(true);
}

void CusConCreatorWindow::updateCtlValidator()
{
    m_ctlNameValidator->setType(controlTypeToBeAdded());
}

void CusConCreatorWindow::dropReplaceTarget()
{
    // Disconnected before the pointer is cleared, so state changes of the former target no longer
    // refresh this window.
    disconnect(m_targetConnection);
    m_replaceTarget = nullptr;
}

void CusConCreatorWindow::notifyOldCusConDeleted()
{
    dropReplaceTarget();
    updateUiMode();
}

// Replaces everything in the window with the given definition. If replace is set but the manager
// finds no controller with that id, the target stays null and the window works as for a new
// controller.
void CusConCreatorWindow::loadDefinitionToUi(const Zan::CusConDefinition &definition, bool replace,
                                             const Zan::CusConValues *values)
{
    // Goes first: restoring the model and setting the name emit signals that run
    // updateButtonEnabledStates, which must not compare the new contents with the old target.
    dropReplaceTarget();
    m_model->restoreStateFromDefinition(definition);
    controllerNameEdit->setText(definition.displayName());
    // Lets updateCtlName below propose a name that fits the loaded controls instead of keeping one
    // typed for the previous definition.
    setAutomatic(controlNameEdit, true);
    colourButton->setColour(definition.colour);
    if (replace) {
        m_replaceTarget = m_manager->cusConById(definition.id());
        if (m_replaceTarget)
            m_targetConnection = connect(m_replaceTarget, &Qel::Cus::DeviceSyncer::stateChanged, this, [this](bool definitionChanged) {
                if (definitionChanged)
                    updateButtonEnabledStates();
            });
    }
    updateCtlName();
    // This order matters: updateUiMode tells the validator which name may be reused, and the
    // button states then depend on its answer.
    updateUiMode();
    updateButtonEnabledStates();
    updateControlDefinitionStack();
    // Values come after the definition, because m_cusCon works on m_model and needs the restored
    // controls in place.
    if (values)
        m_cusCon->setValues(*values);
    // Last, since the name, the colour and the model changes above may each have marked the window
    // as modified.
    setDirty(false);
}

void CusConCreatorWindow::resetUi()
{
    // Loads a blank definition through the normal path, which also drops any replace target. The
    // name it sets is then overwritten by a generated one.
    loadDefinitionToUi(Zan::CusConDefinition(QString(), DefaultColour), false, nullptr);
    setAutomatic(controllerNameEdit, true);
    setAutomatic(controlNameEdit, true);
    updateCtlName();
    updateName();
    // Needed a second time, because updateName has changed the controller name since the load
    // cleared the flag.
    setDirty(false);
}

// Hands the definition, its devices and the edited values to the submit dialog. A null argument
// creates a new controller, otherwise the given one is replaced. Without controlled devices there
// is nowhere to install to and nothing happens.
void CusConCreatorWindow::install(Qel::Cus::DeviceSyncer *replaced)
{
    std::vector<Zan::Device *> devices = m_model->controlledDevices();
    if (devices.empty())
        return;
    // The dialog covers the window and takes its input; disabling the window would disable the dialog too.
    m_submitDialog->run(std::move(devices), m_model->buildDefinition(controllerNameEdit->text(), colourButton->colour()),
                        replaced, m_cusCon->values());
}

// Does not call QDialog::accept, so the window stays until the submit dialog reports its result.
void CusConCreatorWindow::accept()
{
    install(nullptr);
}

void CusConCreatorWindow::onReplaceCusConClicked()
{
    install(m_replaceTarget);
}

void CusConCreatorWindow::reject()
{
    // Escape and the cancel button both end up here. Going through close makes closeEvent run,
    // which offers to save changes before the window disappears.
    close();
}

void CusConCreatorWindow::openEditValuesDialog()
{
    // The preview is destroyed when it is closed, so m_preview has to read null afterwards for
    // this test to build a new one. While it is open, the same window is raised instead.
    if (!m_preview) {
        m_preview = new CusConUI::PreviewWindow(m_cusCon, m_manager->repository(), this);
        m_preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    ZanGui::showAndRaise(m_preview);
}

bool CusConCreatorWindow::prepareForClosing()
{
    // True means closing may go ahead: there are no changes, or maybeSaveCusCon agreed. It does
    // not close the window itself.
    return !m_modified || maybeSaveCusCon(true);
}

// Does not pass the event to QDialog::closeEvent, which would call reject for a visible dialog and
// so lead back to close.
void CusConCreatorWindow::closeEvent(QCloseEvent *event)
{
    const auto *app = qobject_cast<ZanGui::ZanApplication *>(qApp);
    const bool shuttingDown = app && app->isShuttingDown();
    // An unmodified window closes without a question. During application shutdown maybeSaveCusCon
    // gets false instead of true, and its answer still decides whether the event is accepted.
    if (!m_modified || maybeSaveCusCon(!shuttingDown))
        event->accept();
    else
        event->ignore();
}

void CusConCreatorWindow::registerInterest(Zan::Device *device)
{
    // Devices with another kind of syncer, or none, fail the cast and are skipped. The entries
    // stay in m_interests until the window is hidden.
    if (auto *amp2 = qobject_cast<Qel::SyncManagerAmp2 *>(m_deviceManager->syncerForDevice(device)))
        m_interests.emplace_back(QSet<Qel::AbstractSyncManager::LinkCategory>{Qel::AbstractSyncManager::ActivePreset}, amp2);
}

void CusConCreatorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also arrives when a minimised window is restored, without a hideEvent of ours
    // having to come first; existing entries must not be registered twice.
    if (!m_interests.empty())
        return;
    for (Zan::Device *device : m_model->selectionModel()->devices())
        registerInterest(device);
    // If no device qualified last time, the list is still empty and this code runs again.
    // Disconnecting first keeps deviceFound connected once, so a new device is registered once.
    disconnect(m_deviceFoundConnection);
    m_deviceFoundConnection = connect(m_model->selectionModel(), &Qel::Cus::DeviceSelectionModel::deviceFound, this,
                                      &CusConCreatorWindow::registerInterest);
}

void CusConCreatorWindow::hideEvent(QHideEvent *event)
{
    // Disconnected before clearing, so a device found while the window is hidden adds no entry. An
    // empty list also tells the next showEvent to register again.
    disconnect(m_deviceFoundConnection);
    m_interests.clear();
    QDialog::hideEvent(event);
}
