/*
 * Packs a speaker definition from a library folder into one archive and checks it by loading it
 * again. genDsd() drives the steps: build() fills the working folder with the library data, the
 * balloon folders named in the JSON and the encrypted description, and zips it; validate() then
 * parses the archive and builds a radiator for each component. The file name carries the state,
 * from .building through .validating to the final suffix or .broken. The result is 0 for a valid
 * file, 2 for a failed build or rename and 3 for a failed validation.
 */
#include "app/start/dsdgeneration.h"

#include "app/common/kepconfig.h"
#include "app/logging.h"
#include "qel/preset/fileencryptionpw.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/common/aescrypt.h"
#include "zan/common/exception.h"
#include "zan/common/filehelpers.h"
#include "zan/device/jsonarrwithpath.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/measurement/measurementerrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFuture>

#include <quazip/JlCompress.h>

#include <vector>

namespace Kos::Scr {

namespace {

const QString Forge = QStringLiteral("dsd_forge");

// W must lie below a folder named exactly "dsd_forge": a path that merely contains the text (say
// old_dsd_forge_notes/letters) is somebody's folder, and W is emptied.
bool liesInForge(const QDir &working)
{
    // The first step already goes up, so the folder itself does not count: x/dsd_forge/box passes,
    // x/dsd_forge alone does not. cdUp() fails at the root, which ends the loop.
    QDir parent = working;
    while (parent.cdUp())
        if (parent.dirName() == Forge)
            return true;
    return false;
}

void build(const QDir &working, const QString &archive)
{
    const QString name = working.dirName();
    if (name == Forge)
        throw Zan::Exception(QStringLiteral("no subdirectory given inside \"%1\"").arg(Forge));
    if (!liesInForge(working))
        throw Zan::Exception(QStringLiteral("working dir must always contain the string \"%1\"").arg(Forge));
    const QDir library = dirFromEnv("SPEAKERLIBDIR");
    const QString json = library.absoluteFilePath(name + QStringLiteral(".json"));
    qCDebug(lcApp) << "Getting speaker_library from " << json;
    // Parsed before the working folder is emptied, so an exception here leaves its old contents in
    // place.
    const Zan::JsonObjWithPath description = Zan::JsonObjWithPath::fromFile(json);

    QDir target(working);
    const QDir parent(QFileInfo(working.absolutePath()).absolutePath());
    // removeRecursively() deletes the folder itself as well, so it is made anew. mkdir() creates
    // one level only, so the parent must exist.
    if (!target.removeRecursively() || !parent.mkdir(name))
        throw Zan::Exception(QStringLiteral("dir couldn't be created"));
    copyDirRecursively(QDir(library.filePath(name)), target);

    QStringList balloons;
    for (const Zan::JsonObjWithPath &measurement : description.parseArray(QStringLiteral("measurements")).asObjVector())
        if (measurement.object().contains(QStringLiteral("spk_dir")))
            balloons.append(measurement.parseString(QStringLiteral("spk_dir")));
    // BALLOONDIR is asked for only when a measurement names a balloon; other speakers build
    // without the variable.
    if (!balloons.isEmpty()) {
        const QDir source = dirFromEnv("BALLOONDIR");
        for (const QString &balloon : balloons) {
            qCDebug(lcApp) << "copy balloon:::  " << balloon;
            target.mkpath(balloon);
            copyDirRecursively(QDir(source.filePath(balloon)), QDir(target.filePath(balloon)));
        }
    }

    QFile in(json);
    if (!in.open(QIODevice::ReadOnly))
        throw Zan::Exception(QStringLiteral("Failed opening %1 for reading: %2").arg(json, in.errorString()));
    // The raw bytes are encrypted, not the parsed object, so the description keeps its exact text.
    const QByteArray plain = in.readAll();
    QFile out(target.filePath(QStringLiteral("speaker_library")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Zan::Exception(QStringLiteral("Failed opening %1 for writing: %2").arg(out.fileName(), out.errorString()));
    out.write(Zan::AesCrypt::encrypt(plain, Qel::FileEncryptionPw::value()));
    // Closing flushes the buffer; compressDir() reads the file from disk and could otherwise pack
    // it incomplete.
    out.close();
    JlCompress::compressDir(archive, target.absolutePath(), true);
    qCDebug(lcApp) << "Build finished";
}

// Waits for the background build by running the event loop.
Zan::CompositeRadiator awaitRadiator(QFuture<Zan::CompositeRadiator> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // A cancelled future also ends the wait above but may hold no result to fetch.
    if (future.isCanceled())
        throw Zan::SpkReadError("the measured data of the component cannot be read");
    return future.result();
}

int validate(const QString &file)
{
    Qel::SpeakerLibrary library(nullptr);
    qCDebug(lcApp) << "Validating" << file << "...";
    try {
        const auto [dsdId, vendorId] = library.parseDsdFile(file);
        qCDebug(lcApp).noquote() << dsdId.toString() << ": vid =" << QStringLiteral("0x%1").arg(uint(vendorId), 0, 16);
    } catch (const Zan::ConfigurationError &e) {
        qCCritical(lcApp).noquote() << e.message();
        return 3;
    } catch (const Zan::SpkReadError &e) {
        qCCritical(lcApp).noquote() << e.what();
        return 3;
    } catch (const Zan::Exception &e) {
        qCCritical(lcApp).noquote() << "Unreadable:" << e.message();
        return 3;
    }
    std::vector<Zan::CompositeRadiator> radiators; // held to the end, as a program would hold them
    for (const auto &id : library.componentIds()) {
        try {
            // Builds run one after another, and the first component that fails ends the check with
            // 3.
            radiators.push_back(awaitRadiator(library.componentForId(id).buildRadiator(0)));
        } catch (const Zan::ConfigurationError &e) {
            qCCritical(lcApp).noquote() << "Unreadable:" << e.message();
            return 3;
        } catch (const Zan::SpkReadError &e) {
            qCCritical(lcApp).noquote() << "Measurement unreadable:" << e.what();
            return 3;
        } catch (const Zan::MeasurementInconsistency &e) {
            qCCritical(lcApp).noquote() << "Measurement unreadable:" << e.what();
            return 3;
        } catch (const Zan::Exception &e) {
            qCCritical(lcApp).noquote() << "Unreadable:" << e.message();
            return 3;
        }
    }
    qCDebug(lcApp) << "DSD Validation successful!";
    return 0;
}

} // namespace

QDir dirFromEnv(const char *variable)
{
    // Whether the folder exists is left to the caller; copyDirRecursively() checks it for its
    // source.
    if (!qEnvironmentVariableIsSet(variable))
        throw Zan::Exception(QStringLiteral("Please define %1 before running.").arg(QLatin1String(variable)));
    return QDir(qEnvironmentVariable(variable));
}

void copyDirRecursively(const QDir &source, const QDir &target)
{
    if (!source.exists())
        throw Zan::Exception(QStringLiteral("Source %1 not found").arg(source.absolutePath()));
    for (const QString &folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // QFile::copy() makes no folders, so each one has to exist before its files are copied.
        target.mkpath(folder);
        copyDirRecursively(QDir(source.filePath(folder)), QDir(target.filePath(folder)));
    }
    for (const QString &file : source.entryList(QDir::Files)) {
        // QFile::copy() does not overwrite: a file of that name in the target ends the copy with
        // an exception, so build() has to start from an emptied folder.
        if (!QFile::copy(source.filePath(file), target.filePath(file)))
            throw Zan::Exception(QStringLiteral("File %1 could not be copied").arg(source.filePath(file)));
    }
}

bool renameKeepingOld(const QString &source, const QString &target)
{
    // QFile::rename() refuses an existing target, so the file there is first moved to a free name
    // marked (old).
    if (QFileInfo::exists(target)) {
        const QString old = Zan::firstFreeFileName(target, QStringLiteral(" (old)"), QStringLiteral(" (old %1)"));
        if (!QFile::rename(target, old)) {
            qCCritical(lcApp) << "Failed to move" << target << "to" << old;
            return false;
        }
    }
    if (!QFile::rename(source, target)) {
        qCCritical(lcApp) << "Failed to move" << source << "to" << target;
        return false;
    }
    return true;
}

int genDsd(const QString &workingFolder)
{
    const QString name = QFileInfo(workingFolder).fileName().trimmed();
    const QDir working(QFileInfo(workingFolder).absoluteFilePath());
    // Names without a folder: the archives are written to the process's current directory, not
    // beside the working folder.
    const QString building = name + QStringLiteral(".building");
    const QString validating = name + QStringLiteral(".validating");
    qCDebug(lcApp).nospace() << "Building DSD from dir " << working.path() << ", target is " << building << "...";
    try {
        build(working, building);
    } catch (const Zan::Exception &e) {
        qCCritical(lcApp).noquote() << "Failed building DSD:" << e.message();
        return 2;
    }
    // A rename that fails must not end as success: the file would not be where the result says.
    if (!renameKeepingOld(building, validating))
        return 2;
    const int result = validate(validating);
    // For box the archive goes from box.building to box.validating and, when validate() returns 3,
    // to box.broken; the file is kept and 3 is still returned.
    const QString final = name + QLatin1Char('.') + (result == 0 ? Config::Kep::SpeakerDefinitionFileSuffix : QStringLiteral("broken"));
    if (!renameKeepingOld(validating, final))
        return 2;
    return result;
}

} // namespace Kos::Scr
