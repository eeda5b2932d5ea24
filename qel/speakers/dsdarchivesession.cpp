#include "qel/speakers/dsdarchivesession_p.h"

#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/common/filehelpers.h"
#include "zan/common/threadsettings.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <vector>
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

Zan::ConfigurationError damaged(const QString &member, const QString &why)
{
    return Zan::ConfigurationError(member, QStringLiteral("is damaged: %1").arg(why));
}

// Why the inflation of a member ended badly, from the archive's own code.
QString inflateFault(int zipError)
{
    return zipError == UNZ_CRCERROR ? QStringLiteral("its checksum does not match its data")
                                    : QStringLiteral("it cannot be inflated (error %1)").arg(zipError);
}

// Makes the member current and answers its declared size, checked against the bound and the ratio
// before a byte is inflated; nothing when the archive has no such member.
std::optional<qint64> checkedDeclaredBytes(QuaZip &zip, const QString &member, qint64 limit)
{
    if (!zip.setCurrentFile(member, QuaZip::csSensitive)) {
        if (zip.getZipError() != UNZ_OK)
            throw damaged(member, QStringLiteral("the archive's directory cannot be read"));
        return std::nullopt;
    }
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        throw damaged(member, QStringLiteral("its entry in the archive's directory cannot be read"));
    const qint64 declared = qint64(qMin<quint64>(info.uncompressedSize, quint64(std::numeric_limits<qint64>::max())));
    const qint64 stored = qint64(qMin<quint64>(info.compressedSize, quint64(std::numeric_limits<qint64>::max())));
    if (declared > limit)
        throw Zan::ConfigurationError(member, QStringLiteral("is larger than %1 bytes").arg(limit));
    if (declared >= RatioCheckedFromBytes && declared / qMax<qint64>(stored, 1) > MaxInflateRatio)
        throw Zan::ConfigurationError(
            member, QStringLiteral("inflates from %1 to %2 bytes: more than %3 times").arg(stored).arg(declared).arg(MaxInflateRatio));
    return declared;
}

// Hands out a member's bytes as they inflate, a piece at a time; the archive itself stops at the declared
// size. A member that ends damaged (its checksum, known at its end only) makes the stream bad.
class MemberStreamBuf : public std::streambuf
{
public:
    explicit MemberStreamBuf(std::shared_ptr<QuaZip> zip)
        : m_zip(std::move(zip))
        , m_file(m_zip.get())
    {
    }

    bool open() { return m_file.open(QIODevice::ReadOnly); }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const qint64 got = m_file.isOpen() ? m_file.read(m_piece, sizeof m_piece) : 0;
        if (got <= 0) {
            if (m_file.isOpen()) {
                m_file.close();
                // The stream's sentry turns this into its badbit.
                if (got < 0 || m_file.getZipError() != UNZ_OK)
                    throw std::ios_base::failure("damaged archive member");
            }
            return traits_type::eof();
        }
        setg(m_piece, m_piece, m_piece + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::shared_ptr<QuaZip> m_zip;
    QuaZipFile m_file;
    char m_piece[64 * 1024];
};

class MemberStream : public std::istream
{
public:
    explicit MemberStream(std::unique_ptr<MemberStreamBuf> buf)
        : std::istream(buf.get())
        , m_buf(std::move(buf))
    {
    }

private:
    std::unique_ptr<MemberStreamBuf> m_buf;
};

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
    // What the member's header declares is checked before a byte is inflated; the reading then holds
    // the member to it, so that the data is allocated once at its size.
    const std::optional<qint64> declared = checkedDeclaredBytes(zip, member, limit);
    if (!declared)
        return std::nullopt;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        throw damaged(member, inflateFault(file.getZipError()));
    QByteArray data;
    data.reserve(int(qMin<qint64>(*declared, std::numeric_limits<int>::max() / 2)));
    constexpr qint64 ChunkBytes = 1 << 20;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(ChunkBytes);
        if (chunk.isEmpty()) {
            // A read that fails leaves its error here only: closing does not check what was not read.
            if (file.getZipError() != UNZ_OK)
                throw damaged(member, inflateFault(file.getZipError()));
            break;
        }
        if (data.size() + chunk.size() > limit)
            throw Zan::ConfigurationError(member, QStringLiteral("is larger than %1 bytes").arg(limit));
        if (data.size() + chunk.size() > *declared)
            throw Zan::ConfigurationError(member, QStringLiteral("inflates beyond the %1 bytes its header declares").arg(*declared));
        data += chunk;
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
        throw damaged(member, inflateFault(file.getZipError()));
    if (data.size() != *declared)
        throw damaged(member, QStringLiteral("it ends after %1 of the %2 bytes its header declares").arg(data.size()).arg(*declared));
    return data;
}

std::optional<QByteArray> readDsdMember(const QString &zipFnam, const QString &member, qint64 maxBytes)
{
    if (DsdArchiveSession *session = DsdArchiveSession::current(zipFnam))
        return session->member(member, maxBytes);
    QuaZip zip(zipFnam);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    std::optional<QByteArray> data = readDsdMember(zip, member, std::min(maxBytes, maxDsdMemberBytes()));
    zip.close();
    return data;
}

std::optional<DsdMemberStream> openDsdMemberStream(const std::shared_ptr<QuaZip> &zip, const QString &member, qint64 limit)
{
    const std::optional<qint64> declared = checkedDeclaredBytes(*zip, member, limit);
    if (!declared)
        return std::nullopt;
    auto buf = std::make_unique<MemberStreamBuf>(zip);
    if (!buf->open())
        throw damaged(member, inflateFault(zip->getZipError()));
    return DsdMemberStream{std::make_unique<MemberStream>(std::move(buf)), *declared};
}

std::optional<DsdMemberStream> openDsdMemberStream(const QString &zipFnam, const QString &member, qint64 limit)
{
    auto zip = std::make_shared<QuaZip>(zipFnam);
    if (!zip->open(QuaZip::mdUnzip))
        return std::nullopt;
    return openDsdMemberStream(zip, member, limit);
}

bool forEachPiece(std::istream &in, qint64 bytes, const std::function<bool(const char *data, qint64 size)> &sink)
{
    std::vector<char> piece(std::size_t(1) << 20);
    for (qint64 left = bytes; left > 0;) {
        const std::streamsize wanted = std::streamsize(qMin<qint64>(left, qint64(piece.size())));
        in.read(piece.data(), wanted);
        if (in.gcount() != wanted || !sink(piece.data(), qint64(wanted)))
            return false;
        left -= wanted;
    }
    return true;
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

std::optional<DsdMemberStream> DsdArchiveSession::memberStream(const QString &name, qint64 maxBytes)
{
    // Small members come from memory, read once for the whole parse; a large one is inflated as it is
    // read, through an archive handle of its own so that the session's stays free for other members.
    if (!m_members.contains(name)) {
        if (!m_open)
            return std::nullopt;
        const std::optional<qint64> declared = checkedDeclaredBytes(*m_zip, name, std::min(maxBytes, m_maxMemberBytes));
        if (!declared)
            return std::nullopt;
        if (*declared > MaxKeptMemberBytes)
            return openDsdMemberStream(m_fnam, name, std::min(maxBytes, m_maxMemberBytes));
    }
    const std::optional<QByteArray> data = member(name, maxBytes);
    if (!data)
        return std::nullopt;
    return DsdMemberStream{Zan::istreamFromByteArray(*data), data->size()};
}

void DsdArchiveSession::keepAlive(std::shared_ptr<const void> object)
{
    m_kept.push_back(std::move(object));
}

} // namespace Qel
