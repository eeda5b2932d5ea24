/*
 * Compares two presets at address lists chosen by preset type and carries EQ and level settings
 * from one preset to another. The lists are built on first use and shared by all later calls.
 * isIdenticalWithRespectToKep is the central test: copyRelevantChanges uses it to see whether a
 * copy made a difference, and audioDescription to see whether values left their defaults. Both try
 * their changes on a clone first, so the preset itself is not touched by the test.
 */
#include "qel/preset/designcomparison.h"

#include "qel/errors.h"
#include "qel/preset/devoutputs.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/presettypeids.h"
#include "qel/preset/pup.h"
#include "qel/preset/userpresetcontext.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeaddresses.h"

#include <QObject>

#include <memory>

namespace Qel::Kep {

namespace {

namespace Tih = Zan::TreeItemAddressHelper;

// Presets of the beam-steering loudspeakers; only these have outputs that must match to stand in
// for each other.
constexpr Zan::PresetTypeId BeamSpeakerPreset = 251;
constexpr Zan::PresetTypeId BeamAmplifierPreset = 252;

bool isBeamPreset(Zan::PresetTypeId id)
{
    return id == BeamSpeakerPreset || id == BeamAmplifierPreset;
}

const Zan::TIBAddr &compatibilityAddrs()
{
    static const Zan::TIBAddr addrs = (Zan::everyOutput({Zan::EqTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::FilterTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::ExtGainTag})
        << Zan::everyOutput({Zan::MaxVTag})
        << Zan::everyOutput({Zan::MaxWTag})
        << Zan::everyOutput({Zan::ImpedanceTag})
        << Zan::everyOutput({Zan::BandRmsLimiterTag, Zan::TIBAddr::Wildcard{}})
        << Zan::everyOutput({Zan::BandPeakLimiterTag, Zan::TIBAddr::Wildcard{}}));
    return addrs;
}

const Zan::TIBAddr &eqAddrs()
{
    static const Zan::TIBAddr addrs =
        (Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}, Zan::EqTag, Zan::TIBAddr::Wildcard{}}
            << Zan::everyOutput({Zan::EqTag, Zan::TIBAddr::Wildcard{}}));
    return addrs;
}

const Zan::TIBAddr &levelAddrs()
{
    static const Zan::TIBAddr addrs = (Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}, Zan::GainTag}
        << Zan::everyOutput({Zan::GainTag})
        << Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}, Zan::MuteTag}
        << Zan::everyOutput({Zan::MuteTag})
        << Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}, Zan::DelayTag}
        << Zan::everyOutput({Zan::DelayTag}));
    return addrs;
}

const Zan::TIBAddr &beamIdentityAddrs()
{
    static const Zan::TIBAddr addrs = [] {
        // A copy, because << appends in place and would otherwise extend the shared compatibility
        // list. Starting from that list also means that beam presets found identical agree at
        // every compatibility address. The input addresses added here carry no channel wildcard,
        // unlike those in eqAddrs.
        Zan::TIBAddr a = compatibilityAddrs();
        a << (Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::EqTag, Zan::TIBAddr::Wildcard{}}
            << Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::GainTag}
            << Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::FirTag}
            << Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::MuteTag}
            << Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::PhaseInversionTag}
            << Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::DelayTag}
            << Zan::everyOutput({Zan::FirTag})
            << Zan::everyOutput({Zan::DelayTag})
            << Zan::TIBAddr{Zan::DeviceTag, Zan::AlgorithmIdTag}
            << Zan::TIBAddr{Zan::DeviceTag, Zan::AlgorithmVersionTag}
            << Zan::TIBAddr{Zan::DeviceTag, Zan::BeamBlobTag}
            << Zan::TIBAddr{Zan::DeviceTag, Zan::FiltersetIdTag});
        return a;
    }();
    return addrs;
}

const Zan::TIBAddr &wholeDeviceAddrs()
{
    static const Zan::TIBAddr addrs = Zan::TIBAddr{Zan::DeviceTag};
    return addrs;
}

const Zan::TIBAddr &userPresetIdentityAddrs()
{
    static const Zan::TIBAddr addrs = [] {
        Zan::TIBAddr a = Zan::TIBAddr{Zan::DeviceTag, Zan::BaseTag, Zan::PresetIdxTag};
        // Holds everything that copyRelevantChanges copies, so for user presets any copied
        // difference is noticed. The base preset index comes on top: equal settings over different
        // base presets are not identical.
        a << eqAddrs() << levelAddrs();
        return a;
    }();
    return addrs;
}

