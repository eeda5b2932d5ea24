// The preset databases ("presets.ddd") and factory preset libraries of definition files.

#include "qel/speakers/speakerlibrary.h"

#include "qel/devicetypeids.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xovpresetlibdescription.h"
#include "qel/speakers/amp2globalpresetlib.h"
#include "qel/speakers/dsdarchivesession_p.h"
#include "qel/speakers/speakerlibrary_p.h"
#include "zan/common/exception.h"
#include "zan/device/globalid.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/devicespecmini.h"

#include <QDir>
#include <QTemporaryFile>

#include <quazip/quazip.h>

#include <cstdio>
#include <istream>

namespace Qel {

namespace {

// The device type of the amplifier family whose presets definition files carry.
constexpr Zan::DeviceTypeId PresetDbDeviceType = Dti::KrelAmp;
// The copies of kept files' databases; no DSD id names it ("#" is not allowed in one).
const QString KeptFolder = QStringLiteral("#kept");

QString debugId(const SpeakerLibrary::DsdKey &dsdId)
{
    return QStringLiteral("DsdId(\"%1\")").arg(dsdId.toString());
}

[[noreturn]] void failPresetDb(const QString &message)
{
    throw Zan::ConfigurationError(QStringLiteral("presets.ddd"), message);
}

QString modelIdsText(const Amp2GlobalPresetLib &lib)
{
    QStringList ids;
    for (quint16 id : lib.modelIds)
        ids.append(QString::number(id));
    ids.sort();
    return QStringLiteral("{%1}").arg(ids.join(QStringLiteral(", ")));
}

} // namespace

void SpeakerLibrary::addPresetDbIfAvailable(const DsdKey &dsdId)
{
    if (!d->tmpDir.isValid()) {
        qCWarning(lcSpeakers) << "Failed extracting presets: tmpdir invalid";
        return;
    }
    const QString fnam = fnamForDsdId(dsdId);
    // Copied as it inflates: a database of hundreds of megabytes is never held whole. A member that is
    // there but too large or damaged fails the file; only a missing one means no presets.
    const std::shared_ptr<QuaZip> zip = std::make_shared<QuaZip>(fnam);
    std::optional<DsdMemberStream> data;
    if (zip->open(QuaZip::mdUnzip))
        data = openDsdMemberStream(zip, QStringLiteral("presets.ddd"), maxDsdMemberBytes());
    if (!data) {
        qCDebug(lcSpeakers).noquote() << "presets.ddd" << "does not exist in" << debugId(dsdId);
        return;
    }
    // The copy is named after the dsd_id: only an id that cannot leave the folder may name it.
    const DsdId::ValidationResult status = DsdId::validateGlobalId(dsdId.toString(), QString());
    if (status == DsdId::IdEmpty || status == DsdId::IllegalChars || status == DsdId::SectionEmpty)
        throw Zan::ConfigurationError(QStringLiteral("dsd_id"), DsdId::validationMessage(status, dsdId.toString()));
    QDir folder(d->tmpDir.path());
    if (d->readingApart && !(folder.mkpath(KeptFolder) && folder.cd(KeptFolder)))
        failPresetDb(QStringLiteral("cannot be extracted"));
    const QString copy = folder.filePath(dsdId.toString());
    // The copy lives as long as the process: it is written without waiting for the disk (QSaveFile
    // synced each one, six times before the start window showed, slow on a busy disk) and put in place
    // by a rename, which leaves a database opened on an earlier copy of that name reading its own.
    QTemporaryFile out(folder.filePath(QStringLiteral("XXXXXX.part")));
    if (!out.open() || !forEachPiece(*data->stream, data->declaredBytes,
                                   [&out](const char *piece, qint64 size) { return out.write(piece, size) == size; }) || !out.flush()
        || std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(copy).constData()) != 0)
        failPresetDb(QStringLiteral("cannot be extracted"));
    out.setAutoRemove(false);

