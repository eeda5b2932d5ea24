#include "zan/devices/devicegroup.h"

#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/groupmetarequest.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"

namespace Zan {

namespace {

// A zeroed record for a member that has not reported yet.
tDeviceData firstRecord(const Device *device)
{
    const DeviceData data = device->deviceData();
    return data.data();
}
} // namespace

DeviceGroup::DeviceGroup(QList<DirectlyConnectedDevice *> members, QObject *parent)
    : Device(parent)
    , m_members(std::move(members))
{
    if (m_members.isEmpty())
        throw Exception(QStringLiteral("A device group needs at least one member"));
    DirectlyConnectedDevice *first = m_members.first();
    setBinaryConverter(first->binaryConverter());
    setPresetPreprocessor(first->presetPreprocessor());
    connect(first, &Device::deviceDataChanged, this, &DeviceGroup::reemitDeviceDataChanged);
    for (DirectlyConnectedDevice *member : qAsConst(m_members)) {
        member->setGroup(this);
        connect(member, &Device::onlineStateChanged, this, &DeviceGroup::reemitOnlineStateChanged);
    }
}

DeviceGroup::~DeviceGroup() = default;

DeviceData DeviceGroup::deviceData() const
{
    QList<tDeviceData> records;
    for (const DirectlyConnectedDevice *member : m_members)
        records << firstRecord(member);
    return DeviceData(records);
}

DeviceDataExtension DeviceGroup::deviceDataExtension() const
{
    return m_members.first()->deviceDataExtension();
}

QString DeviceGroup::name() const
{
    return tr("Group of %1 devices").arg(m_members.size());
}

QBitArray DeviceGroup::onlineStatus() const
{
    QBitArray status(m_members.size());
    for (int i = 0; i < m_members.size(); ++i)
        status.setBit(i, m_members.at(i)->isOnline());
    return status;
}

int DeviceGroup::nComponents() const
{
    return m_members.first()->nComponents();
}

QList<AbstractDeviceCommandFactory *> DeviceGroup::cmdFactories() const
{
    QList<AbstractDeviceCommandFactory *> factories;
    for (const DirectlyConnectedDevice *member : m_members)
        factories << member->cmdFactories();
    return factories;
}

ActivePresetIdRequest *DeviceGroup::sendActivePresetIdRequest()
{
    return m_members.first()->sendActivePresetIdRequest();
}

SubmitPresetRequest *DeviceGroup::submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks,
                                                             PresetInfoList::Index idx)
{
    return sendSubmitPresetRequest(blocks, idx);
}

RetrievePresetRequest *DeviceGroup::sendRetrievePresetRequest(PresetInfoList::Index idx,
                                                              std::optional<quint8> component)
{
    const int member = component && *component != AbstractHeader::WholeDevice ? *component : 0;
    if (member >= m_members.size())
        throw GroupMemberOutOfRange(
            QStringLiteral("%1 has no member %2").arg(technicalName()).arg(member));
    return m_members.at(member)->sendRetrievePresetRequest(idx, AbstractHeader::WholeDevice);
}

SubmitDeviceDataRequest *DeviceGroup::submitDeviceDataInternal(const DeviceData &data, const QByteArray &extension,
                                                               bool extensionOnly, quint8 component)
{
    auto *request = extensionOnly ? new SubmitDeviceDataRequest(this, extension, component)
                                  : new SubmitDeviceDataRequest(this, data.data(), extension, component);
    // Whether the write went through or not, what the members hold now is read back.
    connect(request, &AbstractRequest::finished, this, &DeviceGroup::reloadDeviceData);
    connect(request, &AbstractRequest::failed, this, &DeviceGroup::reloadDeviceData);
    request->send();
    return request;
}

DeviceCommunicator *DeviceGroup::communicator() const
{
    return m_members.first()->communicator();
}

tDeviceData DeviceGroup::patchDeviceDataForMember(const tDeviceData &record, int member) const
{
    tDeviceData patched = firstRecord(m_members.value(member, m_members.first()));
    patched.genericFlags = record.genericFlags;
    patched.startupPreset = record.startupPreset;
    return patched;
}

GroupMetaRequest *DeviceGroup::reloadDeviceData()
{
    QList<BasicRequest *> reloads;
    for (DirectlyConnectedDevice *member : qAsConst(m_members))
        reloads << member->reloadDeviceData();
    return new GroupMetaRequest(reloads);
}

void DeviceGroup::reemitDeviceDataChanged()
{
    emit deviceDataChanged(this);
}

void DeviceGroup::reemitOnlineStateChanged()
{
    emit onlineStateChanged(this);
}

} // namespace Zan
