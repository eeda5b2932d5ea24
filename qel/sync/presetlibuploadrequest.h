#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/devices/sequentialrequest.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"

#include <QByteArray>
#include <QPointer>
#include <QVector>

namespace Zan {
class Device;
class DPreset;
} // namespace Zan

namespace Qel {

// Replaces the factory preset library of a logical-channel amplifier: erase-flash command, purge of
// slots, the library's presets into their slots, the preset mapping with the library version, then
// one reread of the device's preset lists. Every step is handed to the device at once.
class PresetLibUploadRequest : public Zan::SequentialRequest
{
    Q_OBJECT

public:
    struct PresetWithIdx
    {
        const Zan::DPreset *preset = nullptr; // kept alive by the caller until the request ends
        Zan::PresetInfoList::Index index;
    };

    enum Phase { EraseFlash = 0, Purging = 1, Uploading = 2, SendingMapping = 3, RereadingLists = 4, Done = 5 };

    PresetLibUploadRequest(const QVector<PresetWithIdx> &presets, const QVector<Zan::PresetInfoList::Index> &purge,
                           const QByteArray &mapping, const Zan::tPresetLibraryVersionInfo &version,
                           Zan::Device *device);
    ~PresetLibUploadRequest() override;

    int uploadPhase() const;
    bool isPurgeFinished() const;
    bool areUploadsFinished() const;

signals:
    void uploadPhaseChanged();

protected:
    void onRequestFinished(Zan::AbstractRequest *request) override;

private:
    QPointer<Zan::AbstractRequest> m_erase;
    QVector<QPointer<Zan::AbstractRequest>> m_purges;
    QVector<QPointer<Zan::AbstractRequest>> m_uploads;
    QPointer<Zan::AbstractRequest> m_mapping;
    QPointer<Zan::AbstractRequest> m_final;
};

} // namespace Qel
