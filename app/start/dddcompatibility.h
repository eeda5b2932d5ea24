#pragma once

// Whether a device definition file may go to a device: its identity (vendor, type, model) against the
// device's, and the hardware features it requires against those the device offers.

#include "zan/preset/devicespecmini.h"

#include <QString>
#include <QStringList>

// The types match when equal, or for a generic module and a definition of Jov hardware; matching types
// with another identity pass for the logical-channel amplifier, or for a device without model id whose
// vendor is the definition's or a generic one (255, 1).
bool isDddIdentityCompatible(const Zan::DeviceSpecMini &device, const Zan::DeviceSpecMini &ddd);

// The hardware features required and not offered.
inline quint32 missingHardwareFeatures(quint32 required, quint32 offered)
{
    return required & ~offered;
}

// The lines that explain a refusal; empty when the file may go.
struct DddDescription
{
    Zan::DeviceSpecMini identity;
    QString fullModelId;
    QString modelName;
};
QStringList dddIncompatibilityLines(const DddDescription &device, const DddDescription &ddd, quint32 missingFeatures,
                                    const QString &dddKind);

// The 32 digits of the feature set, most significant first.
QString featureBits(quint32 features);
