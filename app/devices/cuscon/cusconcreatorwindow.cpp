#include "app/devices/cuscon/cusconcreatorwindow.h"

#include "app/common/prompter.h"
#include "app/devices/cuscon/cusconconnectorwidgetmulti.h"
#include "app/devices/cuscon/cuscondefinitionsubmitdialog.h"
#include "app/devices/cuscon/cuscondefinitionwidgeteq.h"
#include "app/devices/cuscon/cuscondefinitionwidgetmeter.h"
#include "app/devices/cuscon/cusconreplacedevicedialog.h"
#include "app/devices/cuscon/previewwindow.h"
#include "app/logging.h"
#include "qel/cuscon/cusconfile.h"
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
#include "zan/preset/filenames.h"
#include "zangui/application/zanapplication.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

const QColor CusConCreatorWindow::DefaultColour(0, 255, 0);

namespace {

using Qel::Cus::DefinitionState;

const char PathSetting[] = "cusConPath";
constexpr int MaxCtlNameLength = 23;
constexpr int DefaultEqBands = 5;

enum Page { PageMulti = 0, PageMeter = 1, PageEq = 2 };

QString fileFilter()
{
    return QObject::tr("Custom Controller (*.%1)").arg(QStringLiteral("cvcd"));
}

QString startFolder()
{
    return QSettings()
        .value(QLatin1String(PathSetting), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toString();
}

bool isAcceptable(const QLineEdit *edit)
{
    QString text = edit->text();
    int pos = 0;
    return edit->validator() && edit->validator()->validate(text, pos) == QValidator::Acceptable;
}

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
    buildForm();
    m_replaceDialog = new CusConReplaceDeviceDialog(m_model, this);
    m_submitDialog = new CusConDefinitionSubmitDialog(manager, std::move(typeExpert), this);
    definitionPageEq->init(m_model, m_cusCon, m_model->selectionModel());
    definitionPageMulti->init(m_model->selectionModel());

    connect(controlNameEdit, &QLineEdit::textChanged, this, &CusConCreatorWindow::updateAddButtonEnabledState);
    connect(m_ctlNameValidator, &Qel::Cus::NameValidatorCtl::changed, this, &CusConCreatorWindow::updateAddButtonEnabledState);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CusConCreatorWindow::updateAddButtonEnabledState);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CusConCreatorWindow::updateAddButtonEnabledState);
    connect(controlNameEdit, &QLineEdit::textEdited, this, [this] { setAutomatic(controlNameEdit, false); });
    connect(controllerNameEdit, &QLineEdit::textEdited, this, [this] { setAutomatic(controllerNameEdit, false); });
    connect(controlTypeBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        updateCtlName();
        m_ctlNameValidator->setType(Zan::CusConCtlType(index));
    });
    connect(controllerNameEdit, &QLineEdit::textChanged, this, [this] {
        updateButtonEnabledStates();
        setDirty(true);
    });
    connect(m_nameValidator, &Qel::Cus::NameValidator::changed, this, &CusConCreatorWindow::updateButtonEnabledStates);
    connect(m_model, &Qel::Cus::DefinitionModel::modelStateChanged, this, &CusConCreatorWindow::updateButtonEnabledStates);
    connect(colourButton, &ZanGui::ColourButton::valueChanged, this, &CusConCreatorWindow::smudge);
    connect(m_model, &Qel::Cus::DefinitionModel::definitionActuallyChanged, this, &CusConCreatorWindow::smudge);
    connect(m_model, &Qel::Cus::DefinitionModel::controlledDevicesChanged, this, &CusConCreatorWindow::updateDevicesList);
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
    connect(m_submitDialog, &CusConDefinitionSubmitDialog::completed, this, [this] {
        setAutomatic(controllerNameEdit, true);
        updateName();
        setDirty(false);
    });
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
    disconnect(m_deviceFoundConnection);
}

