#pragma once

#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/devicespec.h"
#include "zan/device/xoverpresetinfoprovider.h"

#include <QByteArray>
#include <QPair>
#include <QVector>

#include <optional>

class QModelIndex;

namespace Zan {
class DPreset;
class Device;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

class DsdPresetLibFacade;
class FirmwareRepositoryUniversal;
class SpeakerComponentDescription;
class SpeakerLibrary;
class XoverPresetListModel;

namespace Kep {

// A crossover preset and the DDD signature of the database it comes from; a null preset when none.
using SpeakerPresetRef = QPair<const Zan::DPreset *, QByteArray>;

// The speaker-system specs of the library whose setups give exactly the device's model ids: systems of
// category 4 of the device's vendor and DSP type, in id order, setups in their order.
QVector<DeviceSpec> guessPossibleSpeakerSpecs(const Zan::DeviceSpecMini &identity, const SpeakerLibrary *library);

// The first system (by id) with a setup that uses the component (that setup) or that allows it (no setup).
std::optional<QPair<SpeakerSystemDescription, std::optional<ClusterSetupDescription>>>
tryFindSystemDesc(const SpeakerComponentDescription &component, const SpeakerLibrary *library);
// The system-design preset type of that system's DSP type.
std::optional<int> tryFindPti(const SpeakerComponentDescription &component, const SpeakerLibrary *library);

// An amplifier spec of the identity's vendor, type and first model id.
DeviceSpec translateAmpSpec(const Zan::DeviceSpecMini &identity);

// The model name, the guessed system's name, the device type's name, or (fullIdIfUnknown) the full model
// id, else "unknown"; "?" for a null device.
QString modelNameOrType(const Zan::Device *device, const SpeakerLibrary *library, bool fullIdIfUnknown);

SpeakerPresetRef getSpeakerPresetRefById(const XoverPresetListModel *model,
                                         const Zan::XoverPresetInfoProvider::FullId &fullId,
                                         const SpeakerLibrary *library);
const Zan::DPreset *getSpeakerPresetRef(const XoverPresetListModel *model, const QModelIndex &index,
                                        const SpeakerLibrary *library);
// The component of a catalogue row (an index of a XoverPresetListModel); empty when unknown.
SpeakerComponentDescription getComponentDesc(const QModelIndex &index, const SpeakerLibrary *library);

// The preset library type (DCRUniversal::presetLibraryType) whose library comes with a speaker definition.
constexpr int DefinitionPresetLibraryType = 1;

// Whether a newer preset library than the device's is available (always when the device reports 255):
// the definition's for library type 1, the firmware repository's newest for the others.
bool isPresetLibUpdateAvailable(const Zan::Device *device, const DsdPresetLibFacade *facade,
                                const FirmwareRepositoryUniversal *repository);

} // namespace Kep
} // namespace Qel
