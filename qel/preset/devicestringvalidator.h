#pragma once

#include <QRegularExpressionValidator>

namespace Zan {
struct DeviceSpecMini;
}

namespace Qel {

// Checks a device or preset name as the user types it against the rule of the device model: the
// repository's name rules (Qel::DCRUniversal), full-match. A name that typing more could still make
// acceptable (a trailing blank, nothing yet) is Intermediate. Until a strategy is set, the device-name
// rule of an unknown device holds.
class DeviceStringValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    enum StringType : int { DeviceName = 0, PresetName = 1 };

    explicit DeviceStringValidator(QObject *parent = nullptr);

    void setValidationStrategy(const Zan::DeviceSpecMini &spec, StringType type);
};

} // namespace Qel
