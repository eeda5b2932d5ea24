#pragma once

// Checksum lists ("SHA256SUMS") for a firmware file beside them: the spellings that do not name the file,
// each one that sha256sum -c --strict fails as well, and the line that names it soundly.

#include <QByteArray>
#include <QCryptographicHash>

#include <vector>

struct ChecksumListCase
{
    const char *name;
    QByteArray list;
};

inline QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The sound line for file, as sha256sum writes it.
inline QByteArray soundChecksumList(const QByteArray &file, const QByteArray &content)
{
    return sha256Hex(content) + "  " + file + "\n";
}

// A near miss of the name (a trailing blank or tab is part of it, a third blank starts it) or a list of
// other files only, each with the digest of content.
inline std::vector<ChecksumListCase> checksumListsNotNaming(const QByteArray &file, const QByteArray &content)
{
    const QByteArray digest = sha256Hex(content);
    return {
        {"trailing blank", digest + "  " + file + " \n"},
        {"trailing tab", digest + "  " + file + "\t\n"},
        {"three blanks", digest + "   " + file + "\n"},
        {"only other files", digest + "  other-" + file + "\n" + digest + "  readme.txt\n"},
    };
}

// The content with one bit of the byte at offset turned: a damaged copy of the same size.
inline QByteArray withOneBitTurned(QByteArray content, int offset)
{
    content[offset] = char(content.at(offset) ^ 0x08);
    return content;
}