// Every type that is neither a beam nor a global preset is compared by the user preset list.
const Zan::TIBAddr &identityAddrs(Zan::PresetTypeId id)
{
    if (isBeamPreset(id))
        return beamIdentityAddrs();
    if (id == Pti::GlobalPreset)
        return wholeDeviceAddrs();
    return userPresetIdentityAddrs();
}

bool agreeAt(const Zan::DPreset *a, const Zan::DPreset *b, const Zan::TIBAddr &addrs)
{
    // An empty list counts as agreement and the helper is not asked.
    return addrs.isEmpty() || Tih::isIdWithRespectToAddrs(a, b, addrs);
}

bool sameType(const Zan::DPreset *a, const Zan::DPreset *b)
{
    return a && b && a->presetTypeId() == b->presetTypeId();
}

} // namespace

bool isIdenticalWithRespectToKep(const Zan::DPreset *a, const Zan::DPreset *b)
{
    // sameType must stand first: it rejects null pointers before a is dereferenced, and equal
    // types make it enough to choose the list by a.
    return sameType(a, b) && agreeAt(a, b, identityAddrs(a->presetTypeId()));
}

bool isCompatibleWithRespectToKep(const Zan::DPreset *a, const Zan::DPreset *b)
{
    if (!sameType(a, b))
        return false;
    // For example, two presets of type 6501 are compatible whatever their values, while two of
    // type 251 must also agree in their output settings.
    return !isBeamPreset(a->presetTypeId()) || agreeAt(a, b, compatibilityAddrs());
}

bool copyRelevantChanges(const Zan::DPreset *src, Zan::DPreset *dst)
{
    if (!src || !dst)
        return false;
    // The settings go into a clone of dst first. If the clone still equals dst by the identity
    // list of its type, dst is left alone and reports no change; otherwise it takes over the
    // finished state in one step instead of value by value.
    const std::unique_ptr<Zan::DPreset> copy(dst->clone());
    Tih::copyItemsB(src, copy.get(), eqAddrs());
    Tih::copyValuesB(src, copy.get(), levelAddrs());
    if (isIdenticalWithRespectToKep(copy.get(), dst))
        return false;
    dst->copyStateFrom(copy.get(), false);
    return true;
}

QString audioDescription(const Zan::DPreset *preset)
{
    if (!preset)
        return QObject::tr("UNAVAILABLE");
    const Zan::TIAddr baseAddress = UserPresetContext::basePresetAddress();
    const Zan::TIAddr baseName = baseAddress.descendant(Zan::deviceNameAddress());
    QString text = preset->hasAddress(baseName) ? preset->readValue(baseName).toString() : QObject::tr("NO BASE PRESET");
    // The pointer comes out of the preset's own value and is not owned here, so it must not be
    // deleted.
    const Zan::DPreset *base =
        preset->hasAddress(baseAddress) ? preset->readValue(baseAddress).value<Zan::DPreset *>() : nullptr;
    // Without a base preset there are no defaults to compare with, so the name is returned without
    // a mark.
    if (!base)
        return text;
    // Starts as true so that an exception during the check leaves the preset marked as changed.
    bool modified = true;
    try {
        const std::unique_ptr<Zan::DPreset> defaults(preset->clone());
        // Puts the base preset's defaults into the clone and compares it with the untouched
        // preset. If a gain was moved away from its default, the clone has the default back, the
        // two differ and the name gets its "*".
        Pup::restoreDefaultValues(defaults.get(), base);
        modified = !isIdenticalWithRespectToKep(defaults.get(), preset);
    } catch (const Zan::Exception &e) {
        qCWarning(Zan::lcPreset) << "Trying to check dirty state, but device is inconsistent:" << e.message();
    }
    return modified ? text + QLatin1Char('*') : text;
}

// A null preset is passed on to Dev::nameForChannel, since only the test for the global type needs
// to look into it.
QString fullChannelName(const Zan::DPreset *preset, const Zan::TIAddr &channel)
{
    if (preset && preset->presetTypeId() == Pti::GlobalPreset)
        return Amp2::fullChannelName(preset, channel);
    return Dev::nameForChannel(preset, channel);
}

} // namespace Qel::Kep
