#include "zan/protocol/firmwaremanifest.h"

#include "zan/common/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>

namespace Zan {

const char FirmwareManifestName[] = "SHA256SUMS";

namespace {

constexpr int HexDigits = 64;

struct ManifestEntry
{
    QByteArray name;
    QByteArray digest; // raw bytes
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The name of an escaped line: "\\" stands for a backslash, "\n" for a line break, "\r" for a carriage
// return; any other escape makes the line malformed.
std::optional<QByteArray> unescaped(const QByteArray &name)
{
    static const std::pair<char, char> Escapes[] = {{'\\', '\\'}, {'n', '\n'}, {'r', '\r'}};
    QByteArray out;
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i) != '\\') {
            out += name.at(i);
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        const auto escape = std::find_if(std::begin(Escapes), std::end(Escapes),
                                         [&](const auto &e) { return e.first == name.at(i); });
        if (escape == std::end(Escapes))
            return std::nullopt;
        out += escape->second;
    }
    return out;
}

std::optional<QByteArray> digestFromHex(const QByteArray &hex)
{
    const QByteArray digest = QByteArray::fromHex(hex);
    // fromHex skips what is no digit; a digest with such is no valid entry.
    if (hex.size() != HexDigits || digest.size() != HexDigits / 2 || digest.toHex() != hex.toLower())
        return std::nullopt;
    return digest;
}

// One line as sha256sum -c reads it (its line end already removed): leading blanks,
// an optional "\" for an escaped name, then either "<digest><blank>[ |*]<name>" or the tagged form
// "SHA256 (<name>) = <digest>". Nothing for a line in neither form.
std::optional<ManifestEntry> parseEntry(QByteArray line)
{
    int at = 0;
    while (at < line.size() && isBlank(line.at(at)))
        ++at;
    const bool escaped = at < line.size() && line.at(at) == '\\';
    line.remove(0, at + (escaped ? 1 : 0));
    QByteArray name;
    QByteArray hex;
    static const QByteArray Tag = "SHA256 (";
    static const QByteArray TagEnd = ") = ";
    if (line.startsWith(Tag)) {
        const int end = line.lastIndexOf(TagEnd);
        if (end < Tag.size())
            return std::nullopt;
        name = line.mid(Tag.size(), end - Tag.size());
        hex = line.mid(end + TagEnd.size());
    } else {
        if (line.size() < HexDigits + 2 || !isBlank(line.at(HexDigits)))
            return std::nullopt;
        hex = line.left(HexDigits);
        int nameAt = HexDigits + 1;
        // ' ' marks text mode, '*' binary mode; without either the name follows the blank directly.
        if (line.size() > nameAt + 1 && (line.at(nameAt) == ' ' || line.at(nameAt) == '*'))
            ++nameAt;
        name = line.mid(nameAt);
    }
    const std::optional<QByteArray> digest = digestFromHex(hex);
    const std::optional<QByteArray> plainName = escaped ? unescaped(name) : std::optional<QByteArray>(name);
    if (!digest || !plainName || plainName->isEmpty())
        return std::nullopt;
    return ManifestEntry{*plainName, *digest};
}

struct ListedDigest
{
    bool parsed = true;             // false: some line is no checksum entry, or a name has two digests
    std::optional<QByteArray> digest; // the image's, when listed
};

// The lines of the list: LF, CRLF and a bare CR each end one, as lists written on any system end them.
QList<QByteArray> listLines(const QByteArray &content)
{
    QByteArray normalised = content;
    normalised.replace("\r\n", "\n").replace('\r', '\n');
    return normalised.split('\n');
}

// The listed digest of the image. Names are paths from the list's folder, as sha256sum run there opens
// them ("./name" is the same file). Comment lines ("#" first) and empty lines are passed over; any other
// line that is no entry makes the whole list unparsed, since a damaged list cannot vouch for an image.
// Nor can a list that gives one file two digests (sha256sum --strict fails it on the wrong one).
ListedDigest listedDigest(QFile &list, const QFileInfo &image)
{
    const QDir folder = image.absoluteDir();
    const QString target = QDir::cleanPath(image.absoluteFilePath());
    ListedDigest result;
    QHash<QString, QByteArray> digests;
    const QList<QByteArray> lines = listLines(list.readAll());
    for (int lineNumber = 1; lineNumber <= lines.size(); ++lineNumber) {
        const QByteArray &line = lines.at(lineNumber - 1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const std::optional<ManifestEntry> entry = parseEntry(line);
        if (!entry) {
            qCWarning(lcDevices).noquote() << list.fileName() << "line" << lineNumber << "is no checksum entry";
            result.parsed = false;
            continue;
        }
        const QString name = QDir::cleanPath(folder.absoluteFilePath(QFile::decodeName(entry->name)));
        const auto listed = digests.constFind(name);
        if (listed == digests.constEnd()) {
            digests.insert(name, entry->digest);
        } else if (*listed != entry->digest) {
            qCWarning(lcDevices).noquote() << list.fileName() << "line" << lineNumber << "gives"
                                           << QFile::decodeName(entry->name) << "a second digest";
            result.parsed = false;
        }
    }
    if (digests.isEmpty()) {
        qCWarning(lcDevices).noquote() << list.fileName() << "holds no checksum entry";
        result.parsed = false;
    }
    if (digests.contains(target))
        result.digest = digests.value(target);
    return result;
}

} // namespace

ManifestVerdict checkAgainstManifest(const QString &imagePath)
{
    const QFileInfo image(imagePath);
    QFile list(image.absoluteDir().filePath(QLatin1String(FirmwareManifestName)));
    if (!list.exists())
        return ManifestVerdict::NoList;
    if (!list.open(QIODevice::ReadOnly)) {
        qCWarning(lcDevices) << "Cannot read" << list.fileName() << ":" << list.errorString();
        return ManifestVerdict::Malformed;
    }
    const ListedDigest listed = listedDigest(list, image);
    if (!listed.parsed)
        return ManifestVerdict::Malformed;
    if (!listed.digest)
        return ManifestVerdict::Unlisted;
    QFile file(imagePath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        qCWarning(lcDevices) << "Cannot read firmware image" << imagePath << "to check it:" << file.errorString();
        return ManifestVerdict::Mismatch;
    }
    return hash.result() == *listed.digest ? ManifestVerdict::Matches : ManifestVerdict::Mismatch;
}

} // namespace Zan
