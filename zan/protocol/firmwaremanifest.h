#pragma once

class QString;

namespace Zan {

// The device formats carry no checksum a damaged or cut image would fail, so a firmware folder may
// hold a checksum list: "SHA256SUMS", read as coreutils' "sha256sum -c" reads it ("<64 hex digits>
// <file name>", " " or "*" before the name for text or binary mode, "SHA256 (<name>) = <digits>" as
// written by --tag, a leading "\" for escaped names, names relative to the folder such as "./name"),
// with LF, CRLF or bare CR line ends. As with sha256sum --strict, a list with a line that is no entry,
// or with two digests for one file, vouches for nothing.
extern const char FirmwareManifestName[];

enum class ManifestVerdict {
    Matches,  // listed, and the file's digest is the listed one
    NoList,   // no list beside the file
    Unlisted, // a list beside the file that does not name it (a name with a stray blank is another name)
    Mismatch, // listed with another digest, or the file cannot be read
    Malformed, // a list that cannot be read, holds no entry, holds a line that is no entry, or gives
               // one file two digests
};

ManifestVerdict checkAgainstManifest(const QString &imagePath);

} // namespace Zan
