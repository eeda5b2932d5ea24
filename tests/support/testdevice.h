/*
 * Lets tests drive device and request code without a link. TestDevice answers the base class from
 * fields the test sets and logs submissions, returning null in place of a request.
 * FakeCommunicator stands in for the transport and only lists what it is handed, so a request
 * moves on when the test emits the transport's signals. Ended listens to one request and keeps its
 * outcome.
 */
#pragma once

#include "zan/devices/abstractrequest.h"
#include "zan/devices/device.h"
#include "zan/protocol/devicecommunicator.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include <QBitArray>
#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

// A device double: what the base class asks of its subclass is set by the test; the request
// operations of the subclass record their arguments and start nothing.
class TestDevice : public Zan::Device
{
public:
    explicit TestDevice(Zan::DeviceCommunicator *communicator = nullptr, const Zan::ConnectionInfo &contact = {},
                        int nFactories = 1)
        : m_communicator(communicator), m_contact(contact)
    {
        // Each factory gets its own last argument: three factories get 0, 100 and 200.
        for (int i = 0; i < nFactories; ++i)
            m_factories.push_back(std::make_unique<Zan::V2DeviceCommandFactory>(contact, 1, quint16(100 * i)));
    }

    Zan::ConnectionInfo contactData() const override { return m_contact; }
    Zan::DeviceData deviceData() const override { return data; }
    Zan::DeviceDataExtension deviceDataExtension() const override { return extension; }
    QBitArray onlineStatus() const override { return status; }
    int nComponents() const override { return m_nComponents; }
    void setComponents(int n)
    {
        // The count is held here and in every factory, so change it through this method to keep
        // them equal. The status bits are not resized with it.
        m_nComponents = n;
        for (const auto &f : m_factories)
            f->setNumComponents(n);
    }
    // The pointers stay owned by the device and are the same on each call, since the factories are
    // made only in the constructor; they must not be deleted or used after the device is gone.
    QList<Zan::AbstractDeviceCommandFactory *> cmdFactories() const override
    {
        QList<Zan::AbstractDeviceCommandFactory *> list;
        for (const auto &f : m_factories)
            list << f.get();
        return list;
    }
    Zan::DeviceUniqueId uniqueId() const override { return uid; }
    Zan::ActivePresetIdRequest *sendActivePresetIdRequest() override { return nullptr; }
    Zan::SubmitPresetRequest *submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks,
                                                         Zan::PresetInfoList::Index) override
    {
        // One entry per call, in call order; the target index is not kept.
        submittedBlocks << blocks;
        return nullptr;
    }
    Zan::RetrievePresetRequest *sendRetrievePresetRequest(Zan::PresetInfoList::Index, std::optional<quint8>) override
    {
        return nullptr;
    }
    Zan::SubmitDeviceDataRequest *submitDeviceDataInternal(const Zan::DeviceData &d, const QByteArray &ext,
                                                           bool extOnly, quint8 component) override
    {
        // Copies the arguments, so a test can check them after the caller's own data has changed.
        submissions.push_back({d, ext, extOnly, component});
        return nullptr;
    }
    Zan::DeviceCommunicator *communicator() const override { return m_communicator; }
    void processAncillaryNotification(const Zan::BasicHeader &header) override { ancillary << header; }
    Zan::tDeviceData patchDeviceDataForMember(const Zan::tDeviceData &record, int) const override { return record; }

    struct Submission
    {
        Zan::DeviceData data;
        QByteArray extension;
        bool extensionOnly;
        quint8 component;
    };

    Zan::DeviceData data;
    Zan::DeviceDataExtension extension;
    // One component, online; a test with three components that needs a bit for each must set this
    // itself.
    QBitArray status = QBitArray(1, true);
    Zan::DeviceUniqueId uid = Zan::UnknownDeviceUniqueId;
    QList<QVector<QByteArray>> submittedBlocks;
    std::vector<Submission> submissions;
    QList<Zan::BasicHeader> ancillary;

private:
    // Not owned, and null by default; a communicator passed in must outlive its use through this
    // device.
    Zan::DeviceCommunicator *m_communicator;
    Zan::ConnectionInfo m_contact;
    int m_nComponents = 1;
    std::vector<std::unique_ptr<Zan::V2DeviceCommandFactory>> m_factories;
};

// A transport double: records what requests hand it; the test emits its reports.
class FakeCommunicator : public Zan::DeviceCommunicator
{
    Q_OBJECT
public:
    QList<Zan::DeviceCommand> queued;
    QList<Zan::DeviceCommand> cancelled;
    QHostAddress localIp{QStringLiteral("127.0.0.1")};
    QList<QHostAddress> locked;
    QList<QHostAddress> unlocked;

public slots:
    void queueCmd(Zan::DeviceCommand cmd) override { queued << cmd; }
    // Leaves the queued list alone, so a command queued and then cancelled shows up in both lists.
    void cancelCmd(Zan::DeviceCommand cmd) override { cancelled << cmd; }
    void lockIp(QHostAddress ip) override { locked << ip; }
    void unlockIp(QHostAddress ip) override { unlocked << ip; }
    QHostAddress localIpForIpAddr(QHostAddress) { return localIp; }
};

// How one request ended: -1 for finished, else the failure reason; the device error it kept. The
// connections end with the recorder, so a test that stops early leaves no dangling receiver behind.
struct Ended
{
    // Create it before the request can end: a signal emitted earlier is missed and outcomes stays
    // empty.
    explicit Ended(Zan::AbstractRequest *r) : request(r)
    {
        QObject::connect(r, &Zan::AbstractRequest::finished, &context, [this] { outcomes << -1; });
        QObject::connect(r, &Zan::AbstractRequest::failed, &context,
                         [this, r](Zan::AbstractRequest::FailureReason reason) {
                             // Appended rather than overwritten, so a request that reports its end
                             // twice shows as two entries.
                             outcomes << int(reason);
                             // Read while the signal is being delivered, when the request still
                             // exists; afterwards it may be deleted, which turns the QPointer
                             // null.
                             errorCode = r->error().code();
                         });
    }
    QObject context;
    QPointer<Zan::AbstractRequest> request;
    QList<int> outcomes;
    quint16 errorCode = 0;
};