void CusConCreatorWindow::buildForm()
{
    setWindowTitle(tr("Custom Controller Creator"));
    resize(936, 625);
    const ZanGui::Scaler scaler(this);
    setMinimumSize(scaler.px(700), scaler.px(500));
    auto *grid = new QGridLayout(this);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    grid->addWidget(new QLabel(tr("Controller Name"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Controlled Devices"), this), 0, 1);

    controllerNameEdit = new QLineEdit(this);
    controllerNameEdit->setToolTip(tr("Choose a unique name to identify this controller"));
    controllerNameEdit->setWhatsThis(tr("The name chosen for the Custom Controller is used to identify it inside the "
                                        "network.  Therefore, it has to be unique."));
    controllerNameEdit->setPlaceholderText(tr("Enter a name here"));
    controllerNameEdit->setValidator(m_nameValidator);
    controllerNameEdit->setProperty("blockPos", QStringLiteral("left"));
    colourButton = new ZanGui::ColourButton(this);
    colourButton->setButtonText(tr("Colour..."));
    colourButton->setDialogText(tr("Pick a colour for this Custom Controller..."));
    colourButton->setColour(DefaultColour);
    colourButton->setProperty("blockPos", QStringLiteral("right"));
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(0);
    nameRow->addWidget(controllerNameEdit);
    nameRow->addWidget(colourButton);
    grid->addLayout(nameRow, 2, 0);

    devicesListEdit = new QLineEdit(this);
    devicesListEdit->setReadOnly(true);
    devicesListEdit->setWhatsThis(tr("Devices appear in this list as soon as you connect any controls to them."));
    devicesListEdit->setPlaceholderText(tr("No devices controlled so far"));
    devicesListEdit->setProperty("blockPos", QStringLiteral("left"));
    replaceDeviceButton = new QPushButton(tr("Replace Device"), this);
    replaceDeviceButton->setProperty("blockPos", QStringLiteral("right"));
    auto *devicesRow = new QHBoxLayout;
    devicesRow->setSpacing(0);
    devicesRow->addWidget(devicesListEdit);
    devicesRow->addWidget(replaceDeviceButton);
    grid->addLayout(devicesRow, 2, 1, 1, 2);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 5, 0, 1, 3);

    controlsList = new ZanGui::RowWiseHoverTableView(this);
    controlsList->setModel(m_model);
    controlsList->setSelectionMode(QAbstractItemView::SingleSelection);
    controlsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    controlsList->setShowGrid(false);
    controlsList->verticalHeader()->hide();
    controlsList->setProperty("hasHeader", true);
    controlsList->setProperty("joinWithBelow", true);
    controlsList->setItemDelegate(
        new ZanGui::RowWiseHoverDelegateDecorator(new QStyledItemDelegate(controlsList), controlsList));
    controlsList->setItemDelegateForColumn(Qel::Cus::DefinitionModel::ColRemove, new ZanGui::FancyTableDelegate(controlsList));
    controlsList->horizontalHeader()->setSectionResizeMode(Qel::Cus::DefinitionModel::ColName, QHeaderView::Stretch);
    controlsList->horizontalHeader()->setSectionResizeMode(Qel::Cus::DefinitionModel::ColRemove, QHeaderView::Fixed);
    controlsList->horizontalHeader()->resizeSection(Qel::Cus::DefinitionModel::ColRemove,
                                                    controlsList->verticalHeader()->defaultSectionSize());
    controlsList->horizontalHeader()->setSectionsClickable(false);
    controlNameEdit = new QLineEdit(this);
    controlNameEdit->setToolTip(tr("Name for the control to be added"));
    controlNameEdit->setWhatsThis(tr("The name of the control to be added next."));
    controlNameEdit->setPlaceholderText(tr("Enter a name here"));
    controlNameEdit->setValidator(m_ctlNameValidator);
    controlNameEdit->setProperty("blockPos", QStringLiteral("bottom-left"));
    controlTypeBox = new QComboBox(this);
    for (int type = 0; type <= int(Zan::CusConCtlType::EqParametric); ++type)
        controlTypeBox->addItem(Qel::Cus::controlTypeName(Zan::CusConCtlType(type)));
    controlTypeBox->setWhatsThis(tr("The type of the control to be added next."));
    controlTypeBox->setProperty("blockPos", QStringLiteral("centre"));
    addControlButton = new QPushButton(this);
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        addControlButton->setIcon(style->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));
    addControlButton->setToolTip(tr("Add Control"));
    addControlButton->setWhatsThis(tr("Click this button to add another control to this Custom Controller."));
    addControlButton->setProperty("blockPos", QStringLiteral("bottom-right"));
    addControlButton->setDefault(true);
    auto *controlsColumn = new QVBoxLayout;
    controlsColumn->setSpacing(0);
    controlsColumn->addWidget(controlsList);
    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(0);
    addRow->addWidget(controlNameEdit, 1);
    addRow->addWidget(controlTypeBox);
    addRow->addWidget(addControlButton);
    controlsColumn->addLayout(addRow);
    grid->addLayout(controlsColumn, 7, 0);

    controlDefinitionStack = new QStackedWidget(this);
    definitionPageMulti = new CusConConnectorWidgetMulti(controlDefinitionStack);
    definitionPageMeter = new CusConDefinitionWidgetMeter(controlDefinitionStack);
    definitionPageEq = new CusConDefinitionWidgetEq(controlDefinitionStack);
    controlDefinitionStack->addWidget(definitionPageMulti);
    controlDefinitionStack->addWidget(definitionPageMeter);
    controlDefinitionStack->addWidget(definitionPageEq);
    grid->addWidget(controlDefinitionStack, 7, 1, 1, 2);

    saveButton = new QPushButton(tr("Save to File"), this);
    loadButton = new QPushButton(tr("Load from File"), this);
    warningLabel = new QLabel(tr("Warning!"), this);
    warningLabel->setWordWrap(true);
    warningLabel->setMaximumWidth(300);
    warningLabel->setProperty("isAlert", true);
    editValuesButton = new QPushButton(tr("Edit Values"), this);
    replaceCusConButton = new QPushButton(tr("Replace Controller"), this);
    replaceCusConButton->setProperty("vid4_style", QString());
    okButton = new QPushButton(tr("Create Controller"), this);
    okButton->setProperty("vid4_style", QStringLiteral("accent"));
    okButton->setProperty("important", true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(loadButton);
    buttons->addStretch();
    buttons->addWidget(warningLabel, 1);
    buttons->addWidget(editValuesButton);
    buttons->addWidget(replaceCusConButton);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 9, 0, 1, 3);
    grid->setRowMinimumHeight(3, 6);
    grid->setRowMinimumHeight(6, 6);
    grid->setRowMinimumHeight(8, 6);
    grid->setRowStretch(7, 1);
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
    ctl.defaultValueEq = ctl.type == Zan::CusConCtlType::EqParametric ? Qel::Cus::buildDefaultEq(DefaultEqBands)
                                                                      : Zan::CusConEqValue();
    return ctl;
}

void CusConCreatorWindow::addControl()
{
    if (!addControlButton->isEnabled())
        return;
    const int row = m_model->addControl(controlDefinitionToBeAdded());
    setAutomatic(controlNameEdit, true);
    updateCtlName();
    if (row >= 0)
        controlsList->selectRow(row);
}

void CusConCreatorWindow::updateAddButtonEnabledState()
{
    ZanGui::forceStyleUpdate(controlNameEdit);
    addControlButton->setEnabled(isAcceptable(controlNameEdit) && m_model->rowCount() < MaxControls);
    ZanGui::setStyleProperty(addControlButton, "vid4_style",
                             m_model->rowCount() == 0 ? QStringLiteral("accent") : QString());
}

void CusConCreatorWindow::updateButtonEnabledStates()
{
    if (m_replaceTarget) {
        const DefinitionState state = m_replaceTarget->definitionState();
        if (state == DefinitionState::BeingErased || state == DefinitionState::Erased) {
            dropReplaceTarget();
            updateUiMode();
        }
    }
    const bool nameOk = isAcceptable(controllerNameEdit);
    const bool sameName = m_replaceTarget && m_replaceTarget->displayName() == controllerNameEdit->text();
    const int modelState = m_model->modelState();
    const bool targetOffline = m_replaceTarget && m_replaceTarget->definitionState() == DefinitionState::Offline;

    using Model = Qel::Cus::DefinitionModel;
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
    if (rows.isEmpty()) {
        controlDefinitionStack->setEnabled(false);
        controlDefinitionStack->setCurrentIndex(PageMulti);
        definitionPageMulti->setModel(nullptr);
        return;
    }
    controlDefinitionStack->setEnabled(true);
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
    if (!isAutomatic(controlNameEdit))
        return;
    controlNameEdit->setText(Qel::makeUniqueNumberedName(baseName(controlTypeBox->currentIndex()), m_model->ctlNames(),
                                                         MaxCtlNameLength));
}

void CusConCreatorWindow::updateName()
{
    if (!isAutomatic(controllerNameEdit))
        return;
    controllerNameEdit->setText(tr("CusCon %1").arg(QDateTime::currentDateTime().toString(Qt::ISODate)));
}

void CusConCreatorWindow::updateWindowTitle()
{
    setWindowTitle(tr("Custom Controller Creator") + (m_modified ? QStringLiteral("*") : QString()));
}

void CusConCreatorWindow::setDirty(bool dirty)
{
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
    disconnect(m_targetConnection);
    m_replaceTarget = nullptr;
}

void CusConCreatorWindow::notifyOldCusConDeleted()
{
    dropReplaceTarget();
    updateUiMode();
}

void CusConCreatorWindow::loadDefinitionToUi(const Zan::CusConDefinition &definition, bool replace,
                                             const Zan::CusConValues *values)
{
    dropReplaceTarget();
    m_model->restoreStateFromDefinition(definition);
    controllerNameEdit->setText(definition.displayName());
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
    updateUiMode();
    updateButtonEnabledStates();
    updateControlDefinitionStack();
    if (values)
        m_cusCon->setValues(*values);
    setDirty(false);
}

void CusConCreatorWindow::resetUi()
{
    loadDefinitionToUi(Zan::CusConDefinition(QString(), DefaultColour), false, nullptr);
    setAutomatic(controllerNameEdit, true);
    setAutomatic(controlNameEdit, true);
    updateCtlName();
    updateName();
    setDirty(false);
}

void CusConCreatorWindow::install(Qel::Cus::DeviceSyncer *replaced)
{
    std::vector<Zan::Device *> devices = m_model->controlledDevices();
    if (devices.empty())
        return;
    // The dialog covers the window and takes its input; disabling the window would disable the dialog too.
    m_submitDialog->run(std::move(devices), m_model->buildDefinition(controllerNameEdit->text(), colourButton->colour()),
                        replaced, m_cusCon->values());
}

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
    close();
}

