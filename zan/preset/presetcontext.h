#pragma once

#include "zan/preset/devicespecmini.h"
#include "zan/preset/tiaddr.h"

#include <QObject>
#include <QVariant>

namespace Zan {

// Supplies the read-only values a preset shows under the address step "context", such as
// "device-type-id" or "adc-in-dbu". Shared between presets; belongs to the GUI thread.
class PresetContext : public QObject
{
    Q_OBJECT

public:
    explicit PresetContext(QObject *parent = nullptr);
    ~PresetContext() override;

    // The address includes its first step "context". Presets do not ask hasAddress first, so
    // unknown addresses are answered here (an invalid QVariant).
    virtual QVariant readValue(const Zan::TIAddr &address) const = 0;
    virtual bool hasAddress(const Zan::TIAddr &address) const = 0;
    // The device the values belong to; by default vendor 255 (unknown), type 0, no model ids,
    // so that no model limits apply.
    virtual DeviceSpecMini deviceSpecMini() const;

signals:
    // address begins with the step "context".
    void valueChanged(const Zan::TIAddr &address);
};

} // namespace Zan
