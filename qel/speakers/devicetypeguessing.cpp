/*
 * Connects what a device or preset list reports with the descriptions in the speaker library.
 * Systems are found by comparing a device's ordered model ids with those its setups would give, or
 * by searching for a component. The naming function builds on that match and falls back step by
 * step to plainer names. Further functions trace a list entry to its preset and decide whether a
 * newer preset library is available. Lookups that find nothing return an empty value, a null
 * pointer or a placeholder text.
 */
#include "qel/speakers/devicetypeguessing.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypenames.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/speakers/dsdpresetlibfacade.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/devicespecmini.h"

#include <QCoreApplication>
#include <QModelIndex>

namespace Qel {
namespace Kep {

namespace {

constexpr int BeamSteeredClusterCategory = 4;
// What a device reports without a valid preset library.
constexpr quint8 NoValidLibraryVersion = 255;

// The model ids a setup's DSPs answer with, element by element; unknown components add nothing.
QVector<quint16> setupModelIds(const ClusterSetupDescription &setup, const SpeakerLibrary *library)
{
    QVector<quint16> ids;
    for (const ClusterSetupDescription::Element &element : setup.elements) {
        if (!library->containsComponent(element.componentId))
            continue;
        // A component adds one id per DSP, so one with two DSPs adds two neighbouring ids. The
        // order matters, as guessPossibleSpeakerSpecs compares the list as a whole.
        for (const SpeakerComponentDescription::Dsp &dsp : library->componentForId(element.componentId).dsps)
            ids.append(dsp.modelId);
    }
    return ids;
}

} // namespace

// Returns a spec for each matching setup, in library order. Several setups can match the same
// device, and none may match, which gives an empty list.
QVector<DeviceSpec> guessPossibleSpeakerSpecs(const Zan::DeviceSpecMini &identity, const SpeakerLibrary *library)
{
    QVector<DeviceSpec> specs;
    for (const auto &systemId : library->systemIds()) {
        const SpeakerSystemDescription system = library->systemForId(systemId);
        if (system.vendorId() != identity.vendorId || system.dspTypeId != identity.deviceTypeId
            || system.systemCategory != BeamSteeredClusterCategory)
            continue;
        for (const ClusterSetupDescription &setup : system.setups) {
            // Count and order both have to agree: a device answering 5, 7, 5 doesn't match a setup
            // giving 5, 5, 7. A component the library lacks shortens the setup's list.
            if (setupModelIds(setup, library) != identity.modelIds)
                continue;
            DeviceSpec spec;
            spec.category = DeviceCategory::SpeakerSystem;
            spec.vendorId = system.vendorId();
            spec.deviceTypeId = system.dspTypeId;
            spec.modelId = 0;
            spec.systemType = system.id.toString();
            spec.clusterSetup = setup.setupId.toString();
            for (const ClusterSetupDescription::Element &element : setup.elements)
                spec.components.append({element.componentId.toString(), 0.0});
            specs.append(spec);
        }
    }
    return specs;
}

// Returns the first system in library order that uses the component, so later systems with the
// same component aren't considered. The setup is filled in only when the component was found in
// one.
std::optional<QPair<SpeakerSystemDescription, std::optional<ClusterSetupDescription>>>
tryFindSystemDesc(const SpeakerComponentDescription &component, const SpeakerLibrary *library)
{
    for (const auto &systemId : library->systemIds()) {
        const SpeakerSystemDescription system = library->systemForId(systemId);
        // Setups are searched before the list of allowed components, so a component found in both
        // is returned together with its setup.
        for (const ClusterSetupDescription &setup : system.setups)
            for (const ClusterSetupDescription::Element &element : setup.elements)
                if (element.componentId == component.geometry.id)
                    return qMakePair(system, std::optional<ClusterSetupDescription>(setup));
        if (system.allowedComponentIds().contains(component.geometry.id))
            return qMakePair(system, std::optional<ClusterSetupDescription>());
    }
    return std::nullopt;
}

// The result depends on the DSP type of the first system found. A component that belongs to no
// system gives nullopt.
std::optional<int> tryFindPti(const SpeakerComponentDescription &component, const SpeakerLibrary *library)
{
    const auto found = tryFindSystemDesc(component, library);
    if (!found)
        return std::nullopt;
    return DCRUniversal::kepPresetIdByDeviceId(found->first.dspTypeId);
}

DeviceSpec translateAmpSpec(const Zan::DeviceSpecMini &identity)
{
    DeviceSpec spec;
    spec.category = DeviceCategory::Amplifier;
    spec.vendorId = identity.vendorId;
    spec.deviceTypeId = identity.deviceTypeId;
    // value() with a default gives 0 for a device that reports no model ids, where indexing would
    // need at least one. Ids after the first are dropped.
    spec.modelId = identity.modelIds.value(0, 0);
    return spec;
}

// Tries the sources from the most to the least specific: the model name the device carries, the
// system guessed from the library, the name of the device type, and last the full id or "unknown".
// Without a library the second step is skipped.
QString modelNameOrType(const Zan::Device *device, const SpeakerLibrary *library, bool fullIdIfUnknown)
{
    if (!device)
        return QStringLiteral("?");
    // Components without a model name would give " (x2)" and the like, which names nothing.
    const Zan::DeviceDataExtension extension = device->deviceDataExtension();
    if (!Zan::modelName(extension, 0).isEmpty()) {
        const QString modelName = Zan::modelNameMulti(extension);
        if (!modelName.isEmpty())
            return modelName;
    }
    const Zan::DeviceSpecMini identity = Zan::deviceSpecMini(device);
    if (library && Zan::DeviceConfigRepo::isDeviceTypeConfigurableSystem(identity.deviceTypeId)) {
        const QVector<DeviceSpec> specs = guessPossibleSpeakerSpecs(identity, library);
        if (!specs.isEmpty()) {
            // When several setups match, the first one supplies the name. Its system type is the
            // id text written by guessPossibleSpeakerSpecs, turned back into an id for the lookup.
            const QString name =
                library->systemForId(DsdId::IdType<DsdId::SystemPhantom>(specs.first().systemType)).name;
            return name.isEmpty() ? QStringLiteral("-- unknown --") : name;
        }
    }
    const QString typeName = deviceTypeName(identity.deviceTypeId);
    if (!typeName.isEmpty())
        return typeName;
    if (fullIdIfUnknown)
        return identity.fullModelId();
    return QCoreApplication::translate("Qel::Kep", "unknown");
}

// Returns the preset together with the signature of the project it comes from. A missing model,
// origin, database or preset list gives the pair of a null preset and an empty signature.
SpeakerPresetRef getSpeakerPresetRefById(const XoverPresetListModel *model,
                                         const Zan::XoverPresetInfoProvider::FullId &fullId,
                                         const SpeakerLibrary *library)
{
    const SpeakerPresetRef none(nullptr, QByteArray());
    if (!model)
        return none;
    const auto origin = model->findDsdOrigin(fullId, true);
    if (!origin)
        return none;
    const AbstractPresetDb *db = nullptr;
    // An empty origin id means the preset comes from the model's own source database. Any other id
    // names a definition whose database only the library can supply, so without a library db stays
    // null and the result is none.
    if (origin->first.isEmpty())
        db = model->sourceDbManager().get();
    else if (library)
        db = library->presetDbForDsd(origin->first);
    if (!db || !db->presetListModel())
        return none;
    const ProjectSettings *settings = db->projectSettings();
    // A database without project settings still yields its preset, with an empty signature.
    return SpeakerPresetRef(db->presetListModel()->presetRef(origin->second),
                            settings ? settings->dddSignature() : QByteArray());
}

const Zan::DPreset *getSpeakerPresetRef(const XoverPresetListModel *model, const QModelIndex &index,
                                        const SpeakerLibrary *library)
{
    if (!model)
        return nullptr;
    return getSpeakerPresetRefById(model, model->fullId(index), library).first;
}

// An invalid index has a null model, for which qobject_cast returns null as well, so it gives a
// default-constructed description just like an index of another model type.
SpeakerComponentDescription getComponentDesc(const QModelIndex &index, const SpeakerLibrary *library)
{
    const auto *model = qobject_cast<const XoverPresetListModel *>(index.model());
    if (!model || !library)
        return SpeakerComponentDescription();
    return library->componentForId(model->fullComponentId(index));
}

// Answers true only when the device's library type, its installed version and an available version
// are all known. Anything missing counts as no update.
bool isPresetLibUpdateAvailable(const Zan::Device *device, const DsdPresetLibFacade *facade,
                                const FirmwareRepositoryUniversal *repository)
{
    if (!device || !device->presetListSyncer())
        return false;
    const std::optional<int> type = DCRUniversal::presetLibraryType(device->deviceData());
    const std::optional<quint8> onDevice = device->presetListSyncer()->presetLibVersion();
    if (!type || !onDevice)
        return false;
    std::optional<int> available;
    // This one type takes its version from the definition's facade, while the other types ask the
    // firmware repository. Either source may be null, which leaves the available version unset.
    if (*type == DefinitionPresetLibraryType)
        available = facade ? facade->version() : std::nullopt;
    else
        available = repository ? repository->versionNumberPresetLib(*type) : std::nullopt;
    if (!available)
        return false;
    // 255 needs its own test because it would otherwise count as a very high version: with 12
    // available, 12 > 255 is false, yet the device has no valid library and needs one. With 12 on
    // the device and 12 available the answer is false.
    return *onDevice == NoValidLibraryVersion || *available > *onDevice;
}

} // namespace Kep
} // namespace Qel
