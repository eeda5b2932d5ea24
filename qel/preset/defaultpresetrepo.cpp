/*
 * Loads one built-in preset per slot on construction and later picks among them by device type and
 * number of ways. The slot number ties the parts together, as it indexes both the resource list
 * and the preset array. Lookups afterwards read no resources.
 */
#include "qel/preset/defaultpresetrepo.h"

#include "qel/devicetypeids.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/presetxmlreader.h"

namespace Qel {

namespace {

// Must follow the order of the Slot enum. The file names do not match the slot names throughout:
// entry 4, the krel file, serves JovModule154, while KrelAmp gets entry 7, the xover file.
const char *const Resources[DefaultPresetRepo::SlotCount] = {
    "://resources/presets/default-jov-1way.xml", "://resources/presets/default-jov-2way.xml",
    "://resources/presets/default-jov-3way.xml", "://resources/presets/default-jov-4way.xml",
    "://resources/presets/default-krel.xml",     "://resources/presets/default-kt5.xml",
    "://resources/presets/default-bxtr.xml",     "://resources/presets/default-xover.xml",
};

DefaultPresetRepo::Slot slotForWays(int nWays)
{
    switch (nWays) {
    case 0:
    case 1:
        return DefaultPresetRepo::OneWay;
    case 2:
        return DefaultPresetRepo::TwoWay;
    case 3:
        return DefaultPresetRepo::ThreeWay;
    default:
        return DefaultPresetRepo::FourWay;
    }
}

} // namespace

DefaultPresetRepo::DefaultPresetRepo(std::shared_ptr<Zan::PresetContext> context, const Zan::DeviceConfigRepo *repo)
    : m_context(std::move(context))
    , m_repo(repo)
{
    // If one preset throws, those already built are released with the array.
    for (int slot = 0; slot < SlotCount; ++slot)
        m_presets[std::size_t(slot)] = buildPreset(resourceOfSlot(Slot(slot)));
}

DefaultPresetRepo::~DefaultPresetRepo()
{
    for (auto it = m_presets.rbegin(); it != m_presets.rend(); ++it)
        it->reset();
}

QString DefaultPresetRepo::resourceOfSlot(Slot slot)
{
    return QString::fromLatin1(Resources[slot]);
}

std::unique_ptr<Zan::DPreset> DefaultPresetRepo::buildPreset(const QString &resource) const
{
    std::unique_ptr<Zan::DPreset> preset = Zan::PresetXmlReader::buildPresetUP(resource, m_repo);
    // Because a failed read throws here, no slot is null once the constructor is done, and
    // defaultPresetForDevice can return its pointers unchecked.
    if (!preset)
        throw Zan::PresetLoadFailed(resource);
    preset->setContext(m_context);
    return preset;
}

const Zan::DPreset *DefaultPresetRepo::defaultPresetForDevice(Zan::DeviceTypeId dti, int nWays) const
{
    switch (dti.value()) {
    case Dti::JovController.value():
        return m_presets[Bxtr].get();
    case Dti::Kt5.value():
        return m_presets[Kt5].get();
    case Dti::JovModule154.value():
        return m_presets[Dti154].get();
    case Dti::KrelAmp.value():
        return m_presets[Xover].get();
    default:
        return m_presets[std::size_t(slotForWays(nWays))].get();
    }
}

// The new preset belongs to the caller and, like the built-in ones, gets the shared context.
std::unique_ptr<Zan::DPreset> DefaultPresetRepo::buildEmptyPresetForPti(Zan::PresetTypeId pti) const
{
    std::unique_ptr<Zan::DPreset> preset(m_repo->createEmptyPreset(pti));
    preset->setContext(m_context);
    return preset;
}

} // namespace Qel
