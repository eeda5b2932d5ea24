#pragma once

#include "qel/beam/momtypes.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakersystemdescription.h"

#include <QPair>

#include <memory>
#include <vector>

namespace Zan {
class DPreset;
}

namespace Qel {

class ChannelFilterStack;
class DCRUniversal;
class SpeakerLibrary;
struct DeviceSpec;

// One speaker system in one cluster setup: its components in element order, all their DSP descriptions,
// one flat output stack per DSP channel (channels numbered through the DSPs in order) and the default
// preset of the system's DSP type. A value; the library and the repository are not owned and must
// outlive it. Throws Zan::ConfigurationError at construction when a channel's filter does not resolve.
// The output stacks are fixed once built: copies share their firized form, made once on first use;
// channels built alike (one filter, equal gains and latency) are firized once.
class SpeakerSystemSetup
{
public:
    SpeakerSystemSetup(const SpeakerLibrary *library, const DCRUniversal *repo, const DeviceSpec &spec);
    SpeakerSystemSetup(const SpeakerLibrary *library, const DCRUniversal *repo, SpeakerSystemDescription system,
                       ClusterSetupDescription setup);

    int nComponents() const;
    Zan::DeviceTypeId deviceTypeId() const;
    SpeakerComponentDescription componentDesc(int index) const;
    QVector<DsdId::IdType<DsdId::ComponentPhantom>> componentIds() const;
    QVector<QPair<SpeakerComponentDescription, int>> componentsWithChannelIdx() const;
    bool isDspOrderInverted() const { return false; }
    QVector<SpeakerComponentDescription::Dsp> buildDspDescriptions() const;
    std::vector<Mom::CfsPtrPlus> buildFlatOutFilters() const;
    // In s; the device's latency shift on the channels of the first DSP, else 0 (also without DSPs).
    double dspLatencyForChannel(int channel) const;
    std::unique_ptr<Zan::DPreset> buildDefaultPreset() const;
    // Begins the designs of the firized outputs on the pool, unless they are made or begun: the first
    // default preset built meanwhile makes only the first design itself.
    void firizeOutputsOnPool() const;

    // Writes the default inputs and the firized outputs with their limiters. Throws
    // Zan::ConfigurationError, before writing, when the preset allows fewer outputs than the channels.
    void adaptAndResetPreset(Zan::DPreset *preset) const;

    const SpeakerLibrary *library;
    const DCRUniversal *deviceConfigRepo;
    SpeakerSystemDescription system;
    ClusterSetupDescription clusterSetup;
    QVector<SpeakerComponentDescription::Dsp> dspDescriptions;
    std::vector<Mom::CfsPtrPlus> flatOutFilters;

private:
    struct FirizedOutputs;

    DsdId::IdType<DsdId::FiltersetPhantom> filtersetId() const;
    std::vector<Mom::CfsPtrPlus> buildFlatOutFilters(std::vector<std::size_t> *builtAlike) const;
    std::vector<std::shared_ptr<const ChannelFilterStack>> firizedOutFilters() const;

    std::shared_ptr<FirizedOutputs> m_firized;
};

} // namespace Qel
