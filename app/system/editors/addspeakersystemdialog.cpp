/*
 * Lets the user pick one system of the speaker library and adds it to the devices model. The
 * widgets come from AddDeviceForm::build; the constructor keeps the list and the button box and
 * connects them, so that OK follows the selection while OK and a double click both lead to accept.
 * accept looks up the description of the selected row, derives a name from it and passes on id and
 * name.
 */
#include "app/system/editors/addspeakersystemdialog.h"

#include "app/common/prompter.h"
#include "app/system/editors/adddevicedialog_p.h"
#include "app/system/editors/adddevicenames.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/speakers/speakersystemdescription.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>

AddSpeakerSystemDialog::AddSpeakerSystemDialog(Qel::SpeakerLibraryModel *model, Qel::DevicesModel *devices,
                                               DefinitionManagerLink dsdManager, QWidget *parent)
    : QDialog(parent), m_model(model), m_devices(devices)
{
    const AddDeviceForm::Form form = AddDeviceForm::build(
        this, model,
        {"AddSpeakerSystemDialog", tr("Add Speaker System"), "systemLibraryList", "importDsdButton",
         tr("Install Speaker Definitions ..."), "manageDsdButton", tr("Manage Speaker Definitions ..."), true},
        dsdManager);
    m_list = form.list;
    m_buttons = form.buttons;
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AddSpeakerSystemDialog::updateButtonState);
    // Resetting the library model empties the selection silently, without selectionChanged, so OK
    // has to be brought up to date from here too.
    connect(model, &QAbstractItemModel::modelReset, this, &AddSpeakerSystemDialog::updateButtonState);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &AddSpeakerSystemDialog::accept);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &AddSpeakerSystemDialog::accept);
    updateButtonState();
}

AddSpeakerSystemDialog::~AddSpeakerSystemDialog() = default;

void AddSpeakerSystemDialog::start()
{
    // showNormal also restores a minimised dialog, and raise puts an already open one on top.
    showNormal();
    raise();
}

void AddSpeakerSystemDialog::updateButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(AddDeviceForm::hasExactlyOneSelectedRow(m_list));
}

void AddSpeakerSystemDialog::accept()
{
    const int row = AddDeviceForm::firstSelectedRow(m_list);
    if (row >= 0) {
        const Qel::SpeakerSystemDescription system = m_model->systemDescription(row);
        // Whether the system has beam steering decides if the name is fitted to the device's
        // limit.
        const QString name = AddDeviceNames::speakerSystemName(system.name, system.hasBeamsteering());
        // A negative result means the system was not added; the user is told, and the dialog is
        // still accepted below.
        if (m_devices->addSpeakerSystem(system.id, name) < 0)
            Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed to add Speaker System..."),
                                     tr("An error occurred when trying to add the Speaker System."));
    }
    QDialog::accept();
}
