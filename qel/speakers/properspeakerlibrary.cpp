/*
 * Fills the speaker library from two folders: the user's installed one and the built-in one in the
 * Qt resources. checkedRescan() empties the library, collects the candidate files and hands them
 * one by one to tryParseDsdFile(), which checks the vendor and the id before the content is added.
 * The first file added under an id wins, so the order from findCandidateFnams() decides between
 * duplicates. A preset library is accepted from the built-in folder alone.
 */
#include "qel/speakers/properspeakerlibrary.h"

#include "qel/logging.h"
#include "qel/speakers/dsdarchivesession_p.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/measurement/measurementerrors.h"

#include <QFileInfo>

#include <exception>

namespace Qel {

namespace {

const QString InstalledFolderName = QStringLiteral("speaker_library");
constexpr int VendorIdNotSet = 255;

QStringList plainFiles(const QDir &dir)
{
    QStringList files;
    // QDir::Name sorts case-sensitively by character code unless QDir::IgnoreCase is given.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name))
        files.append(info.absoluteFilePath());
    return files;
}

bool liesIn(const QString &fnam, const std::optional<QDir> &dir)
{
    // Canonical paths resolve symbolic links and relative parts, so one folder reached by two
    // routes compares equal. A file in a subfolder does not match.
    return dir && !fnam.isEmpty() && QFileInfo(fnam).canonicalPath() == dir->canonicalPath();
}

} // namespace

ProperSpeakerLibrary::ProperSpeakerLibrary(const QDir &parentDir, const DCRUniversal *repository, QObject *parent)
    : SpeakerLibrary(repository, parent)
    , m_installedDir(parentDir)
{
    if (m_installedDir.cd(InstalledFolderName))
        return;
    qCDebug(lcSpeakers) << "Creating speaker_lib dir...";
    m_installedDir = parentDir;
    // A folder that cannot be made leaves the built-in files: the program still runs without the user's.
    if (!m_installedDir.mkpath(InstalledFolderName) || !m_installedDir.cd(InstalledFolderName)) {
        qCWarning(lcSpeakers) << "Failed to create speaker_lib directory." << parentDir.filePath(InstalledFolderName);
        // Points at the missing folder instead of the parent, so that the directory test in
        // findCandidateFnams() fails and the parent's files are not taken for speaker files.
        m_installedDir = QDir(parentDir.filePath(InstalledFolderName));
    }
}

ProperSpeakerLibrary::~ProperSpeakerLibrary() = default;

void ProperSpeakerLibrary::checkedRescan()
{
    // Without this, the ids of the previous scan would make the same files look like duplicates.
    clearAll();
    for (const QString &fnam : findCandidateFnams())
        tryParseDsdFile(fnam);
}

QStringList ProperSpeakerLibrary::findCandidateFnams() const
{
    QStringList candidates;
    if (QFileInfo(m_installedDir.path()).isDir())
        candidates = plainFiles(m_installedDir);
    // Appended after the user's files, so an installed file takes precedence over a built-in one
    // with the same id.
    if (const std::optional<QDir> fixtures = fixtureDir())
        candidates += plainFiles(*fixtures);
    return candidates;
}

void ProperSpeakerLibrary::tryParseDsdFile(const QString &fnam)
{
    qCDebug(lcSpeakers) << "Try parse" << fnam;
    try {
        // The built-in files never change while the program runs: after their first read the library
        // keeps what they added, and a scan neither opens nor decrypts them again. Any other file is
        // opened and its description decrypted and parsed once per scan.
        const bool builtIn = liesIn(fnam, fixtureDir());
        const std::optional<QPair<DsdKey, Zan::VendorId>> kept = builtIn ? keptDsdIds(fnam) : std::nullopt;
        // Declared outside the block below so that the session lasts until read() has parsed the
        // content.
        std::optional<DsdArchiveSession> session;
        std::optional<Zan::JsonObjWithPath> top;
        if (!kept) {
            session.emplace(fnam);
            top = extractJsonFromDsd(fnam);
        }
        const Zan::VendorId vendorId = kept ? kept->second : top->parseVid(QStringLiteral("vendor_id"));
        if (int(vendorId) == VendorIdNotSet) {
            qCWarning(lcSpeakers) << "DSDs with vendorId NOT_SET are unsupported";
            return;
        }
        const DsdKey dsdId = kept ? kept->first : DsdKey(top->parseString(QStringLiteral("dsd_id")));
        // top is empty only when kept ids were found, which happens for built-in files alone, so
        // the other branch can dereference it.
        const auto read = [&] {
            if (builtIn)
                parseUnchangingDsdFile(fnam, top ? &*top : nullptr);
            else
                parseDsdFile(fnam, *top);
        };
        if (dsdId != DsdIdPresetLib) {
            if (!fnamForDsdId(dsdId).isEmpty()) {
                qCDebug(lcSpeakers).nospace() << "Skipping duplicate DSD " << fnam << " (id=" << dsdId.toString() << ")";
                return;
            }
            qCDebug(lcSpeakers) << "Adding DSD" << fnam << "...";
            read();
        } else if (builtIn) {
            qCDebug(lcSpeakers) << "Adding Preset Lib" << fnam << "...";
            read();
        } else {
            qCWarning(lcSpeakers) << "Skipping user provided preset lib" << fnam;
        }
    } catch (const Zan::ConfigurationError &e) {
        qCWarning(lcSpeakers) << "Error in" << fnam << ":" << e.message();
    } catch (const Zan::SpkReadError &e) {
        qCWarning(lcSpeakers) << "Error reading measurement in" << fnam << ":" << e.what();
    } catch (const std::exception &e) {
        // One file, whatever it holds, must not keep the others out of the library.
        qCWarning(lcSpeakers) << "Error in" << fnam << ":" << e.what();
    }
}

std::optional<QDir> ProperSpeakerLibrary::fixtureDir()
{
    QDir dir(QStringLiteral(":/vendor"));
    if (!dir.cd(InstalledFolderName))
        return std::nullopt;
    return dir;
}

bool ProperSpeakerLibrary::hasFixtureDir() const
{
    return fixtureDir().has_value();
}

bool ProperSpeakerLibrary::isFixture(const DsdKey &dsdId) const
{
    // An id that is not in the library gives an empty file name, which liesIn() answers with
    // false.
    return liesIn(fnamForDsdId(dsdId), fixtureDir());
}

} // namespace Qel
