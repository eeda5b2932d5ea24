#pragma once

class QString;

namespace Zan {

// The device formats carry no checksum a damaged or cut image would fail, so a firmware folder may
// hold a checksum list: "SHA256SUMS", in the format coreutils' sha256sum writes and checks
// ("<64 hex digits>  <file name>", "*" before the name for binary mode, a leading "\" for escaped
// names).
extern const char FirmwareManifestName[];

enum class ManifestVerdict {
    Matches,  // listed, and the file's digest is the listed one
    Unlisted, // no list beside the file, or the list does not name it
    Mismatch, // listed with another digest, or the file cannot be read
};

ManifestVerdict checkAgainstManifest(const QString &imagePath);

} // namespace Zan
