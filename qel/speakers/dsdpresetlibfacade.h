#pragma once

#include "qel/sync/presetlibuploadrequest.h"
#include "zan/device/dsdid.h"
#include "zan/device/presetinfolist.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"

#include <QByteArray>
#include <QObject>
#include <QVector>

#include <memory>
#include <optional>

namespace Zan {
class DPreset;
class XoverPresetInfoList;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

class Amp2GlobalPresetLib;
class SpeakerLibrary;
class XovPresetLibDescription;

// The preset libraries of one definition: its version, factory libraries per amplifier model, its
// crossover preset library and the presets that one references (resolved in the library of installed
// definitions), the consistency checks and what an upload to a device consists of.
class DsdPresetLibFacade : public QObject
{
    Q_OBJECT

public:
    using Dsd = DsdId::IdType<DsdId::DsdPhantom>;

    struct UpdateInfo
    {
        QVector<PresetLibUploadRequest::PresetWithIdx> presets; // factory presets, then crossover presets
        QVector<Zan::PresetInfoList::Index> slotsToErase;
        Zan::tPresetLibraryVersionInfo versionInfo;
        QByteArray mappingData;
    };

    // library: the installed definitions, not owned. ownLibrary: the definition's own library (a file
    // opened for an upload), or null when the definition is one of library's.
    DsdPresetLibFacade(const SpeakerLibrary *library, const Dsd &dsdId,
                       std::unique_ptr<const SpeakerLibrary> ownLibrary = nullptr, QObject *parent = nullptr);
    ~DsdPresetLibFacade() override;

    const SpeakerLibrary *presetSpeakerLib() const;
    std::optional<int> version() const;
    const Amp2GlobalPresetLib *amp2GlobalPresetLib(const Zan::DeviceSpecMini &spec) const;
    const XovPresetLibDescription *xovPresetLib() const;
    // Throws Qel::InconsistentPresetLibErrorMissingPreset / ...WrongSignature.
    QVector<const Zan::DPreset *> xovPresetRefs() const;
    bool validateExtraLibs() const;
    // Whether every DSP definition database the crossover library was built against is installed
    // (an equal signature required twice needs two databases).
    bool validateDddCompleteness() const;
    // Throws the errors of xovPresetRefs, Qel::TooManyPresetsError, Qel::PresetLibMissingError and
    // Qel::InconsistentPresetLibError for a version a byte cannot carry.
    UpdateInfo buildUpdateInfoForDevice(const Zan::XoverPresetInfoList &onDevice, const Zan::DeviceSpecMini &spec) const;

private:
    std::unique_ptr<const SpeakerLibrary> m_ownLibrary;
    Dsd m_dsdId;
    const SpeakerLibrary *m_library;
};

} // namespace Qel
