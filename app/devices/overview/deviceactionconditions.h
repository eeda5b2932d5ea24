#pragma once

// What the device table's row actions are decided on: the state and abilities of the row's device,
// taken at one moment. Kept apart from the decision so that states a test cannot stage on a device (a
// device another control unit holds) can be checked all the same.

#include <QString>

struct DeviceActionConditions
{
    bool online = false;
    bool engaged = false; // another control unit holds the device
    bool emergency = false;
    bool direct = false; // reached over the network or a serial link, not simulated
    bool serial = false;
    bool firmwareKnown = false;
    bool hasDeveloperDescription = false;
    bool hasDefaultDescription = false;
    bool userPresetsReadable = false;
    bool identifySupported = false;
    bool monitorFamily = false;
    bool resetFlashFamily = false;
    bool liveResetSupported = false;
    bool cusConEraseSupported = false;
    bool readOnlyPresetLib = false;
    bool genericResetFamily = false;
    bool encoderModel = false;
    bool simulatedBeamSteering = false;
    bool controllerSupported = false;
    bool firmwareUpdateAvailable = false;
    bool presetLibUpdateAvailable = false;
    bool pinFeatures = false;
    bool pinSet = false;
    bool screenLocked = false;
    bool repairNeeded = false;
    bool typeMatches = false;
    int inputMechanism = 0;
    QString activeInputName;      // the Input button's text for input mechanism 1
    QString deviceTypeName;       // for the type-incompatible hint
    QString projectDeviceTypeName;

    bool ready() const { return online && !engaged; }
    bool operable() const { return ready() && !emergency; }
};
