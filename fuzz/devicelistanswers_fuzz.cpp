// Fuzzes how requests read device answers: version-1 and version-2 preset list answers (list word,
// version block, records), the crossover catalogue answer, active preset answers and device data
// answers. The first input byte picks the answer, the rest is its payload. A request must end a
// broken answer with a failure, never with a crash or an escaping exception.
#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/device.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/retrievepresetlistrequest.h"
#include "zan/devices/retrievexoverpresetinfolistrequest.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/v1commandheader.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// A device without a transport: the requests are fed their answers directly.
class AnsweringDevice : public Zan::Device
{
public:
    Zan::ConnectionInfo contactData() const override { return {}; }
    Zan::DeviceData deviceData() const override { return {}; }
    Zan::DeviceDataExtension deviceDataExtension() const override { return {}; }
    QBitArray onlineStatus() const override { return QBitArray(1, true); }
    int nComponents() const override { return 1; }
    QList<Zan::AbstractDeviceCommandFactory *> cmdFactories() const override { return {&factory}; }
    Zan::ActivePresetIdRequest *sendActivePresetIdRequest() override { return nullptr; }
    Zan::SubmitPresetRequest *submitRawPresetToPresetIdx(const QVector<QByteArray> &, Zan::PresetInfoList::Index) override
    {
        return nullptr;
    }
    Zan::RetrievePresetRequest *sendRetrievePresetRequest(Zan::PresetInfoList::Index, std::optional<quint8>) override
    {
        return nullptr;
    }
    Zan::SubmitDeviceDataRequest *submitDeviceDataInternal(const Zan::DeviceData &, const QByteArray &, bool,
                                                           quint8) override
    {
        return nullptr;
    }
    Zan::DeviceCommunicator *communicator() const override { return nullptr; }
    Zan::tDeviceData patchDeviceDataForMember(const Zan::tDeviceData &record, int) const override { return record; }

    mutable Zan::V2DeviceCommandFactory factory{Zan::ConnectionInfo(), 1, 0};
};

template <typename Request>
struct Fed : Request
{
    using Request::Request;
    using Request::processResponse;
};

Zan::AbstractHeaderPtr v2Header(const QByteArray &msgData)
{
    auto h = QSharedPointer<Zan::BasicHeader>::create();
    h->setFlag(Zan::BasicHeader::RES, true);
    h->setUniqueId(0x1234);
    h->addByteArray(msgData);
    return h;
}

Zan::AbstractHeaderPtr v1Header()
{
    Zan::tDevParHeader h = Zan::tDevParHeader::createRetrieveDeviceDataHeader();
    h.status = 1u << 14; // success
    return QSharedPointer<Zan::V1CommandHeader>::create(h, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool init = [] {
        qInstallMessageHandler(quiet);
        return true;
    }();
    (void)init;
    if (size < 1)
        return 0;
    const QByteArray payload(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    // Requests end by deleting themselves later; on the stack their pending deletion goes with them.
    AnsweringDevice device;
    switch (data[0] % 7) {
    case 0: {
        Fed<Zan::RetrievePresetListRequest> r(&device);
        r.processResponse(v2Header({}), payload);
        r.presetInfoList().data();
        break;
    }
    case 1: {
        Fed<Zan::RetrievePresetListRequest> r(&device);
        r.processResponse(v1Header(), payload);
        break;
    }
    case 2: {
        Fed<Zan::RetrieveXoverPresetInfoListRequest> r(&device);
        r.processResponse(v2Header({}), payload);
        r.xoverPresetInfoList().toString();
        break;
    }
    case 3: {
        Fed<Zan::ActivePresetIdRequest> r(&device);
        r.processResponse(v2Header(payload), {});
        break;
    }
    case 4: {
        Fed<Zan::ActivePresetIdRequest> r(&device);
        r.processResponse(v1Header(), payload);
        break;
    }
    case 5: {
        Fed<Zan::RetrieveDeviceDataRequest> r(&device.factory, nullptr);
        r.processResponse(v2Header({}), payload);
        r.deviceData().name();
        break;
    }
    case 6: {
        Fed<Zan::RetrieveDeviceDataRequest> r(&device.factory, nullptr);
        r.processResponse(v1Header(), payload);
        break;
    }
    }
    return 0;
}
