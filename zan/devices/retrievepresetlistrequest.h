#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/devices/devicerequest.h"

#include <optional>

namespace Zan {

// Reads the preset list of every component; components are added in the order their answers come.
class RetrievePresetListRequest : public DeviceRequest
{
    Q_OBJECT
public:
    explicit RetrievePresetListRequest(Device *device);

    const PresetInfoList &presetInfoList() const { return m_list; }
    // Only version-2 answers that carry a version block give one.
    std::optional<quint8> presetLibraryVersion() const { return m_libraryVersion; }

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    // False after failing the request.
    bool addV2Component(QByteArray bytes);
    void addRecords26(const QByteArray &bytes, int bank);

    PresetInfoList m_list;
    int m_received = 0;
    std::optional<quint8> m_libraryVersion;
};

} // namespace Zan
