/*
 * Lets the user pick one entry of the DSP library and adds it to the devices model as an
 * amplifier. The constructor has AddDeviceForm::build create the widgets, then ties the selection
 * to the OK button and both OK and a double click to accept. accept turns the selected row into
 * the ids and the name that the devices model needs.
 */
#include "app/system/editors/adddspdialog.h"

#include "app/common/prompter.h"
#include "app/system/editors/adddevicedialog_p.h"
#include "app/system/editors/adddevicenames.h"

#include "qel/project/dsplibrary.h"
#include "qel/scenario/devicesmodel.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>

AddDspDialog::AddDspDialog(Qel::DspLibrary *library, Qel::DevicesModel *devices, DefinitionManagerLink dddManager,
                           QWidget *parent)
    : QDialog(parent), m_library(library), m_devices(devices)
{
    const AddDeviceForm::Form form = AddDeviceForm::build(
        this, library,
        {"AddDspDialog", tr("Add DSP Amplifier"), "availableDspList", "importDddButton",
         tr("Install DSP Definition..."), "manageDddsButton", tr("Manage DSP Definitions"), false},
        dddManager);
    m_list = form.list;
    m_buttons = form.buttons;
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AddDspDialog::updateButtonState);
    // A model reset clears the selection without emitting selectionChanged, so OK would stay
    // enabled with nothing selected if this were not connected.
    connect(library, &QAbstractItemModel::modelReset, this, &AddDspDialog::updateButtonState);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &AddDspDialog::accept);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &AddDspDialog::accept);
    // Neither signal has fired yet, so the first state of OK is set by hand.
    updateButtonState();
}

AddDspDialog::~AddDspDialog() = default;

void AddDspDialog::start()
{
    showNormal();
    raise();
}

void AddDspDialog::updateButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(AddDeviceForm::hasExactlyOneSelectedRow(m_list));
}

void AddDspDialog::accept()
{
    const int row = AddDeviceForm::firstSelectedRow(m_list);
    // Without a selected row nothing is added and the dialog simply closes.
    if (row >= 0) {
        const QString name = AddDeviceNames::dspAmplifierName(m_library->deviceModelName(row));
        // A refused amplifier is told like a refused speaker system, not passed over in silence.
        if (m_devices->addDspAmplifier(m_library->deviceTypeId(row), Zan::DeviceUniqueId(),
                                       m_library->modelId(row), m_library->vendorId(row), name,
                                       Zan::PresetInfoList::Index(0, false, 0))
            < 0)
            Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed to add DSP Amplifier..."),
                                     tr("An error occurred when trying to add the DSP Amplifier."));
    }
    // Reached after a failed add as well, so the dialog closes in either case.
    QDialog::accept();
}
