#pragma once

#include <QString>

// The names a device added from a library gets: "My <name>", cut to what a device stores where the
// device carries the name itself.
namespace AddDeviceNames {

// Beam-steered systems carry their name on the device: at most 31 Latin-1 characters.
QString speakerSystemName(const QString &systemName, bool hasBeamsteering);
QString dspAmplifierName(const QString &modelName);

} // namespace AddDeviceNames
