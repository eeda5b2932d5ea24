#pragma once

// Folder-internal: one definition file kept open while it is parsed.

#include <QHash>
#include <QString>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

class QByteArray;
class QuaZip;

namespace Qel {

// The library's member bound (setting SpeakerLibrary::MaxMemberBytesSettingsKey).
qint64 maxDsdMemberBytes();
// The bytes of one member of an open archive, read up to limit (the library's bound:
// maxDsdMemberBytes()); nothing when the member is not there. A larger member, one that inflates far
// beyond its stored size, and a damaged one (directory entry, data, checksum) throw
// Zan::ConfigurationError naming the member.
std::optional<QByteArray> readDsdMember(QuaZip &zip, const QString &member, qint64 limit);
// As above through the archive session of the file when one is open, else through the archive opened
// for this one read, up to the smaller of maxBytes and the library's bound; nothing also when the archive
// does not open.
std::optional<QByteArray> readDsdMember(const QString &zipFnam, const QString &member, qint64 maxBytes);

// A member read as it inflates, and the size its header declares.
struct DsdMemberStream
{
    std::unique_ptr<std::istream> stream;
    qint64 declaredBytes = 0;
};
// As readDsdMember, but the member is not read: its stream inflates a piece at a time as it is read,
// on the archive's current file (no other member of that archive may be opened while it is read). A
// damage found at the member's end (its checksum) makes the stream bad.
std::optional<DsdMemberStream> openDsdMemberStream(const std::shared_ptr<QuaZip> &zip, const QString &member, qint64 limit);
// As above through an archive handle of the stream's own; nothing also when the archive does not open.
std::optional<DsdMemberStream> openDsdMemberStream(const QString &zipFnam, const QString &member, qint64 limit);
// Hands exactly bytes of the stream to sink, a piece at a time; false when the stream ends early or the
// sink answers false.
bool forEachPiece(std::istream &in, qint64 bytes, const std::function<bool(const char *data, qint64 size)> &sink);

// While a definition file is parsed, each component reads its cabinet and the responses of its
// elements, mostly the same few members: opening the archive for every read cost most of the parse.
// A session keeps the archive open, the small members it has read and the curves made from them, for
// the thread that parses and for that file only; reads of other files pass it by. Sessions nest.
class DsdArchiveSession
{
public:
    explicit DsdArchiveSession(const QString &fnam);
    ~DsdArchiveSession();
    DsdArchiveSession(const DsdArchiveSession &) = delete;
    DsdArchiveSession &operator=(const DsdArchiveSession &) = delete;

    // The calling thread's innermost session if it is for this file, else null.
    static DsdArchiveSession *current(const QString &fnam);

    // As readDsdMember, through the open archive, with the smaller of maxBytes and the library's bound;
    // a member read before is answered from memory.
    std::optional<QByteArray> member(const QString &name, qint64 maxBytes);
    // A member as a stream: a small one from memory (kept as member() keeps it), a large one inflated as
    // it is read and never held whole.
    std::optional<DsdMemberStream> memberStream(const QString &name, qint64 maxBytes);
    // Keeps an object made from the file alive until the parse ends, so that weak caches hit.
    void keepAlive(std::shared_ptr<const void> object);

private:
    QString m_fnam;
    std::unique_ptr<QuaZip> m_zip;
    bool m_open = false;
    qint64 m_maxMemberBytes; // read once per session: a QSettings for every member read was a tenth of a scan
    QHash<QString, std::optional<QByteArray>> m_members;
    qint64 m_keptBytes = 0;
    std::vector<std::shared_ptr<const void>> m_kept;
    DsdArchiveSession *m_outer = nullptr;
};

} // namespace Qel
