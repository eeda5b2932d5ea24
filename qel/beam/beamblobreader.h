#pragma once

// Reading the beam record a preset carries in /device/beam-blob: Base64 text of a qCompress block of
// a portable binary archive (byte-order flag, then the record with a class version in front of each
// versioned type).

#include "qel/beam/beamblob.h"

#include <QString>

#include <optional>

namespace Zan {
class DPreset;
}

namespace Qel::Kep {

// Longest stored text and largest uncompressed archive the reader accepts.
constexpr int MaxBeamBlobTextChars = 64 * 1024;
constexpr int MaxBeamBlobArchiveBytes = 1024 * 1024;

// The record when /device/algorithm-id is 2, 3 or 5, /device/algorithm-version at most 5 and the text
// decodes; nothing otherwise (an undecodable text is logged as a warning).
std::optional<Mom::BeamBlob> tryExtractMomBeamBlob(const Zan::DPreset *preset);

// Throws Qel::BeamRecordError when the text is too long, the archive too large, short or malformed.
Mom::BeamBlob decodeMomBeamBlob(const QString &text);

} // namespace Qel::Kep
