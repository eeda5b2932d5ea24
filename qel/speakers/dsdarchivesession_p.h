#pragma once

// Folder-internal: one definition file kept open while it is parsed.

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QByteArray;
class QuaZip;

namespace Qel {

// The library's member bound (setting SpeakerLibrary::MaxMemberBytesSettingsKey).
qint64 maxDsdMemberBytes();
// The bytes of one member of an open archive, read up to limit (the library's bound:
// maxDsdMemberBytes()); nothing when the member is not there or cannot be read. A larger member throws
// Zan::ConfigurationError.
std::optional<QByteArray> readDsdMember(QuaZip &zip, const QString &member, qint64 limit);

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
