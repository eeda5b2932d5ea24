/*
 * Finds what disagrees within one device (firmware, preset library, device name), shows a column
 * with repair options for each finding and carries out the chosen repairs. The constructor builds
 * all columns, hides those without a finding and creates models only for the rest. accept then
 * runs the repairs in a fixed order: firmware in a modal dialog, then presets, then the name, the
 * last two as requests whose finished signal leads to the next step. A failure at any step ends
 * the chain, and endRepair is the common way out. m_repairStarted stays set once the repairs
 * begin, while m_repairRunning is cleared at the end.
 */
#include "app/devices/firmware/devicedoctordialog.h"

#include "app/common/prompter.h"
#include "app/devices/firmware/deviceinconsistencies.h"
#include "app/devices/firmware/firmwarecompatibility.h"
#include "app/devices/firmware/firmwareupdatedialog.h"
#include "app/devices/firmware/inconsistentdeviceinfomodel.h"
#include "app/devices/firmware/inconsistentfirmwaremodel.h"
#include "app/devices/firmware/inconsistentpresetlistmodel.h"
#include "app/devices/firmware/inconsistentpresetsbystatemodel.h"
#include "app/devices/firmware/repairpresetlibrequest.h"
#include "app/logging.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zan/common/exception.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/protocol/devicecommandflags.h"
#include "zangui/delegates/readonlydelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using State = InconsistentPresetListModel::ExtPresetState;

namespace {

constexpr quint8 AllComponents = 255;
// 120000 ms are two minutes.
constexpr int FirmwareUpdateTimeoutMs = 120000;

// The states each preset option keeps and removes.
struct PresetOption
{
    // Also holds the untranslated text: QT_TRANSLATE_NOOP only marks it for translation, and
    // buildForm passes it through tr.
    const char *objectName;
    const char *text;
    QVector<State> kept;
    QVector<State> removed;
};

// Indexed by PresetOptionId, so the order here and in the enum must stay the same. In each entry
// the three states are split between kept and removed with none left out or named twice, so every
// such preset shows up in just one of the two tables.
const PresetOption PresetOptions[] = {
    {"optPresetOnlyIncomplete", QT_TRANSLATE_NOOP("DeviceDoctorDialog", "Remove only incomplete"),
     {State::Okay, State::Incompatible}, {State::Incomplete}},
    {"optPresetIncompleteAndIncompat",
     QT_TRANSLATE_NOOP("DeviceDoctorDialog", "Remove incomplete and incompatible presets"), {State::Okay},
     {State::Incomplete, State::Incompatible}},
    {"optPresetResetFlash", QT_TRANSLATE_NOOP("DeviceDoctorDialog", "Reset flash (delete all presets)"), {},
     {State::Okay, State::Incomplete, State::Incompatible}},
    {"optPresetDoNothing", QT_TRANSLATE_NOOP("DeviceDoctorDialog", "Do nothing (library remains unusable)"),
     {State::Okay, State::Incomplete, State::Incompatible}, {}},
};
// The values of these enums are the ids of the buttons in their groups, which is what checkedId
// returns.
enum PresetOptionId { OnlyIncomplete, IncompleteAndIncompatible, ResetFlash, PresetDoNothing };
enum NameOptionId { UseName, NameDoNothing };
enum FirmwareOptionId { Update, FirmwareDoNothing };

// Takes a ready-made table so that the plain and the hovering kind get the same look. The parent
// given here owns it from then on.
QTableView *makeTable(QTableView *table, const char *objectName, QWidget *parent)
{
    const ZanGui::Scaler scaler(parent);
    table->setParent(parent);
    table->setObjectName(QLatin1String(objectName));
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setProperty("hasHeader", true);
    table->setMinimumWidth(scaler.px(200));
    table->setMaximumWidth(scaler.px(500));
    return table;
}

// For tables that only show something: their rows can be neither selected, focused nor edited.
void makeInert(QTableView *table)
{
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setItemDelegate(new ZanGui::ReadOnlyDelegate(table));
}

// The button is created without a parent; adding it to the layout of a group box hands it to that
// box. The group only tracks which button is checked and does not own them.
QRadioButton *addOption(QButtonGroup *group, int id, const char *objectName, const QString &text, QLayout *layout)
{
    auto *button = new QRadioButton(text);
    button->setObjectName(QLatin1String(objectName));
    group->addButton(button, id);
    layout->addWidget(button);
    return button;
}

void stretchColumn(QTableView *table, int stretched)
{
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Addresses a single column, so the table must have its model before this is called.
    header->setSectionResizeMode(stretched, QHeaderView::Stretch);
}

} // namespace

