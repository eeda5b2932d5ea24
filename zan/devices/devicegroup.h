#pragma once

#include "zan/common/exception.h"
#include "zan/devices/device.h"

#include <QList>

namespace Zan {

class DirectlyConnectedDevice;
class GroupMetaRequest;

// A preset download named a member the group does not have; thrown before anything is sent.
ZAN_PLAIN_EXCEPTION(GroupMemberOutOfRange, Exception)

// Several directly connected devices handled as one: presets and device data go to every member
// with one request, the device data is merged from the members' records and the online status has
// one bit per member. Does not own its members. A group needs at least one member: the
// constructor throws Zan::Exception for an empty list.
class DeviceGroup : public Device
{
    Q_OBJECT
public:
    DeviceGroup(QList<DirectlyConnectedDevice *> members, QObject *parent = nullptr);
    ~DeviceGroup() override;

    ConnectionInfo contactData() const override { return ConnectionInfo(); }
    // The first record of each member, in member order.
    DeviceData deviceData() const override;
    DeviceDataExtension deviceDataExtension() const override;
    QString name() const override;
    QBitArray onlineStatus() const override;
    int nComponents() const override;
    int nMembers() const override { return m_members.size(); }
    QList<AbstractDeviceCommandFactory *> cmdFactories() const override;
    ActivePresetIdRequest *sendActivePresetIdRequest() override;
    SubmitPresetRequest *submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks,
                                                    PresetInfoList::Index idx) override;
    // component chooses the member by its position; 254 or none means the first. Throws
    // GroupMemberOutOfRange for a position the group does not have.
    RetrievePresetRequest *sendRetrievePresetRequest(PresetInfoList::Index idx,
                                                     std::optional<quint8> component) override;
    SubmitDeviceDataRequest *submitDeviceDataInternal(const DeviceData &data, const QByteArray &extension,
                                                      bool extensionOnly, quint8 component) override;
    DeviceCommunicator *communicator() const override;
    // Member i's own record with the generic flags and the start-up preset of record.
    tDeviceData patchDeviceDataForMember(const tDeviceData &record, int member) const override;

    // Reloads every member's device data; the returned request ends when all reloads have ended.
    GroupMetaRequest *reloadDeviceData();
    const QList<DirectlyConnectedDevice *> &members() const { return m_members; }

private:
    void reemitDeviceDataChanged();
    void reemitOnlineStateChanged();

    QList<DirectlyConnectedDevice *> m_members;
};

} // namespace Zan
