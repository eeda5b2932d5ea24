#include "qel/speakers/dsdarchivesession_p.h"

#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/common/threadsettings.h"

#include <algorithm>
#include <limits>
#include <QByteArray>
#include <QSettings>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace Qel {

namespace {

thread_local DsdArchiveSession *currentSession = nullptr;

// Members kept in memory are the small ones the parse reads again (cabinets, responses); large ones,
// such as measurement data, are read once and not held.
constexpr qint64 MaxKeptMemberBytes = 1 << 20;
constexpr qint64 MaxKeptBytes = qint64(32) << 20;

// Deflate packs measurements, databases and drawings a few times at most; a member of more than 32 MiB
// that inflates over a hundredfold (a "bomb": 512 KB to 500 MiB) is not one a definition file holds.
constexpr qint64 MaxInflateRatio = 100;
constexpr qint64 RatioCheckedFromBytes = qint64(32) << 20;

} // namespace

qint64 maxDsdMemberBytes()
{
    return Zan::threadSettings()
        .value(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey), SpeakerLibrary::DefaultMaxMemberBytes)
        .toLongLong();
}

// Members are read in chunks up to the bound: a definition file is outside input, and a small archive
// can announce or inflate to any size.
std::optional<QByteArray> readDsdMember(QuaZip &zip, const QString &member, qint64 limit)
{
    if (!zip.setCurrentFile(member, QuaZip::csSensitive))
        return std::nullopt;
    // What the member's header declares is checked before a byte is inflated; the reading then holds
    // the member to it, so that the data is allocated once at its size.
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        return std::nullopt;
    const qint64 declared = qint64(qMin<quint64>(info.uncompressedSize, quint64(std::numeric_limits<qint64>::max())));
    const qint64 stored = qint64(qMin<quint64>(info.compressedSize, quint64(std::numeric_limits<qint64>::max())));
    if (declared > limit)
        throw Zan::ConfigurationError(member, QStringLiteral("is larger than %1 bytes").arg(limit));
    if (declared >= RatioCheckedFromBytes && declared / qMax<qint64>(stored, 1) > MaxInflateRatio)
        throw Zan::ConfigurationError(
            member, QStringLiteral("inflates from %1 to %2 bytes: more than %3 times").arg(stored).arg(declared).arg(MaxInflateRatio));
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data;
    data.reserve(int(qMin<qint64>(declared, std::numeric_limits<int>::max() / 2)));
    constexpr qint64 ChunkBytes = 1 << 20;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(ChunkBytes);
        if (chunk.isEmpty())
            break;
        if (data.size() + chunk.size() > limit)
            throw Zan::ConfigurationError(member, QStringLiteral("is larger than %1 bytes").arg(limit));
        if (data.size() + chunk.size() > declared)
            throw Zan::ConfigurationError(member, QStringLiteral("inflates beyond the %1 bytes its header declares").arg(declared));
        data += chunk;
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
        return std::nullopt;
    return data;
}

DsdArchiveSession::DsdArchiveSession(const QString &fnam)
    : m_fnam(fnam)
    , m_zip(std::make_unique<QuaZip>(fnam))
    , m_maxMemberBytes(maxDsdMemberBytes())
    , m_outer(currentSession)
{
    m_open = m_zip->open(QuaZip::mdUnzip);
    currentSession = this;
}

DsdArchiveSession::~DsdArchiveSession()
{
    currentSession = m_outer;
    if (m_open)
        m_zip->close();
}

DsdArchiveSession *DsdArchiveSession::current(const QString &fnam)
{
    for (DsdArchiveSession *session = currentSession; session; session = session->m_outer) {
        if (session->m_fnam == fnam)
            return session;
    }
    return nullptr;
}

std::optional<QByteArray> DsdArchiveSession::member(const QString &name, qint64 maxBytes)
{
    // Kept members are small, below every bound a reader asks for.
    const auto kept = m_members.constFind(name);
    if (kept != m_members.constEnd())
        return *kept;
    if (!m_open)
        return std::nullopt;
    std::optional<QByteArray> data = readDsdMember(*m_zip, name, std::min(maxBytes, m_maxMemberBytes));
    const qint64 bytes = data ? data->size() : 0;
    if (bytes <= MaxKeptMemberBytes && m_keptBytes + bytes <= MaxKeptBytes) {
        m_members.insert(name, data);
        m_keptBytes += bytes;
    }
    return data;
}

void DsdArchiveSession::keepAlive(std::shared_ptr<const void> object)
{
    m_kept.push_back(std::move(object));
}

} // namespace Qel