// Plain pointers to the widgets; the widgets belong to their Qt parents and are not deleted with
// this struct.
struct DeviceDoctorDialog::Form
{
    QGroupBox *presetLibBox = nullptr;
    QTableView *presetsKeptTable = nullptr;
    QTableView *presetsRemovedTable = nullptr;
    QGroupBox *deviceNameBox = nullptr;
    ZanGui::RowWiseHoverTableView *deviceNameTable = nullptr;
    QGroupBox *firmwareBox = nullptr;
    QTableView *firmwareTable = nullptr;
    QRadioButton *optFWUpdate = nullptr;
    QRadioButton *optFWDoNothing = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *okayButton = nullptr;
};

DeviceDoctorDialog::DeviceDoctorDialog(Zan::Device *device, const Qel::FirmwareRepositoryUniversal *firmwareRepository,
                                       QWidget *parent)
    : QDialog(parent)
    , m_device(device)
    , m_repository(firmwareRepository)
    , m_identity(Zan::deviceSpecMini(device))
    , m_form(std::make_unique<Form>())
{
    Q_ASSERT(device && firmwareRepository);
    buildForm();
    // Has to come before the tests below, which read a column's presence from the visibility of
    // its box. The models of a hidden column stay null, so code that uses them checks the column
    // first.
    updateColumnVisibility();
    if (hasPresetLibColumn())
        initPresetLibColumn();
    if (hasDeviceInfoColumn())
        initDeviceInfoColumn();
    if (hasFirmwareColumn())
        initFirmwareColumn();
    connect(m_form->cancelButton, &QPushButton::clicked, this, &DeviceDoctorDialog::reject);
    connect(m_form->okayButton, &QPushButton::clicked, this, &DeviceDoctorDialog::accept);
    connect(device, &Zan::Device::deviceDataChanged, this, &DeviceDoctorDialog::onDeviceDataChanged);
    connect(device, &Zan::Device::onlineStateChanged, this, &DeviceDoctorDialog::updateOkayButtonState);
}

DeviceDoctorDialog::~DeviceDoctorDialog()
{
    // The override cursor applies to the whole application and would outlive a dialog destroyed in
    // the middle of a repair.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
}

bool DeviceDoctorDialog::isNeededForDevice(const Zan::Device *device)
{
    // A null device needs no repair, and neither does one without a single finding.
    return device && inconsistenciesOfDevice(device) != DeviceInconsistencies();
}

