#pragma once

#include "zan/device/devicedata.h"
#include "zan/devices/basicrequest.h"
#include "zan/devices/device.h"

#include <QByteArray>
#include <QPointer>

namespace Zan {

// Writes a device record and extension bytes to every member of a device; the record goes to each
// member patched for it. Answers are counted, their payloads not read.
class SubmitDeviceDataRequest : public BasicRequest
{
    Q_OBJECT
public:
    SubmitDeviceDataRequest(Device *device, const tDeviceData &record, QByteArray extension, quint8 component);
    // Writes only the extension bytes.
    SubmitDeviceDataRequest(Device *device, QByteArray extension, quint8 component);

    // The device data reload someone started when this request ended.
    BasicRequest *followUpRequest() const { return m_followUp.data(); }
    void setFollowUpRequest(BasicRequest *request) { m_followUp = request; }

public slots:
    void send() override;

protected:
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    QPointer<Device> m_device;
    tDeviceData m_record;
    QByteArray m_extension;
    bool m_extensionOnly;
    quint8 m_component;
    int m_expected = 0;
    int m_received = 0;
    QPointer<BasicRequest> m_followUp;
};

} // namespace Zan
