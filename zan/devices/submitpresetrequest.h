#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/devices/basicrequest.h"

#include <QPointer>
#include <QVector>

namespace Zan {

class Device;

// Uploads the binary parts of a preset into one slot of every member of a device: part i goes to
// component i, and part i+1 only after every member has acknowledged part i.
class SubmitPresetRequest : public BasicRequest
{
    Q_OBJECT
public:
    // parts: one image per component, in component order.
    SubmitPresetRequest(Device *device, QVector<QByteArray> parts, PresetInfoList::Index slot);

    PresetInfoList::Index slot() const { return m_slot; }

public slots:
    void send() override;

protected:
    double totalProgress(double cmdProgress) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    void sendNextPart();

    QPointer<Device> m_device;
    PresetInfoList::Index m_slot;
    QVector<QByteArray> m_parts;
    int m_currentPart = 0;
    int m_membersLeft = -1;
};

} // namespace Zan