void DeviceDoctorDialog::buildForm()
{
    const ZanGui::Scaler scaler(this);
    setWindowTitle(tr("Device Doctor"));
    resize(scaler.size(QSize(1176, 563)));
    Form &f = *m_form;

    f.presetLibBox = new QGroupBox(tr("Preset Library"), this);
    f.presetLibBox->setObjectName(QStringLiteral("presetLibBox"));
    auto *presetLayout = new QVBoxLayout(f.presetLibBox);
    presetLayout->addWidget(new QLabel(tr("To be kept"), f.presetLibBox));
    f.presetsKeptTable = makeTable(new QTableView, "presetsKeptTable", f.presetLibBox);
    makeInert(f.presetsKeptTable);
    presetLayout->addWidget(f.presetsKeptTable);
    auto *removedLabel = new QLabel(tr("To be removed"), f.presetLibBox);
    removedLabel->setProperty("isWarning", true);
    presetLayout->addWidget(removedLabel);
    f.presetsRemovedTable = makeTable(new QTableView, "presetsRemovedTable", f.presetLibBox);
    makeInert(f.presetsRemovedTable);
    presetLayout->addWidget(f.presetsRemovedTable);
    m_presetChoice = new QButtonGroup(this);
    for (int id = OnlyIncomplete; id <= PresetDoNothing; ++id)
        addOption(m_presetChoice, id, PresetOptions[id].objectName, tr(PresetOptions[id].text), presetLayout);
    // The toggle signals are connected only later, in the init methods, so checking a default here
    // does not reach handlers whose models do not exist yet.
    m_presetChoice->button(OnlyIncomplete)->setChecked(true);

    f.deviceNameBox = new QGroupBox(tr("Device Name"), this);
    f.deviceNameBox->setObjectName(QStringLiteral("deviceNameBox"));
    auto *nameLayout = new QVBoxLayout(f.deviceNameBox);
    nameLayout->addWidget(new QLabel(tr("Device name / Component"), f.deviceNameBox));
    f.deviceNameTable = new ZanGui::RowWiseHoverTableView;
    makeTable(f.deviceNameTable, "deviceNameTable", f.deviceNameBox);
    f.deviceNameTable->setSelectionMode(QAbstractItemView::SingleSelection);
    f.deviceNameTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    f.deviceNameTable->horizontalHeader()->setHighlightSections(false);
    f.deviceNameTable->setItemDelegate(new ZanGui::RowWiseHoverDelegateDecorator(
        new ZanGui::ReadOnlyDelegate(f.deviceNameTable), f.deviceNameTable));
    nameLayout->addWidget(f.deviceNameTable);
    m_nameChoice = new QButtonGroup(this);
    addOption(m_nameChoice, UseName, "optInfoUseName", tr("Use selected name for system"), nameLayout)
        ->setChecked(true);
    addOption(m_nameChoice, NameDoNothing, "optInfoDoNothing", tr("Do nothing"), nameLayout);

    f.firmwareBox = new QGroupBox(tr("Firmware"), this);
    f.firmwareBox->setObjectName(QStringLiteral("firmwareBox"));
    auto *firmwareLayout = new QVBoxLayout(f.firmwareBox);
    firmwareLayout->addWidget(new QLabel(tr("Firmware Version / Component"), f.firmwareBox));
    f.firmwareTable = makeTable(new QTableView, "firmwareTable", f.firmwareBox);
    makeInert(f.firmwareTable);
    firmwareLayout->addWidget(f.firmwareTable);
    m_firmwareChoice = new QButtonGroup(this);
    f.optFWUpdate = addOption(m_firmwareChoice, Update, "optFWUpdate", QString(), firmwareLayout);
    f.optFWUpdate->setChecked(true);
    f.optFWDoNothing = addOption(m_firmwareChoice, FirmwareDoNothing, "optFWDoNothing",
                                 tr("Do nothing (may lead to unexpected behaviour)"), firmwareLayout);

    auto *columns = new QHBoxLayout;
    for (QGroupBox *box : {f.presetLibBox, f.deviceNameBox, f.firmwareBox}) {
        box->setMaximumWidth(scaler.px(500));
        columns->addWidget(box, 1);
    }
    f.cancelButton = new QPushButton(tr("Cancel"), this);
    f.cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Keeps Cancel from becoming the default button when it has the focus, so Enter stays with the
    // repair button.
    f.cancelButton->setAutoDefault(false);
    f.okayButton = new QPushButton(tr("Perform Repair Actions"), this);
    f.okayButton->setObjectName(QStringLiteral("okayButton"));
    f.okayButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(f.cancelButton);
    buttons->addWidget(f.okayButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    f.okayButton->setFocus();
}

bool DeviceDoctorDialog::hasPresetLibColumn() const
{
    // isVisible would be false until the dialog is on screen, yet the constructor already asks;
    // isHidden reflects only what updateColumnVisibility set.
    return !m_form->presetLibBox->isHidden();
}

bool DeviceDoctorDialog::hasDeviceInfoColumn() const
{
    return !m_form->deviceNameBox->isHidden();
}

bool DeviceDoctorDialog::hasFirmwareColumn() const
{
    return !m_form->firmwareBox->isHidden();
}

void DeviceDoctorDialog::updateColumnVisibility()
{
    const DeviceInconsistencies found = inconsistenciesOfDevice(m_device);
    m_form->firmwareBox->setVisible(found.testFlag(DeviceInconsistency::Firmware));
    m_form->deviceNameBox->setVisible(found.testFlag(DeviceInconsistency::DeviceName));
    m_form->presetLibBox->setVisible(found.testFlag(DeviceInconsistency::PresetLibrary));
}

void DeviceDoctorDialog::initPresetLibColumn()
{
    Zan::PresetListSyncer *syncer = m_device->presetListSyncer();
    Q_ASSERT(syncer);
    m_presetModel = new InconsistentPresetListModel(syncer->presetList(), this);
    // Both tables filter the same list model, each by its own set of states, so a change of option
    // only swaps the sets.
    m_keptModel = new InconsistentPresetsByStateModel(m_presetModel, this);
    m_removedModel = new InconsistentPresetsByStateModel(m_presetModel, this);
    m_form->presetsKeptTable->setModel(m_keptModel);
    m_form->presetsRemovedTable->setModel(m_removedModel);
    stretchColumn(m_form->presetsKeptTable, 0);
    stretchColumn(m_form->presetsRemovedTable, 0);
    // The signal comes twice for each change, once for the button going off and once for the one
    // going on. The handler works everything out anew from checkedId, so the repetition changes
    // nothing.
    connect(m_presetChoice, QOverload<QAbstractButton *, bool>::of(&QButtonGroup::buttonToggled), this, [this] {
        updatePresetLibTables();
        updateOkayButtonState();
    });
    // Fills the tables for the default option, which was checked before the connection existed.
    updatePresetLibTables();
}

void DeviceDoctorDialog::initDeviceInfoColumn()
{
    m_nameModel = new InconsistentDeviceInfoModel(m_device->deviceData(), this);
    m_form->deviceNameTable->setModel(m_nameModel);
    stretchColumn(m_form->deviceNameTable, 0);
    // Starts with a name selected, as the name repair does nothing without a selection.
    m_form->deviceNameTable->selectRow(0);
    connect(m_nameChoice, QOverload<QAbstractButton *, bool>::of(&QButtonGroup::buttonToggled), this,
            &DeviceDoctorDialog::updateOkayButtonState);
}

void DeviceDoctorDialog::initFirmwareColumn()
{
    const Zan::DeviceData data = m_device->deviceData();
    m_firmwareModel = new InconsistentFirmwareModel(data, this);
    m_form->firmwareTable->setModel(m_firmwareModel);
    stretchColumn(m_form->firmwareTable, 1);
    // The model's width for the component column is that of its cells, which leaves its title clipped.
    QHeaderView *header = m_form->firmwareTable->horizontalHeader();
    const QString title = m_firmwareModel->headerData(0, Qt::Horizontal).toString();
    // The minimum applies to both the title's column and the others: the width of the title's text
    // plus a scaled margin.
    header->setMinimumSectionSize(header->fontMetrics().horizontalAdvance(title) + ZanGui::Scaler(this).px(24));
    const Zan::FirmwareVersionNumber available = m_repository->versionNumber(data);
    const QVector<Zan::FirmwareVersionNumber> versions = m_firmwareModel->fwVersionPerComponent();
    // Without a known version in the repository the update cannot be chosen, and doing nothing
    // becomes the checked option.
    if (!isFirmwareVersionSet(available)) {
        m_form->optFWUpdate->setText(tr("No firmware available"));
        m_form->optFWUpdate->setEnabled(false);
        m_form->optFWDoNothing->setChecked(true);
        m_form->optFWDoNothing->setText(tr("No automatic firmware update possible.\nPlease contact support for help."));
    } else {
        // The wording depends on how all components compare with the available version. With 1.3
        // available, components on 1.2 and 1.3 give "Update", 1.3 and 1.4 give "Downgrade", and
        // 1.2 and 1.4 give "Install", as some go up and others down.
        const auto notAbove = [&](const Zan::FirmwareVersionNumber &v) { return v <= available; };
        const auto notBelow = [&](const Zan::FirmwareVersionNumber &v) { return v >= available; };
        QString text;
        if (std::all_of(versions.begin(), versions.end(), notAbove))
            text = tr("Update firmware to v%1 on all DSPs");
        else if (std::all_of(versions.begin(), versions.end(), notBelow))
            text = tr("Downgrade firmware to v%1 on all DSPs");
        else
            text = tr("Install firmware v%1 on all DSPs");
        m_form->optFWUpdate->setText(text.arg(available.toDisplayString()));
    }
    connect(m_firmwareChoice, QOverload<QAbstractButton *, bool>::of(&QButtonGroup::buttonToggled), this,
            &DeviceDoctorDialog::updateOkayButtonState);
}

void DeviceDoctorDialog::updateOkayButtonState()
{
    // Once the repairs run, the buttons stay disabled until the dialog closes.
    if (m_repairStarted)
        return;
    bool enabled = false;
    // A column set to do nothing falls through to the next one, so a single chosen repair is
    // enough. With firmware and presets both on "Do nothing" and the name option on "Use selected
    // name", the button is enabled if the device is online; with all three on "Do nothing" it is
    // disabled.
    if (hasFirmwareColumn() && m_firmwareChoice->checkedId() != FirmwareDoNothing)
        enabled = m_device->isOnline();
    else if (hasPresetLibColumn() && m_presetChoice->checkedId() != PresetDoNothing)
        enabled = m_device->isOnline();
    else if (hasDeviceInfoColumn())
        enabled = m_nameChoice->checkedId() != NameDoNothing && m_device->isOnline();
    m_form->okayButton->setEnabled(enabled);
}

void DeviceDoctorDialog::onDeviceDataChanged()
{
    // The repairs themselves change the device data, so changes after the start are expected.
    // Before it, only a change of the identity recorded in the constructor matters, because the
    // columns and models were built for that device.
    if (m_repairStarted || Zan::deviceSpecMini(m_device) == m_identity)
        return;
    Prompter::current().tell(this, Prompter::Icon::Warning, tr("Unexpected Change of Device Configuration"),
                             tr("An unexpected change of the device configuration occurred during the execution "
                                "of Device Doctor."));
    QDialog::done(QDialog::Rejected);
}

void DeviceDoctorDialog::updatePresetLibTables()
{
    // checkedId is -1 when no button is checked; the lower bound turns that into entry 0 and keeps
    // the index within the array.
    const int chosen = std::max(0, m_presetChoice->checkedId());
    m_keptModel->setStatesToShow(PresetOptions[chosen].kept);
    m_removedModel->setStatesToShow(PresetOptions[chosen].removed);
}

void DeviceDoctorDialog::accept()
{
    if (m_repairStarted)
        return;
    // Set before the first repair, so a second accept, a data change or a change of the online
    // state can no longer interfere.
    m_repairStarted = true;
    m_repairRunning = true;
    m_form->okayButton->setEnabled(false);
    m_form->cancelButton->setEnabled(false);
    // Runs to its end inside this call. The wait cursor is set only afterwards, so the user has a
    // normal pointer in the firmware dialog.
    if (!carryOutFirmwareUpdate()) {
        endRepair();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
    Zan::AbstractRequest *request = carryOutPresetLibRepair();
    // Null means that there is nothing to do for the presets, not that something failed, so the
    // name comes next.
    if (!request) {
        continueWithDeviceInfo();
        return;
    }
    connect(request, &Zan::AbstractRequest::finished, this, &DeviceDoctorDialog::continueWithDeviceInfo);
    // showErrorMsg ends the repair, so after a failed preset step the name is left alone.
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        showErrorMsg(reason, tr("Preset Library"));
    });
}

