/*
 * Puts a translated "My" before a library name and, for DSP amplifiers and beam-steered systems,
 * has NameValidator fix the result in place.
 */
#include "app/system/editors/adddevicenames.h"

#include "zangui/input/validators.h"

#include <QCoreApplication>

namespace AddDeviceNames {

namespace {

constexpr int DeviceNameLimit = 32;

QString my(const QString &name)
{
    return QCoreApplication::translate("AddDeviceNames", "My %1").arg(name);
}

} // namespace

QString speakerSystemName(const QString &systemName, bool hasBeamsteering)
{
    // An empty system name becomes "My -- unknown --" instead of a "My" with nothing after it.
    QString name = my(systemName.isEmpty() ? QCoreApplication::translate("AddDeviceNames", "-- unknown --") : systemName);
    if (hasBeamsteering)
        ZanGui::NameValidator::fixupName(name, DeviceNameLimit);
    return name;
}

QString dspAmplifierName(const QString &modelName)
{
    QString name = my(modelName);
    ZanGui::NameValidator::fixupName(name, DeviceNameLimit);
    return name;
}

} // namespace AddDeviceNames
