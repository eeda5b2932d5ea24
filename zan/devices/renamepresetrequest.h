#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/devices/sequentialrequest.h"

#include <QPointer>
#include <QString>

namespace Zan {

class Device;

// Renames a stored preset: downloads the slot's images, patches the name into them, uploads them
// to the same slot and, when the slot is the active preset, recalls it quietly so the device shows
// the new name. A multi-component device stores one image per component; all of them are renamed,
// so no component keeps the old name. Starts inside its constructor.
class RenamePresetRequest : public SequentialRequest
{
    Q_OBJECT
public:
    enum State { ReceivingPreset = 0, SendingPreset = 1, SilentRecalling = 2, Finished = 3, Failed = 4 };
    Q_ENUM(State)

    RenamePresetRequest(Device *device, QString newName, PresetInfoList::Index slot, QObject *parent = nullptr);

    State state() const { return m_state; }

protected:
    void onRequestFinished(AbstractRequest *request) override;

private:
    void onPresetReceived(AbstractRequest *request);
    void onPresetSent();
    // Without a syncer the slot counts as not active.
    bool slotIsActive() const;

    PresetInfoList::Index m_slot;
    QString m_newName;
    QPointer<Device> m_device;
    bool m_renamesActivePreset = false;
    State m_state = ReceivingPreset;
};

} // namespace Zan
