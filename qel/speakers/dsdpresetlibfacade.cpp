#include "qel/speakers/dsdpresetlibfacade.h"

#include "qel/errors.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/project/xovpresetlibdescription.h"
#include "qel/speakers/amp2globalpresetlib.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/presetlibslots.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/device/brandmap.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/devicespecmini.h"

#include <variant>

namespace Qel {

namespace {

constexpr quint8 FirstReservedBank = 16;

} // namespace

DsdPresetLibFacade::DsdPresetLibFacade(const SpeakerLibrary *library, const Dsd &dsdId,
                                       std::unique_ptr<const SpeakerLibrary> ownLibrary, QObject *parent)
    : QObject(parent)
    , m_ownLibrary(std::move(ownLibrary))
    , m_dsdId(dsdId)
    , m_library(library)
{
}

DsdPresetLibFacade::~DsdPresetLibFacade() = default;

const SpeakerLibrary *DsdPresetLibFacade::presetSpeakerLib() const
{
    return m_ownLibrary ? m_ownLibrary.get() : m_library;
}

std::optional<int> DsdPresetLibFacade::version() const
{
    const SpeakerLibrary *library = presetSpeakerLib();
    if (!library)
        return std::nullopt;
    const DsdDescription description = library->dsdDescriptionByKey(m_dsdId);
    if (description.dsdId.isEmpty())
        return std::nullopt;
    return description.version;
}

const Amp2GlobalPresetLib *DsdPresetLibFacade::amp2GlobalPresetLib(const Zan::DeviceSpecMini &spec) const
{
    const SpeakerLibrary *library = presetSpeakerLib();
    return library ? library->amp2GlobalPresetLib(m_dsdId, spec) : nullptr;
}

const XovPresetLibDescription *DsdPresetLibFacade::xovPresetLib() const
{
    const SpeakerLibrary *library = presetSpeakerLib();
    return library ? library->xovPresetLib(m_dsdId) : nullptr;
}

QVector<const Zan::DPreset *> DsdPresetLibFacade::xovPresetRefs() const
{
    QVector<const Zan::DPreset *> presets;
    const XovPresetLibDescription *xov = xovPresetLib();
    if (!xov)
        return presets;
    XoverPresetListModel catalogue;
    if (m_library)
        catalogue.setXoverPresetListLib(m_library->buildXoverPresetInfoLists());
    for (const auto &id : xov->presets()) {
        const Kep::SpeakerPresetRef ref = Kep::getSpeakerPresetRefById(&catalogue, id, m_library);
        if (!ref.first)
            throw InconsistentPresetLibErrorMissingPreset(DsdId::joinPresetId(id));
        if (!xov->dddSignatures().contains(ref.second))
            throw InconsistentPresetLibErrorWrongSignature(DsdId::joinPresetId(id));
        presets.append(ref.first);
    }
    return presets;
}

bool DsdPresetLibFacade::validateExtraLibs() const
{
    const SpeakerLibrary *library = presetSpeakerLib();
    return library && library->validateExtraPresetLibs();
}

bool DsdPresetLibFacade::validateDddCompleteness() const
{
    const XovPresetLibDescription *xov = xovPresetLib();
    if (!xov)
        return true;
    QVector<QByteArray> remaining = xov->dddSignatures();
    if (m_library) {
        for (const Dsd &dsdId : m_library->dsdIds()) {
            const AbstractPresetDb *db = m_library->presetDbForDsd(dsdId);
            if (!db || !db->projectSettings())
                continue;
            const int at = remaining.indexOf(db->projectSettings()->dddSignature());
            if (at >= 0)
                remaining.removeAt(at);
        }
    }
    return remaining.isEmpty();
}

DsdPresetLibFacade::UpdateInfo DsdPresetLibFacade::buildUpdateInfoForDevice(const Zan::XoverPresetInfoList &onDevice,
                                                                            const Zan::DeviceSpecMini &spec) const
{
    const Amp2GlobalPresetLib *factory = amp2GlobalPresetLib(spec);
    const QVector<const Zan::DPreset *> factoryPresets = factory ? factory->presets() : QVector<const Zan::DPreset *>();
    const XovPresetLibDescription *xov = xovPresetLib();
    const QVector<const Zan::DPreset *> xovPresets = xovPresetRefs();
    const PresetLibSlots indices = presetLibSlots(factoryPresets.size(), xovPresets.size(), version());

    UpdateInfo info;
    for (int i = 0; i < factoryPresets.size(); ++i)
        info.presets.append({factoryPresets.at(i), indices.factorySlots.at(i)});
    for (int i = 0; i < xovPresets.size(); ++i)
        info.presets.append({xovPresets.at(i), indices.crossoverSlots.at(i)});
    info.versionInfo = indices.versionInfo;
    if (xov) {
        info.mappingData.append(Zan::serializeBrandMap(xov->brandMap()));
        for (const auto &id : xov->presets()) {
            const auto &record = onDevice.info(id);
            if (record.channelCategories.isEmpty())
                continue;
            const auto *slot = std::get_if<Zan::PresetInfoList::Index>(&record.location);
            if (slot && *slot != Zan::PresetInfoList::ActiveIndex && slot->bank < FirstReservedBank)
                info.slotsToErase.append(*slot);
        }
    }
    return info;
}

} // namespace Qel
