#pragma once

// A device whose commands wait in a transport double until the test answers them (or lets them
// time out), with a preset list syncer of the test's choice and real device-data submissions.

#include "qel/preset/dcruniversal.h"
#include "support/projecttestsupport.h"
#include "zan/binary/binaryconverter.h"
#include "support/presetlistsyncerfixture.h"
#include "zan/devices/submitdevicedatarequest.h"

#include <memory>

class QueuedDevice : public ActiveStateDevice
{
public:
    QueuedDevice(FakeCommunicator *communicator, Zan::DeviceTypeId type) : ActiveStateDevice(communicator)
    {
        Zan::tDeviceData record;
        record.typeId = type;
        qstrncpy(record.name.data(), "Unit", record.name.size());
        data = Zan::DeviceData(record);
    }
    using Zan::Device::setPresetListSyncer;
    // Presets become images through the program's repository, as on a device the manager prepared.
    void enableConversion()
    {
        const Qel::DCRUniversal &repository = *projectTestRepository();
        m_converter = std::make_unique<Zan::BinaryConverter>(&repository);
        setBinaryConverter(m_converter.get());
        setPresetPreprocessor(repository.presetPreprocessor(typeId()));
    }
    Zan::SubmitDeviceDataRequest *submitDeviceDataInternal(const Zan::DeviceData &d, const QByteArray &ext,
                                                           bool extOnly, quint8 component) override
    {
        auto *request = extOnly ? new Zan::SubmitDeviceDataRequest(this, ext, component)
                                : new Zan::SubmitDeviceDataRequest(this, d.data(), ext, component);
        request->send();
        return request;
    }

private:
    std::unique_ptr<Zan::BinaryConverter> m_converter;
};

// Answers queued command i as the device would, with an empty payload.
inline void acknowledge(FakeCommunicator &communicator, int i)
{
    emit communicator.receivedResponse(communicator.queued.at(i), v2AnswerTo(communicator.queued.at(i)), {});
    QTest::qWait(5);
}