    std::shared_ptr<DbManager> db = DbManager::makeReadonlyDbManager(d->repository, copy);
    if (db->fileState() != DbManager::Okay)
        failPresetDb(QStringLiteral("FileState %1").arg(int(db->fileState())));
    if (!db->verifyDddSignature())
        failPresetDb(QStringLiteral("Invalid signature"));
    const ProjectSettings *settings = db->projectSettings();
    const Zan::DeviceTypeId dti = settings ? settings->deviceTypeId() : Zan::DeviceTypeId();
    if (dti != PresetDbDeviceType)
        failPresetDb(QStringLiteral("Unsupported dti %1").arg(dti.value()));
    const Zan::VendorId vendor =
        settings && settings->isRowPresent() ? settings->vendorId() : Zan::VendorId(255);
    if (vendor != d->tables.files.value(dsdId).description.vendorId)
        failPresetDb(QStringLiteral("VendorId mismatch"));
    qCDebug(lcSpeakers).noquote() << "Registering presets for DSD" << debugId(dsdId);
    d->tables.files[dsdId].presetDb = db;
}

void SpeakerLibrary::addExtraPresetLibs(const Zan::JsonArrWithPath &libs, const DsdKey &dsdId)
{
    const QString fnam = fnamForDsdId(dsdId);
    for (const Zan::JsonObjWithPath &element : libs.asObjVector()) {
        auto lib = std::make_shared<Amp2GlobalPresetLib>(element, fnam, d->repository);
        d->tables.files[dsdId].amp2PresetLibs.append(lib);
    }
}

AbstractPresetDb *SpeakerLibrary::presetDbForDsd(const DsdKey &dsdId) const
{
    return d->tables.files.value(dsdId).presetDb.get();
}

std::shared_ptr<DbManager> SpeakerLibrary::sharedPresetDbForDsd(const DsdKey &dsdId) const
{
    return d->tables.files.value(dsdId).presetDb;
}

QMap<SpeakerLibrary::DsdKey, Zan::XoverPresetInfoList> SpeakerLibrary::buildXoverPresetInfoLists() const
{
    QMap<DsdKey, Zan::XoverPresetInfoList> lists;
    for (auto it = d->tables.files.constBegin(); it != d->tables.files.constEnd(); ++it) {
        if (it->presetDb)
            lists.insert(it.key(), extractXoverPresetInfoList(it->presetDb->presetListModel()));
    }
    return lists;
}

QVector<Amp2GlobalPresetLib *> SpeakerLibrary::amp2GlobalPresetLibs(const DsdKey &dsdId)
{
    QVector<Amp2GlobalPresetLib *> libs;
    for (const auto &lib : d->tables.files.value(dsdId).amp2PresetLibs)
        libs.append(lib.get());
    return libs;
}

Amp2GlobalPresetLib *SpeakerLibrary::amp2GlobalPresetLib(const DsdKey &dsdId, const Zan::DeviceSpecMini &spec) const
{
    const DsdEntry entry = d->tables.files.value(dsdId);
    if (entry.description.vendorId != spec.vendorId || spec.modelIds.size() > 1)
        return nullptr;
    for (const auto &lib : entry.amp2PresetLibs) {
        if (lib->dspTypeId == int(spec.deviceTypeId.value()) && lib->modelIds.contains(spec.modelId()))
            return lib.get();
    }
    return nullptr;
}

XovPresetLibDescription *SpeakerLibrary::xovPresetLib(const DsdKey &dsdId) const
{
    return d->tables.files.value(dsdId).xovPresetLib.get();
}

std::shared_ptr<XovPresetLibDescription> SpeakerLibrary::xovPresetLibOwnership(const DsdKey &dsdId) const
{
    return d->tables.files.value(dsdId).xovPresetLib;
}

bool SpeakerLibrary::validateExtraPresetLibs() const
{
    for (const DsdEntry &entry : qAsConst(d->tables.files)) {
        for (const auto &lib : entry.amp2PresetLibs) {
            if (!lib->verifyHashes()) {
                qCDebug(lcSpeakers).noquote() << "Preset hash verification failed for lib for:"
                                              << QString::number(lib->dspTypeId, 16) << modelIdsText(*lib);
                return false;
            }
            if (lib->version() != entry.description.version) {
                qCDebug(lcSpeakers).noquote() << "DSD Version mismatch for lib for"
                                              << QString::number(lib->dspTypeId, 16) << modelIdsText(*lib);
                return false;
            }
        }
    }
    return true;
}

} // namespace Qel
