#pragma once

// Writing the beam record a preset carries in /device/beam-blob, in the layout the reader takes back.

#include "qel/beam/beamblob.h"

#include <QByteArray>
#include <QString>

namespace Qel::Kep {

// The record's portable binary archive, little-endian: byte-order flag, then each versioned type with
// its class version in front (record 1, settings 1, virtual areas 0), the area map in ascending id.
QByteArray beamBlobArchive(const Mom::BeamBlob &blob);

// The stored text: Base64 of the qCompress block of the archive. Holds no time or random data, so one
// state always gives one text.
QString encodeMomBeamBlob(const Mom::BeamBlob &blob);

} // namespace Qel::Kep
