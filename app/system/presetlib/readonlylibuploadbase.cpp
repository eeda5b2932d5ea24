/*
 * Runs an upload from the button press to the report, leaving the choice of rows and the report's
 * wording to the subclass. The constructor takes the snapshot, filters the devices and fills the
 * form; triggerUploads then starts the rows through the filtered model. The end of an upload leads
 * to showFinalReport once no other is in progress.
 */
#include "app/system/presetlib/readonlylibuploadbase.h"

#include "app/system/presetlib/devicelibuploadmodel.h"
#include "app/system/presetlib/readonlylibfiltereduploadmodel.h"
#include "app/system/presetlib/readonlylibuploadform_p.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>

ReadOnlyLibUploadBase::ReadOnlyLibUploadBase(const Qel::PresetsSystemModel *presets,
                                             Qel::AbstractConnectedDevicesModel *devices,
                                             const Qel::Scenario *scenario, const QString &objectName,
                                             bool singleDevice, const QString &instruction, const QString &uploadText,
                                             QWidget *parent)
    : QDialog(parent)
    , m_uploadModel(new DeviceLibUploadModel(devices, this))
    , m_filtered(new ReadOnlyLibFilteredUploadModel(m_uploadModel, this))
    , m_referenceVersion(Qel::Kep::extractVersionNumber(scenario))
    , m_snapshot(Qel::Kep::PresetLibSnapshot::build(presets))
    , m_form(std::make_unique<ReadOnlyLibUploadForm>())
{
    setObjectName(objectName);
    m_filtered->setFilterForSpecs(m_snapshot.miniSpecs());
    using Arrangement = ReadOnlyLibUploadForm::Arrangement;
    m_form->setUp(this, singleDevice ? Arrangement::SingleDevice : Arrangement::SideBySide, instruction, uploadText,
                  m_filtered);
    // The form's buttons are null until setUp has run, so the connections come after it.
    connect(m_form->closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_form->uploadButton, &QPushButton::clicked, this, &ReadOnlyLibUploadBase::triggerUploads);
    connect(m_form->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_form->summary->setHtml(Qel::Kep::htmlEncoderLibDescription(m_snapshot, m_referenceVersion));
}

// Defined here, where ReadOnlyLibUploadForm is complete, as the unique_ptr needs that to delete
// it.
ReadOnlyLibUploadBase::~ReadOnlyLibUploadBase() = default;

void ReadOnlyLibUploadBase::triggerUploads()
{
    // The library and version must be in the model before the first row is started.
    m_uploadModel->prepareUpload(uploadLibraryOf(m_snapshot), m_referenceVersion.value_or(0));
    m_started = true;
    // Connected before the rows start, so no end is missed. With three devices running, the first
    // two ends find uploads in progress and the third brings the report.
    connect(m_uploadModel, &DeviceLibUploadModel::libUploadFinished, this, [this] {
        if (!m_uploadModel->anyUploadsInProgress())
            showFinalReport();
    });
    for (const QModelIndex &row : rowsToUpload())
        m_filtered->setData(row, true, ReadOnlyLibFilteredUploadModel::StartUploadRole);
    // Blocks a second run, which would connect the report again; showReport enables the buttons
    // once more.
    m_form->buttonStack->setEnabled(false);
}

bool ReadOnlyLibUploadBase::uploading() const
{
    return m_started && m_uploadModel->anyUploadsInProgress();
}

void ReadOnlyLibUploadBase::closeEvent(QCloseEvent *event)
{
    if (uploading())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape and the Cancel button arrive here without a close event, so the check in closeEvent alone
// would not hold them back.
void ReadOnlyLibUploadBase::reject()
{
    if (!uploading())
        QDialog::reject();
}
