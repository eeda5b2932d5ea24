#include "app/devices/firmware/amp2presetlibuploaddialog.h"

#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/logging.h"

#include "qel/errors.h"
#include "qel/speakers/amp2globalpresetlib.h"
#include "qel/speakers/dsdpresetlibfacade.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/sync/presetlibuploadrequest.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cmath>

namespace Kos::Sui {

namespace {

using Category = Qel::AbstractSyncManager::LinkCategory;

constexpr quint8 InvalidVersion = 255;

Amp2PresetLibUploadDialog::FileChooser &fileChooser()
{
    static Amp2PresetLibUploadDialog::FileChooser chooser;
    return chooser;
}

QString chooseFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    if (const auto &chooser = fileChooser())
        return chooser(parent, caption, start, filter);
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

// Why a library file could not be read, in the user's words; the technical text goes to the log. The
// reader says "not found" also for a file that is there but no archive or one without a description.
QString unreadableReason(const Zan::Exception &e, const QString &path)
{
    if (dynamic_cast<const Zan::ConfigFileNotFoundError *>(&e)) {
        return QFileInfo::exists(path)
                   ? Amp2PresetLibUploadDialog::tr("It is no preset library archive, or the archive is damaged.")
                   : Amp2PresetLibUploadDialog::tr("The file cannot be opened.");
    }
    if (dynamic_cast<const Zan::UnsupportedFormatVersion *>(&e))
        return Amp2PresetLibUploadDialog::tr("It was made by a newer version of this program.");
    if (dynamic_cast<const Zan::ConfigurationError *>(&e))
        return Amp2PresetLibUploadDialog::tr("Its content is damaged, or it is no preset library.");
    return e.message();
}

void refuse(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

QString definitionSuffix()
{
    return Config::Kep::SpeakerDefinitionFileSuffix.toUpper();
}

// Built-in libraries are scenario databases; an uploaded one must be a definition archive.
bool isScenarioDatabase(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

std::optional<quint8> deviceLibVersion(const Zan::Device *device)
{
    const Zan::PresetListSyncer *syncer = device->presetListSyncer();
    return syncer ? syncer->presetLibVersion() : std::nullopt;
}

QString phaseText(int phase)
{
    using Phase = Qel::PresetLibUploadRequest::Phase;
    switch (phase) {
    case Phase::EraseFlash:
    case Phase::Purging:
        return Amp2PresetLibUploadDialog::tr("Preparing...");
    case Phase::Uploading:
        return Amp2PresetLibUploadDialog::tr("Uploading...");
    case Phase::SendingMapping:
    case Phase::RereadingLists:
        return Amp2PresetLibUploadDialog::tr("Finalizing...");
    case Phase::Done:
        return QStringLiteral("...");
    default:
        return {};
    }
}

} // namespace

Amp2PresetLibUploadDialog *
Amp2PresetLibUploadDialog::prepareUpdateDialog(Qel::SyncManagerAmp2 *syncManager,
                                               const Qel::ScenarioConfiguration *configuration,
                                               FirmwareUpdateUIHelper *firmwareUi, QWidget *parent)
{
    Q_ASSERT(syncManager && configuration && firmwareUi);
    Zan::Device *device = syncManager->device();
    const std::shared_ptr<Qel::DsdPresetLibFacade> facade = configuration->sharedDefaultDsdPresetLib();
    if (!facade || !facade->version()) {
        qCWarning(lcApp).noquote() << "No preset lib available for" << device->technicalName();
        refuse(parent, tr("Operation not supported"), tr("No preset lib available for this type of device."));
        return nullptr;
    }
    const auto reportsLibVersion = [](const Zan::Device *d) { return deviceLibVersion(d).has_value(); };
    if (!firmwareUi->requireFirmware(device, reportsLibVersion,
                                     tr("A firmware update is needed in order to update the preset libary."), false))
        return nullptr;
    if (!facade->amp2GlobalPresetLib(Zan::deviceSpecMini(device))) {
        refuse(parent, tr("Error Updating Preset Library"),
               tr("This software version does not contain presets for this type of device."));
        return nullptr;
    }
    if (!facade->validateDddCompleteness()) {
        refuse(parent, tr("Error Updatinig Preset Library"),
               tr("Installing the default Preset Library is not possible as long as one of the %1s in this "
                  "application is overridden by a user-defined version.")
                   .arg(definitionSuffix()));
        return nullptr;
    }
    return new Amp2PresetLibUploadDialog(syncManager, facade, true, parent);
}

Amp2PresetLibUploadDialog *
Amp2PresetLibUploadDialog::prepareUploadDialog(Qel::SyncManagerAmp2 *syncManager,
                                               const Qel::ScenarioConfiguration *configuration, QWidget *parent)
{
    Q_ASSERT(syncManager && configuration);
    Zan::Device *device = syncManager->device();
    const QString key = QStringLiteral("presetLibFnam");
    QSettings settings;
    const QString start =
        settings.value(key, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).toString();
    const QString path = chooseFile(parent, tr("Upload Preset Lib to \"%1\"").arg(device->name()), start,
                                    tr("Preset Library (*.plib)"));
    if (path.isEmpty())
        return nullptr;
    settings.setValue(key, path);

    const QString unreadable = tr("The selected project file \"%1\" could not be read as a preset library:\n%2");
    if (isScenarioDatabase(path)) {
        qCDebug(lcApp) << "Error opening Preset Lib" << path << ": a scenario database";
        refuse(parent, tr("Error Opening Preset Library"),
               unreadable.arg(path, tr("It is a scenario database, not a preset library archive.")));
        return nullptr;
    }
    auto library = std::make_unique<Qel::SpeakerLibrary>(configuration->repository());
    Qel::SpeakerLibrary::DsdKey dsdId;
    try {
        dsdId = library->parseDsdFile(path).first;
    } catch (const Zan::Exception &e) {
        qCDebug(lcApp) << "Error opening Preset Lib" << path << ":" << e.message();
        refuse(parent, tr("Error Opening Preset Library"), unreadable.arg(path, unreadableReason(e, path)));
        return nullptr;
    }
    const auto facade =
        std::make_shared<const Qel::DsdPresetLibFacade>(configuration->speakerLib(), dsdId, std::move(library));
    if (!facade->validateExtraLibs()) {
        refuse(parent, tr("Error Opening Preset Library"), tr("Preset libraries could not be validated."));
        return nullptr;
    }
    if (!facade->validateDddCompleteness()) {
        refuse(parent, tr("Error Opening Preset Library"),
               tr("The set of speaker presets required in this preset lib is not consistent with the %1s currently "
                  "installed for this application.")
                   .arg(definitionSuffix()));
        return nullptr;
    }
    if (!facade->amp2GlobalPresetLib(Zan::deviceSpecMini(device))) {
        refuse(parent, tr("Error Uploading Preset Library"),
               tr("The selected preset library does not contain presets for this type of device."));
        return nullptr;
    }
    return new Amp2PresetLibUploadDialog(syncManager, facade, false, parent);
}

void Amp2PresetLibUploadDialog::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

Amp2PresetLibUploadDialog::Amp2PresetLibUploadDialog(Qel::SyncManagerAmp2 *syncManager,
                                                     std::shared_ptr<const Qel::DsdPresetLibFacade> facade,
                                                     bool withIgnoreButton, QWidget *parent)
    : QDialog(parent)
    , m_syncManager(syncManager)
    , m_device(syncManager->device())
    , m_facade(std::move(facade))
    , m_factoryLib(m_facade->amp2GlobalPresetLib(Zan::deviceSpecMini(m_device)))
    , m_interest({Category::XoverPresetInfoList}, syncManager)
{
    buildForm(withIgnoreButton);
    const std::optional<quint8> onDevice = deviceLibVersion(m_device);
    const int toInstall = m_facade->version().value_or(0);
    const bool newer = onDevice && *onDevice != InvalidVersion && *onDevice < toInstall;
    if (!onDevice) {
        m_introLabel->setText(tr("<h2>Warning</h2><p>Device firmware doesn't support preset lib versioning. Please "
                                 "update the firmware before installing a preset library.</p>"));
    } else {
        QString intro = tr("\n\t\t<p>Uploading Preset Library to</p>\n\t\t<p><b>%1</b>.</p>\n\t\t<ul>\n\t\t\t"
                           "<li>Version on device: %2</li>\n\t\t\t<li>Version to be installed: %3</li>\n\t\t"
                           "</ul>\n\t")
                            .arg(m_device->name(),
                                 *onDevice == InvalidVersion ? tr("invalid") : QString::number(*onDevice),
                                 QString::number(toInstall));
        if (newer)
            intro += tr("<p>With the following changes:</p>");
        m_introLabel->setText(intro);
    }
    m_changelog->setVisible(newer);
    if (newer && m_factoryLib) {
        const QMap<int, QStringList> changes = m_factoryLib->changesPerVersion();
        QString log;
        for (int v = *onDevice + 1; v <= m_factoryLib->version(); ++v)
            log += tr("<h3>Version %1</h3>").arg(v) + ZanGui::toHtmlUl(changes.value(v));
        m_changelog->setHtml(log);
    }
    m_stack->setCurrentIndex(0);
    updateButtonState();
    connect(syncManager, &Qel::AbstractSyncManager::linkStateChanged, this,
            &Amp2PresetLibUploadDialog::updateButtonState);
}

Amp2PresetLibUploadDialog::~Amp2PresetLibUploadDialog() = default;

void Amp2PresetLibUploadDialog::buildForm(bool withIgnoreButton)
{
    const ZanGui::Scaler scaler(this);
    setWindowTitle(tr("Preset Library Upload..."));
    resize(scaler.size(QSize(371, 296)));
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stack"));
    auto *intro = new QWidget;
    intro->setObjectName(QStringLiteral("pageIntro"));
    m_introLabel = new QLabel(intro);
    m_introLabel->setObjectName(QStringLiteral("introLabel"));
    m_introLabel->setWordWrap(true);
    m_introLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_changelog = new QTextBrowser(intro);
    m_changelog->setObjectName(QStringLiteral("changelog"));
    auto *introLayout = new QVBoxLayout(intro);
    introLayout->addWidget(m_introLabel);
    introLayout->addWidget(m_changelog, 1);
    auto *progress = new QWidget;
    progress->setObjectName(QStringLiteral("pageProgress"));
    m_progressLabel = new QLabel(tr("Uploading..."), progress);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressBar = new QProgressBar(progress);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addStretch();
    progressLayout->addWidget(m_progressLabel);
    progressLayout->addWidget(m_progressBar);
    progressLayout->addStretch();
    m_stack->addWidget(intro);
    m_stack->addWidget(progress);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_okButton = m_buttonBox->button(QDialogButtonBox::Ok);
    m_okButton->setText(tr("Upload"));
    m_okButton->setDefault(true);
    if (withIgnoreButton) {
        QPushButton *ignore = m_buttonBox->addButton(tr("Ignore (FOR TESTING ONLY)"), QDialogButtonBox::NoRole);
        connect(ignore, &QPushButton::clicked, this, &Amp2PresetLibUploadDialog::onIgnore);
    }
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &Amp2PresetLibUploadDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &Amp2PresetLibUploadDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_buttonBox);
}

void Amp2PresetLibUploadDialog::updateButtonState()
{
    if (!m_okButton)
        return;
    const bool ready = m_syncManager->currentLinkStateForCategory(Category::XoverPresetInfoList)
                       == Qel::AbstractSyncManager::LinkState::InSync;
    m_okButton->setEnabled(ready);
    // The keyboard (and Return) is on the upload once it can run, on Cancel until then; never on the
    // testing escape, which the focus took when the upload was not ready at opening. A focus the user put
    // elsewhere stays.
    const QWidget *focused = focusWidget();
    if (!focused || m_buttonBox->isAncestorOf(focused))
        (ready ? m_okButton.data() : m_buttonBox->button(QDialogButtonBox::Cancel))->setFocus();
}

void Amp2PresetLibUploadDialog::accept()
{
    if (m_uploading)
        return;
    m_buttonBox->setEnabled(false);
    doUpload();
}

void Amp2PresetLibUploadDialog::reject()
{
    if (m_uploading)
        return;
    QDialog::reject();
}

void Amp2PresetLibUploadDialog::doUpload()
{
    Qel::DsdPresetLibFacade::UpdateInfo info;
    try {
        info = m_facade->buildUpdateInfoForDevice(m_syncManager->xoverPresetInfoList(), Zan::deviceSpecMini(m_device));
    } catch (const Zan::Exception &e) {
        // An inconsistent library; PresetLibMissingError too, which no parsed library gives today.
        // Nothing was sent.
        qCWarning(lcApp).noquote() << e.message();
        refuse(this, tr("Failed Uploading Preset Library"), e.message());
        done(Failed);
        return;
    }
    m_progressBar->setValue(0);
    m_stack->setCurrentIndex(1);
    auto *request = new Qel::PresetLibUploadRequest(info.presets, info.slotsToErase, info.mappingData,
                                                    info.versionInfo, m_device);
    m_uploading = true;
    // The request sends the library's presets until it ends: it keeps the library alive till then.
    connect(request, &QObject::destroyed, [keep = m_facade] { Q_UNUSED(keep) });
    connect(request, &Zan::AbstractRequest::progressed, this, &Amp2PresetLibUploadDialog::onProgress);
    connect(request, &Zan::AbstractRequest::finished, this, &Amp2PresetLibUploadDialog::onFinished);
    connect(request, &Zan::AbstractRequest::failed, this, &Amp2PresetLibUploadDialog::onFailed);
    connect(request, &Qel::PresetLibUploadRequest::uploadPhaseChanged, this, [this, request] {
        m_progressLabel->setText(phaseText(request->uploadPhase()));
    });
}

void Amp2PresetLibUploadDialog::onProgress(double progress)
{
    m_progressBar->setValue(int(std::lround(progress * 100)));
}

void Amp2PresetLibUploadDialog::onFinished()
{
    m_uploading = false;
    done(Uploaded);
}

void Amp2PresetLibUploadDialog::onFailed(Zan::AbstractRequest::FailureReason reason)
{
    m_uploading = false;
    QString text;
    switch (reason) {
    case Zan::AbstractRequest::Rejected:
        text = tr("A request was rejected by \"%1\".");
        break;
    case Zan::AbstractRequest::TimedOut:
        text = tr("A request to \"%1\" timed out.");
        break;
    case Zan::AbstractRequest::ProcessingError:
        text = tr("Uploading preset library on \"%1\" failed due to an application error.");
        break;
    default:
        text = tr("Uploading preset library on \"%1\" failed:\nRequest was aborted.");
        break;
    }
    refuse(this, tr("Failed Uploading Preset Library"), text.arg(m_device->name()));
    done(Failed);
}

void Amp2PresetLibUploadDialog::onIgnore()
{
    done(Ignored);
}

} // namespace Kos::Sui