void DeviceDoctorDialog::reject()
{
    // A running request still reports back to this dialog, so Cancel, Escape and closing the
    // window have no effect until endRepair has cleared the flag.
    if (m_repairRunning)
        return;
    QDialog::reject();
}

void DeviceDoctorDialog::continueWithDeviceInfo()
{
    Zan::AbstractRequest *request = carryOutDeviceInfoRepair();
    // Null covers both a name repair that was not wanted and one that could not be started; in
    // either case the repair ends here.
    if (!request) {
        endRepair();
        return;
    }
    connect(request, &Zan::AbstractRequest::finished, this, &DeviceDoctorDialog::endRepair);
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        showErrorMsg(reason, tr("Device Info"));
    });
}

void DeviceDoctorDialog::endRepair()
{
    // Clearing the flag with the cursor keeps the destructor from restoring it a second time,
    // which could take away an override cursor set by someone else.
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    m_repairRunning = false;
    QDialog::done(QDialog::Rejected);
}

// True means that the next repairs may go on, either because no firmware update was asked for or
// because it succeeded. On false the user has already been told why, and the caller just ends the
// repair.
bool DeviceDoctorDialog::carryOutFirmwareUpdate()
{
    if (!hasFirmwareColumn() || m_firmwareChoice->checkedId() == FirmwareDoNothing)
        return true;
    auto *device = qobject_cast<Zan::DirectlyConnectedDevice *>(m_device);
    Q_ASSERT(device); // the column is shown for directly connected devices only
    // One copy of the data serves for both the file and the target version, so the two refer to
    // the same state of the device.
    const Zan::DeviceData data = device->deviceData();
    const QString file = m_repository->filename(data);
    if (file.isEmpty()) {
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("No Firmware Found"),
                                 tr("The software could not finde a firmware for the device."));
        return false;
    }
    // Lives on the stack, which is enough because exec below returns only after the dialog is
    // closed. It is declared before the dialog that uses it and so is destroyed after it.
    Zan::FirmwareUploader uploader(QStringLiteral("tftp_tmp"), m_repository, this);
    uploader.setTimeoutInterval(std::chrono::milliseconds(FirmwareUpdateTimeoutMs));
    uploader.setFirmwareFile(file);
    if (!isFirmwareCompatible(&uploader, device)) {
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("No Compatible Firmware Found"),
                                 tr("The software could not finde a compatible firmware for the device."));
        return false;
    }
    FirmwareUpdateDialog dialog(&uploader, device, this);
    dialog.setTargetFirmwareVersion(m_repository->versionNumber(data));
    // Events are still handled while this blocks, so the device may report changed data in the
    // meantime; onDeviceDataChanged ignores that because the repair has started.
    dialog.exec();
    // Erasing presets or renaming on firmware that did not change could leave the device worse off.
    if (dialog.outcome() == FirmwareUpdateDialog::Outcome::Succeeded)
        return true;
    Prompter::current().tell(this, Prompter::Icon::Warning, tr("Repair Stopped"),
                             tr("The firmware on \"%1\" was not updated, so the repair stopped there: the preset "
                                "library and the device name were left as they are.")
                                 .arg(m_device->name()));
    return false;
}

