#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/devices/devicerequest.h"

#include <QList>
#include <QVector>

#include <optional>

namespace Zan {

class DPreset;

// Downloads the binary image of one preset slot from one component or from all of them (one answer
// per component) and re-assembles the preset. The presets are children of the request: a caller
// keeps them by re-parenting them in its finished handler.
class RetrievePresetRequest : public DeviceRequest
{
    Q_OBJECT
public:
    // rawOnly: keep the binary answers, build no preset.
    RetrievePresetRequest(Device *device, PresetInfoList::Index slot, std::optional<quint8> component, bool rawOnly);

    const QVector<QByteArray> &rawParts() const { return m_rawParts; }
    const QList<DPreset *> &partPresets() const { return m_partPresets; }
    // Null until the last answer was assembled.
    DPreset *preset() const { return m_preset; }

    // When set, an answer that cannot be imported is written to "preset_dump.bin".
    static bool dumpBinaryIfBroken;
    static void dumpBinary(const QByteArray &bytes);

public slots:
    void send() override;

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;
    double totalProgress(double cmdProgress) const override;

private:
    bool importPart(const QByteArray &bytes);

    std::optional<quint8> m_component;
    QVector<QByteArray> m_rawParts;
    QList<DPreset *> m_partPresets;
    PresetInfoList::Index m_slot;
    bool m_rawOnly;
    DPreset *m_preset = nullptr;
    int m_received = 0;
};

} // namespace Zan