bool CusConCreatorWindow::saveToFile()
{
    const QString name = controllerNameEdit->text();
    const QString proposed = QDir(startFolder()).filePath(Zan::makeSafeFileName(name));
    const QString file = chooseFileToSave(this, tr("Save Custom Controller to File..."), proposed, fileFilter());
    if (file.isEmpty())
        return false;
    const std::unique_ptr<Zan::CusConDefinition> definition = m_model->buildDefinition(name, colourButton->colour());
    QString error;
    try {
        if (!Qel::Cus::saveCusConFile(*definition, &m_cusCon->values(), file))
            error = tr("the file could not be written");
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        qCWarning(lcApp) << "CusCon definitinon" << file << "couldn't be written:" << error;
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Saving Custom Controller"),
                                 tr("The Custom Controller \"%1\" could not be saved to %2.").arg(name, file));
        return false;
    }
    QSettings().setValue(QLatin1String(PathSetting), QFileInfo(file).absolutePath());
    setDirty(false);
    return true;
}

void CusConCreatorWindow::loadFromFile()
{
    // Loading replaces the definition being edited: a modified one is offered for saving first.
    if (m_modified && !maybeSaveCusCon(true))
        return;
    const QString file = chooseFileToOpen(this, tr("Load Custom Controller from File..."), startFolder(), fileFilter());
    if (file.isEmpty())
        return;
    const Qel::Cus::CusConFileContents contents = Qel::Cus::loadCusConFile(file);
    if (!contents.definition) {
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Unreadable Custom Controller"),
                                 tr("The file \"%1\" could not be read as a Custom Controller definition.").arg(file));
        return;
    }
    loadDefinitionToUi(*contents.definition, false, contents.values.get());
    QSettings().setValue(QLatin1String(PathSetting), QFileInfo(file).absolutePath());
}

