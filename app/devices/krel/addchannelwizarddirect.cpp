/*
 * Connects the wizard to a live amplifier: files and presets dropped on it are uploaded at once,
 * while the edited channel waits for acceptance. Files are opened by suffix, checked for vendor
 * and device type, and only then passed to the uploader. Deletion runs asynchronously through the
 * sync manager, with the wizard disabled until a callback reports the outcome. The sync manager is
 * shared by uploads, deletion and the link watch, which closes the wizard unless an acceptance is
 * under way.
 */
#include "app/devices/krel/addchannelwizarddirect.h"

#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/devices/krel/confirmdeletexoversdialog.h"
#include "app/devices/krel/xoverpresetfinderdevice.h"
#include "app/logging.h"
#include "qel/devicetypeids.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectschema.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/project/xoverpresetmimedata.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/speakers/speakerlibasdbmanager.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/sync/presetprovidersma2.h"
#include "qel/sync/projectdeviceuploader.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeaddresses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace KrelCon {
namespace {

// mayUseProject() needs both values to match; the vendor alone decides which refusal text is
// shown.
constexpr Zan::VendorId FamilyVendor = Zan::VendorId(4);
constexpr int FamilyDeviceType = Qel::Dti::KrelAmp.value();

void critical(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

} // namespace

// The facade supplies the preset model to the base class and is shared with the finder, which
// loads the presets to choose from.
AddChannelWizardDirect::AddChannelWizardDirect(Qel::SyncManagerAmp2 *manager, const Qel::SpPrSel::Mode &mode,
                                               std::shared_ptr<Qel::DsdDddFacade> facade,
                                               const Qel::DCRUniversal *repository, QWidget *parent)
    : AddChannelWizardBase(std::make_unique<Qel::PresetProviderSma2>(manager), facade->xpilModel(), parent),
      m_manager(manager),
      m_repository(repository),
      m_facade(facade)
{
    auto *finder = new XoverPresetFinderDevice(m_facade);
    // Runs before the connects, so nothing the finder or the manager signals during the setup
    // reaches this wizard.
    init(finder, mode);
    connect(finder, &XoverPresetFinderDevice::uploadRequested, this,
            [this](const Qel::XoverPresetMimeData *data) { onXpmdDropped(data); });
    connect(finder, &XoverPresetFinderDevice::deleteRequested, this, &AddChannelWizardDirect::onDeleteRequested);
    connect(m_manager, &Qel::AbstractSyncManager::linkStateChanged, this, &AddChannelWizardDirect::onLinkStateChanged);
}

AddChannelWizardDirect::~AddChannelWizardDirect()
{
    // Stops link changes from calling reject() while the base class takes the pages apart.
    disconnect(m_manager, nullptr, this, nullptr);
}

bool AddChannelWizardDirect::isFileDropSupported(const QString &fileName) const
{
    // Judges by the text after the last dot, in any letter case, without opening the file:
    // "a.b.DDD" gives "ddd" and passes.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("ddd") || suffix == Config::Kep::SpeakerDefinitionFileSuffix.toLower();
}

void AddChannelWizardDirect::onFileDropped(const QString &fileName)
{
    // toLocalFile() yields an empty string for a URL that is not a local file.
    if (fileName.isEmpty())
        return;
    std::shared_ptr<const Qel::AbstractPresetDb> db;
    // Whatever lacks the speaker definition suffix is treated as a DDD.
    if (fileName.endsWith(Config::Kep::SpeakerDefinitionFileSuffix, Qt::CaseInsensitive))
        db = openDsdInternal(fileName);
    else
        db = openDddInternal(fileName);
    // Null means the open helper has already told the user why, so nothing more is said here.
    if (db)
        Qel::ProjectDeviceUploader::tryUploadXovers(db, m_manager->device(), this);
}

// Returns null after a box, either because the file gave no presets or because its project is for
// another device. The caller owns the result.
std::unique_ptr<Qel::SpeakerLibAsDbManager> AddChannelWizardDirect::openDsdInternal(const QString &fileName)
{
    std::unique_ptr<Qel::SpeakerLibAsDbManager> db;
    try {
        // A read error leaves db null, so it ends in the same box as a file without presets; only
        // the log keeps the cause.
        db = Qel::SpeakerLibAsDbManager::fromDsd(m_repository, fileName);
    } catch (const Zan::Exception &e) {
        qCWarning(lcApp) << "Could not read" << fileName << e.what();
    }
    if (!db) {
        critical(this, tr("No Speaker Presets in %1").arg(Config::Kep::SpeakerDefinitionFileSuffix.toUpper()),
                 tr("The file %1 does not contain speaker presets.").arg(fileName));
        return nullptr;
    }
    if (!mayUseProject(db->projectSettings()))
        return nullptr;
    return db;
}

std::unique_ptr<Qel::DbManager> AddChannelWizardDirect::openDddInternal(const QString &fileName)
{
    std::unique_ptr<Qel::DbManager> db = Qel::DbManager::makeReadonlyDbManager(m_repository, fileName);
    const QString kind = QStringLiteral("DDD");
    // Only a file in the Okay state goes on to the project check. A newer version gets a box with
    // both version numbers, and every other state gets the general one.
    switch (db->fileState()) {
    case Qel::DbManager::Okay:
        if (!mayUseProject(db->projectSettings()))
            return nullptr;
        return db;
    case Qel::DbManager::NewerVersion:
        // %6 occurs several times and is filled by replace() first. That leaves %1 to %5 for the
        // arg() calls, which always fill the lowest marker left: the file name, the two versions,
        // then organization and application together. dirName() gives the last part of the path,
        // so "/x/y.ddd" shows as "y.ddd".
        critical(this, tr("%6 Too New for this Software").replace(QLatin1String("%6"), kind),
                 tr("<p>This %6 cannot be read by this software version:</p><ul><li>%6 version of \"%1\": %2</li>"
                    "<li>%6 version supported by this software: %3</li></ul><p>Please update %4 %5 in order to "
                    "open it.</p>")
                     .replace(QLatin1String("%6"), kind)
                     .arg(QDir(fileName).dirName())
                     .arg(db->getFileVersion())
                     .arg(Qel::UserDddVersion)
                     .arg(QCoreApplication::organizationName(), QCoreApplication::applicationName()));
        return nullptr;
    default:
        critical(this, tr("%1 Unreadable").arg(kind), tr("The selected %1 cannot be used by this software.").arg(kind));
        qCDebug(lcApp) << "Tried to upload invalid DDD, fnam=" << fileName << ", fileState" << int(db->fileState());
        return nullptr;
    }
}

bool AddChannelWizardDirect::mayUseProject(const Qel::ProjectSettings *settings)
{
    // 255 stands in for a missing vendor. It differs from FamilyVendor, so null settings and
    // projects without vendor columns are refused even if the device type fits.
    if (!settings)
        return mayUseProject(Zan::VendorId(255), 0, QString());
    const Zan::VendorId vendor = settings->hasVendorColumns() ? settings->vendorId() : Zan::VendorId(255);
    return mayUseProject(vendor, int(settings->deviceTypeId().value()), settings->modelName());
}

bool AddChannelWizardDirect::mayUseProject(Zan::VendorId vendorId, int deviceTypeId, const QString &modelName)
{
    if (vendorId == FamilyVendor && deviceTypeId == FamilyDeviceType)
        return true;
    const QString title = tr("Speaker Library Unsupported");
    // Hexadecimal, for the log lines only: type 26 becomes "0x1a".
    const QString type = QStringLiteral("0x%1").arg(deviceTypeId, 0, 16);
    // The right vendor with another type is called unsuitable for this device; a different vendor,
    // or none, is called unsupported by the software.
    if (vendorId == FamilyVendor) {
        critical(this, title, tr("This Speaker Library is not suitable for this kind of device."));
        qCDebug(lcApp) << "Tried to open incompatible SpeakerLib in KrelCon:" << modelName << ", vid" << vendorId
                       << ", dti" << type;
    } else {
        critical(this, title, tr("This Speaker Library is not supported in this software version."));
        qCDebug(lcApp) << "Tried to open foreign SpeakerLib in KrelCon:" << modelName << ", vid" << vendorId << ", dti"
                       << type;
    }
    return false;
}

void AddChannelWizardDirect::onXpmdDropped(const Qel::XoverPresetMimeData *data)
{
    // Reached from drops and from the finder's upload request.
    if (!data)
        return;
    Qel::ProjectDeviceUploader::tryUploadSelectedXovers(data->sourceDb(), data->presetIds(), m_manager->device(), this);
}

void AddChannelWizardDirect::uploadSpeakerPresetsIfNeeded(const DsdId::IdType<DsdId::DsdPhantom> &definition,
                                                           int presetId)
{
    // Called from the base class's accept() before the push. Without a library, or without a
    // database for this definition, it returns silently and the acceptance goes on.
    const Qel::SpeakerLibrary *library = m_facade->speakerLib();
    if (!library)
        return;
    std::shared_ptr<const Qel::AbstractPresetDb> db = library->sharedPresetDbForDsd(definition);
    if (!db)
        return;
    qCDebug(lcApp) << "Uploading to" << m_manager->device()->technicalName() << ":"
                   << QStringLiteral("DsdId(%1)").arg(definition.toString()) << presetId;
    Qel::ProjectDeviceUploader::tryUploadSelectedXovers(db, {presetId}, m_manager->device(), this);
}

void AddChannelWizardDirect::onDeleteRequested(const QVector<Zan::XoverPresetInfoProvider::Info> &all)
{
    // Only records with a device slot can be deleted; an empty list asks nothing.
    QVector<Zan::XoverPresetInfoProvider::Info> records;
    // Filled in step with records, so both lists keep the same order and length. Of three records
    // with one lacking a slot, each list gets two; the dialog shows the records, the manager
    // deletes by index.
    QVector<Zan::PresetInfoList::Index> indexes;
    for (const auto &record : all) {
        if (const auto *index = std::get_if<Zan::PresetInfoList::Index>(&record.location)) {
            records.append(record);
            indexes.append(*index);
        }
    }
    if (records.isEmpty())
        return;

    // The references come from the manager's preset, not the wizard's clone, so a speaker preset
    // picked here but not yet accepted does not count as in use. One match is enough to stop the
    // search.
    bool inUse = false;
    const Zan::TIBAddr refs{Zan::inputItemAddress(0), Zan::TIBAddr::Wildcard{},
                            Zan::SpeakerPresetRefTag};
    const QList<Zan::TreeItem *> used = m_manager->preset()->itemsForAddress(refs);
    for (const auto &record : records) {
        for (const Zan::TreeItem *ref : used) {
            if (Qel::Amp2::readFullId(ref) == record.fullId()) {
                inUse = true;
                break;
            }
        }
        if (inUse)
            break;
    }
    // A record counts when the model has no row for it or the row is not marked as in the library.
    // With three records, one without a row and one unmarked, the result is 2.
    int notInLibrary = 0;
    for (const auto &record : records) {
        const QModelIndex index = presetListModel()->idxForId(record.fullId());
        if (!index.isValid() || !index.data(Qel::XoverPresetListModel::InLibraryRole).toBool())
            ++notInLibrary;
    }
    {
        // Being in use or absent from the library does not block the deletion here; both facts
        // only go to the dialog. The block ends the dialog's life before the busy display starts.
        ConfirmDeleteXoversDialog confirm(records, m_manager->device()->name(), inUse, notInLibrary, this);
        if (confirm.exec() != QDialog::Accepted)
            return;
    }
    setBusy(true, tr("Deleting Presets..."));
    // The callbacks may run after the wizard is gone. The guarded pointer is null by then, and
    // they do nothing.
    QPointer<AddChannelWizardDirect> self(this);
    m_manager->deleteXovers(
        indexes,
        [self] {
            if (self)
                self->setBusy(false, QString());
        },
        [self] {
            if (!self)
                return;
            // A failure ends the busy state and closes the wizard before the box appears, whereas
            // success leaves it open for further work.
            self->setBusy(false, QString());
            self->reject();
            Prompter::Box box;
            box.icon = Prompter::Icon::Critical;
            box.title = tr("Failed Deleting Presets");
            box.text = tr("Not all of the selected presets could be deleted.");
            box.buttons = {{tr("Close"), Prompter::Role::Reject}};
            Prompter::current().show(self, box);
        });
}

void AddChannelWizardDirect::onLinkStateChanged()
{
    // The upload and the push inside accept() can themselves take the link out of sync; without
    // this test the wizard would reject itself halfway through.
    if (isAccepting())
        return;
    // Any state but InSync closes the wizard, since its clone may no longer match what the
    // amplifier holds.
    if (m_manager->currentLinkStateForCategory(Qel::AbstractSyncManager::ActivePreset)
        != Qel::AbstractSyncManager::LinkState::InSync)
        reject();
}

} // namespace KrelCon
