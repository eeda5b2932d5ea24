#pragma once

#include "zan/devices/mockdevice.h"

#include <functional>
#include <memory>
#include <utility>

namespace Zan {
class CusConDefinition;
class DPreset;
struct CusConValues;
} // namespace Zan

namespace Qel {

class DCRUniversal;
class MockCommandFrame;
class MockCusConStore;
struct VirtualDevicePrivate;

// What the virtual device families share: the device and extension records, the binary preset images
// by slot with the live preset decoded from the live slot (255), the custom controller store, and the
// commands they answer alike. A family adds its preset list, recall, live command dialect, controller
// effects and monitoring packets. A family without controllers (the beam-steering amplifier) does not
// route the controller messages here; its store stays empty.
class VirtualDevice : public Zan::MockDevice
{
    Q_OBJECT
public:
    ~VirtualDevice() override;

    Zan::DeviceData deviceData() const override;
    Zan::DeviceDataExtension deviceDataExtension() const override;
    Zan::DeviceUniqueId uniqueId() const override;

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override;
    virtual QList<int> supportedFlagsForMessageType(Zan::BasicHeader::MsgType type, bool) const = 0;

    // Writes the 68-byte device record (byte 0 bit 0 clear) or the family's extension records.
    void setDeviceData(const QByteArray &data);

    // Empty for an empty slot.
    QByteArray responsePreset(Zan::PresetInfoList::Index index) const;
    // Refuses (code 1) an image that does not convert to a preset; nothing is stored then.
    void setPreset(Zan::PresetInfoList::Index index, const QByteArray &image);
    // Stores the preset in the first free factory slot below the live slot, or in the first free user
    // slot; Zan::Exception when there is none.
    void addPreset(const Zan::DPreset *preset, bool userPreset = false);
    void addBinaryPreset(const QByteArray &image, bool userPreset = false);
    // Refuses (code 1) the live slot: it holds what the device plays and is never empty.
    virtual void deletePreset(Zan::PresetInfoList::Index index);
    // Erases every slot and controller; the live preset becomes an empty preset of its kind.
    void resetDevice();

    void setLivePreset(const Zan::DPreset *preset);
    void updateLivePreset();
    std::unique_ptr<Zan::DPreset> getLivePresetClone() const;
    bool isLiveModified() const;
    const Zan::PresetInfoList &presetInfoList() const;
    const MockCusConStore &cusConStore() const;
    void processConnectionPulse(const QByteArray &data);

    // How many preset images the device has decoded, and how many times it has encoded the live
    // preset, since it was built.
    int presetDecodeCount() const;
    int presetEncodeCount() const;

public slots:
    virtual void sendMonitoringPacket() = 0;

protected:
    // The family's private record derives from VirtualDevicePrivate; the device owns it.
    VirtualDevice(std::unique_ptr<VirtualDevicePrivate> d, const Zan::DeviceData &data,
                  const DCRUniversal *repository, Zan::DeviceUniqueId uniqueId, QObject *parent);
    VirtualDevicePrivate *d_func() const { return d.get(); }
    // The name of the debug line of a received command (none when empty), and whether the
    // unsupported-flags warning names the flag byte.
    void setCommandLogging(const QString &logName, bool warnWithFlagByte);

    // The family's commands; returns false for a message type it does not handle.
    virtual bool dispatch(MockCommandFrame &frame) = 0;
    // Device data, preset erasure and connection pulses; false for another message type.
    bool dispatchShared(MockCommandFrame &frame);
    // The four controller messages; false for another message type.
    bool dispatchCusCon(MockCommandFrame &frame);
    // Reads or writes the slot the generic word names; up is the slot's user flag.
    void answerPresetSlot(MockCommandFrame &frame, bool up);
    // The 6-byte recall state: flags (8, user 2, modified 1), position and bank of the active preset.
    void answerRecallState(MockCommandFrame &frame) const;

    // The family's list entry for a stored image, and its list.
    virtual void listSlot(Zan::PresetInfoList::Index index, const Zan::DPreset &preset, const QByteArray &image) = 0;
    virtual void unlistSlots(const std::function<bool(const Zan::PresetInfoList::Index &)> &which) = 0;
    virtual void updatePresetList() = 0;
    // A written live slot: by default the live preset stays as it is.
    virtual void liveSlotWritten(std::unique_ptr<Zan::DPreset> preset);
    virtual void setDeviceDataExtension(const Zan::DeviceDataExtension &extension) = 0;
    // The resource-state record from the live preset with the controllers applied; none by default.
    virtual void updateResourceState();

    // Erases the slots (live slot included) and their list entries; the caller updates the list.
    void eraseSlots(const std::function<bool(const Zan::PresetInfoList::Index &)> &which);
    // Warns and refuses (code 3) an empty slot.
    void checkRecallable(Zan::PresetInfoList::Index index) const;
    // The active preset as the preset list syncer tracks it; the live slot without one.
    Zan::PresetInfoList::Index activePresetIdx_() const;
    std::unique_ptr<Zan::DPreset> decode(const QByteArray &image) const;
    // The image becomes the live slot and its decoded preset the live preset.
    void playImage(const QByteArray &image, std::unique_ptr<Zan::DPreset> live);
    // The live preset encoded into the live slot.
    void storeLivePreset();
    void resetLivePreset();
    // Writes each value command into the live preset; a command for an address the live preset lacks
    // is ignored. A family with a richer dialect declares its own.
    void processLiveCmd(QByteArray data);
    // Takes the model identity record of a written extension.
    void adoptModelIdentity(const Zan::DeviceDataExtension &received);

    void processCusConDefinition(const QByteArray &messageData, const QByteArray &payload);
    QByteArray responseCusConList() const;
    QByteArray responseCusConValues(const QByteArray &id) const;
    void setCusConValues(const QByteArray &id, const QByteArray &data);
    // Stores the transferred value of one control in the controller.
    virtual void processCusConCmd(const QByteArray &data);
    // Erasing a controller applies it to the live preset for good.
    void deleteCusCon(const QByteArray &id);
    // Returns the family's mask of items the controller could not be applied to; nothing by default.
    virtual quint64 applyCusConToPreset(const Zan::CusConDefinition &definition, const Zan::CusConValues &values,
                                        Zan::DPreset *preset) const;
    // A clone of the live preset with every stored controller applied in id order, and the OR of the masks.
    std::pair<std::unique_ptr<Zan::DPreset>, quint64> cusConPatch() const;

private:
    std::unique_ptr<VirtualDevicePrivate> d;
};

} // namespace Qel