// Returns the running step's request for the caller to connect to, or null if there is nothing to
// do. A reset erases the flash with the flag for user settings only; the other two options remove
// presets one by one.
Zan::AbstractRequest *DeviceDoctorDialog::carryOutPresetLibRepair()
{
    if (!hasPresetLibColumn() || m_presetChoice->checkedId() == PresetDoNothing)
        return nullptr;
    if (m_presetChoice->checkedId() == ResetFlash)
        return m_device->eraseFlashMemory(Zan::EraseFlashUserSettingsOnly);
    // Collects the rows of the "To be removed" table, so what gets removed is what the user saw
    // there: 2 rows listed give 2 locations.
    QVector<Qel::PresetMultiLocation> locations;
    for (int row = 0; row < m_removedModel->rowCount(); ++row)
        locations << m_removedModel->presetLocationForRow(row);
    return new RepairPresetLibRequest(m_device->presetListSyncer(), locations, this);
}

// Null stands for a hidden column, the "Do nothing" option, a missing selection or a name that was
// refused. Only the refused name is shown to the user; the missing selection is logged.
Zan::AbstractRequest *DeviceDoctorDialog::carryOutDeviceInfoRepair()
{
    if (!hasDeviceInfoColumn() || m_nameChoice->checkedId() == NameDoNothing)
        return nullptr;
    const QModelIndexList selected = m_form->deviceNameTable->selectionModel()->selectedRows(0);
    if (selected.isEmpty()) {
        qCCritical(lcApp).noquote() << "Unexpected empty selection for" << m_device->technicalName();
        return nullptr;
    }
    const QString name = selected.first().data().toString();
    // The new name goes into a local copy, so a refused name leaves the device's own data as it
    // was.
    Zan::DeviceData data = m_device->deviceData();
    try {
        data.setName(name);
    } catch (const Zan::IllegalDeviceName &) {
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Repairing %1").arg(tr("Device Info")),
                                 tr("The name \"%1\" cannot be given to \"%2\": a device name has 1 to 31 Latin-1 "
                                    "characters.")
                                     .arg(name, m_device->name()));
        return nullptr;
    }
    // Addresses all components at once, as the repair is meant to leave them with the same name.
    return m_device->submitDeviceData(data, AllComponents);
}

// In the texts %1 is the part being repaired and %2 the device name, in whichever order the
// sentence needs. For "Device Info" and a device called "Amp 3", a timeout reads: Request to "Amp
// 3" timed out while repairing Device Info.
void DeviceDoctorDialog::showErrorMsg(Zan::AbstractRequest::FailureReason reason, const QString &what)
{
    QString text;
    switch (reason) {
    case Zan::AbstractRequest::Rejected:
        text = tr("Request to \"%2\" was rejected by the device while repairing %1.");
        break;
    case Zan::AbstractRequest::TimedOut:
        text = tr("Request to \"%2\" timed out while repairing %1.");
        break;
    case Zan::AbstractRequest::ProcessingError:
        text = tr("Repairing %1 on \"%2\" failed due to a system error.");
        break;
    default:
        text = tr("Repairing %1 on \"%2\" failed:\nRequest was aborted.");
        break;
    }
    // Gives the user a normal pointer for the message. endRepair finds the flag cleared and does
    // not restore the cursor again.
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    // Both values are filled in by a single arg call, so a device name that itself contains %1 is
    // shown as it is and not replaced.
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Repairing %1").arg(what),
                             text.arg(what, m_device->name()));
    endRepair();
}