void CusConCreatorWindow::openEditValuesDialog()
{
    if (!m_preview) {
        m_preview = new CusConUI::PreviewWindow(m_cusCon, m_manager->repository(), this);
        m_preview->setAttribute(Qt::WA_DeleteOnClose);
    }
    ZanGui::showAndRaise(m_preview);
}

bool CusConCreatorWindow::maybeSaveCusCon(bool withCancel)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Save Custom Controller?");
    box.text = tr("Do you want to save the current editing state before closing this window?");
    box.buttons = {{tr("Save"), Prompter::Role::Accept}, {tr("Discard"), Prompter::Role::Destructive}};
    if (withCancel)
        box.buttons.append({tr("Cancel"), Prompter::Role::Reject});
    switch (Prompter::current().show(this, box)) {
    case 0: return saveToFile();
    case 1: setDirty(false); return true;
    default: return false;
    }
}

bool CusConCreatorWindow::prepareForClosing()
{
    return !m_modified || maybeSaveCusCon(true);
}

void CusConCreatorWindow::closeEvent(QCloseEvent *event)
{
    const auto *app = qobject_cast<ZanGui::ZanApplication *>(qApp);
    const bool shuttingDown = app && app->isShuttingDown();
    if (!m_modified || maybeSaveCusCon(!shuttingDown))
        event->accept();
    else
        event->ignore();
}

void CusConCreatorWindow::registerInterest(Zan::Device *device)
{
    if (auto *amp2 = qobject_cast<Qel::SyncManagerAmp2 *>(m_deviceManager->syncerForDevice(device)))
        m_interests.emplace_back(QSet<Qel::AbstractSyncManager::LinkCategory>{Qel::AbstractSyncManager::ActivePreset}, amp2);
}

void CusConCreatorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_interests.empty())
        return;
    for (Zan::Device *device : m_model->selectionModel()->devices())
        registerInterest(device);
    disconnect(m_deviceFoundConnection);
    m_deviceFoundConnection = connect(m_model->selectionModel(), &Qel::Cus::DeviceSelectionModel::deviceFound, this,
                                      &CusConCreatorWindow::registerInterest);
}

void CusConCreatorWindow::hideEvent(QHideEvent *event)
{
    disconnect(m_deviceFoundConnection);
    m_interests.clear();
    QDialog::hideEvent(event);
}
