/*
 * Serves a flat list of speaker systems whose rows are only ids: each query looks the description
 * up in the library. The id list and the library are refreshed together by a rescan, which runs at
 * construction and after a definition file was added or removed. Those two operations change the
 * disk first and then rescan inside a model reset. The conflict search only compares preset ids
 * and changes nothing.
 */
#include "qel/speakers/speakerlibrarymodel.h"

#include "qel/logging.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/device/xoverpresetinfolist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <tuple>
#include <unordered_set>

namespace Qel {

namespace {

constexpr qint64 CopyChunkBytes = 1 << 16;

// Copies source over target through a temporary file beside it, renamed over the target at the end.
bool copyOver(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qCWarning(lcSpeakers) << "Cannot read" << source << ":" << in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        qCWarning(lcSpeakers) << "Cannot write" << target << ":" << out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(CopyChunkBytes);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    // Both early exits of the loop end here. A read error shows in in.error() and skips commit(),
    // so the target keeps its old content; a failed write is remembered by QSaveFile, whose
    // commit() then returns false.
    if (in.error() != QFileDevice::NoError || !out.commit()) {
        out.cancelWriting();
        qCWarning(lcSpeakers) << "Failed copying" << source << "to" << target;
        return false;
    }
    return true;
}

struct FullIdHash
{
    std::size_t operator()(const Zan::XoverPresetInfoList::FullId &id) const
    {
        return qHash(std::get<2>(id), qHash(std::get<1>(id), qHash(std::get<0>(id))));
    }
};

bool isSameFile(const QString &a, const QString &b)
{
    // Canonical paths resolve symbolic links and are empty for a file that does not exist, so two
    // missing files never count as the same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

SpeakerLibraryModel::SpeakerLibraryModel(const QDir &dataDir, const DCRUniversal *repository, QObject *parent)
    : QAbstractListModel(parent)
    , m_library(new ProperSpeakerLibrary(dataDir, repository, this))
    , m_repository(repository)
{
    rescan();
}

SpeakerLibraryModel::~SpeakerLibraryModel() = default;

void SpeakerLibraryModel::rescan()
{
    // Emits no model signals itself: importDsd() and uninstallDsd() put the reset around it, and
    // the constructor needs none because no view is attached yet.
    m_library->checkedRescan();
    m_rows = m_library->systemIds();
    std::sort(m_rows.begin(), m_rows.end());
}

int SpeakerLibraryModel::rowCount(const QModelIndex &) const
{
    return m_rows.size();
}

QVariant SpeakerLibraryModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::UserRole)
        return QVariant();
    const SpeakerSystemDescription system = systemDescription(index.row());
    if (role == Qt::UserRole)
        return system.id.toString();
    return system.name.isEmpty() ? QStringLiteral("-- unknown --") : system.name;
}

SpeakerSystemDescription SpeakerLibraryModel::systemDescription(int row) const
{
    const bool inside = row >= 0 && row < m_rows.size();
    return m_library->systemForId(inside ? m_rows.at(row) : DsdId::IdType<DsdId::SystemPhantom>());
}

SpeakerLibrary *SpeakerLibraryModel::speakerLib() const
{
    return m_library;
}

bool SpeakerLibraryModel::importDsd(const QString &sourceFnam, const Dsd &dsdId)
{
    const bool replacing = !m_library->fnamForDsdId(dsdId).isEmpty();
    qCDebug(lcSpeakers) << (replacing ? "Replacing" : "Importing") << sourceFnam << "...";

    // The id comes from the file: it names a file inside the installed folder or nothing.
    const QDir &folder = m_library->installedDir();
    const QString target = folder.absoluteFilePath(dsdId.toString());
    // An id such as "a/b" has the file name "b", which differs from the id, and is refused. "."
    // and ".." need tests of their own because QFileInfo returns them unchanged as file names.
    if (dsdId.isEmpty() || dsdId.toString() == QLatin1String("..") || dsdId.toString() == QLatin1String(".")
        || QFileInfo(target).fileName() != dsdId.toString()
        || QFileInfo(target).absolutePath() != QFileInfo(folder.absolutePath()).absoluteFilePath()) {
        qCWarning(lcSpeakers) << "Refusing DSD id as a file name:" << dsdId.toString();
        return false;
    }
    if (isSameFile(sourceFnam, target))
        return true;

    if (!copyOver(sourceFnam, target))
        return false;

    bool removedAlternative = true;
    // The library still reflects the last scan, so this is the path of the old definition.
    // Comparing it with the target keeps the file just written from being deleted when old and new
    // share a name.
    const QString loadedFrom = m_library->fnamForDsdId(dsdId);
    if (!m_library->isFixture(dsdId) && !loadedFrom.isEmpty() && !isSameFile(loadedFrom, target)
        && QFileInfo::exists(loadedFrom)) {
        qCDebug(lcSpeakers) << "Removing old version with alternative name" << loadedFrom << "...";
        removedAlternative = QFile::remove(loadedFrom);
        if (!removedAlternative)
            qCWarning(lcSpeakers) << "Failed removing file" << loadedFrom;
    }

    beginResetModel();
    rescan();
    endResetModel();
    // Sent after the reset, so receivers already see the rescanned library and rows.
    if (replacing)
        emit dsdChanged(dsdId);
    // False at this point means that the new file is in place and the rescan done, but the old
    // file under another name could not be deleted.
    return removedAlternative;
}

bool SpeakerLibraryModel::uninstallDsd(const Dsd &dsdId)
{
    const QString fnam = m_library->fnamForDsdId(dsdId);
    qCDebug(lcSpeakers).nospace() << "Uninstalling " << dsdId.toString() << " (" << fnam << ") ...";
    // Evaluated left to right: the delete is tried only for a known file that is no fixture. On
    // failure the rows stay as they were.
    if (m_library->isFixture(dsdId) || fnam.isEmpty() || !QFile::remove(fnam)) {
        qCWarning(lcSpeakers) << "Failed removing file" << fnam;
        return false;
    }
    beginResetModel();
    rescan();
    endResetModel();
    return true;
}

QVector<SpeakerLibraryModel::PresetConflict> SpeakerLibraryModel::findConflicts(const Dsd &dsdId,
                                                                                const SpeakerLibrary *newLibrary) const
{
    using FullId = Zan::XoverPresetInfoList::FullId;
    QVector<FullId> newIds;
    if (newLibrary) {
        for (const auto &info : newLibrary->buildXoverPresetInfoLists().value(dsdId).infos())
            newIds.append(info.fullId());
    }
    QVector<PresetConflict> conflicts;
    if (newIds.isEmpty())
        return conflicts;

    const QMap<Dsd, Zan::XoverPresetInfoList> installed = m_library->buildXoverPresetInfoLists();
    for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
        if (it.key() == dsdId)
            continue;
        // A set per installed file keeps the comparison linear in the sizes of both catalogues.
        std::unordered_set<FullId, FullIdHash> ids;
        for (const auto &info : it.value().infos())
            ids.insert(info.fullId());
        // Example: the new file has presets A and B, installed X holds B, installed Y holds both.
        // The result is X:B, Y:A, Y:B, since QMap iterates by ascending key.
        for (const FullId &id : newIds)
            if (ids.count(id))
                conflicts.append({0, DsdId::joinPresetId(id), it.key().toString()});
    }
    return conflicts;
}

} // namespace Qel
