#pragma once

#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/filtersetruledescription.h"
#include "zan/device/dsdid.h"
#include "zan/device/vendorid.h"

#include <QList>
#include <QString>
#include <QVector>

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

class FiltersetDescription;
class SpeakerComponentDescription;
class SpeakerLibrary;
class SystemComponentGeometry;

// One loudspeaker system of a definition file. Categories: 0 line array, 1 cluster of fixed setups,
// 2 single component, 3 line array with beam steering, 4 cluster with beam steering; any other
// number reads only the common keys. A value type.
class SpeakerSystemDescription
{
public:
    using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;
    using FiltersetId = DsdId::IdType<DsdId::FiltersetPhantom>;

    SpeakerSystemDescription() = default;
    // library: non-null, already holding the file's filtersets, components and frames. Throws
    // Zan::ConfigurationError (and subclasses) on the first fault.
    SpeakerSystemDescription(const Zan::JsonObjWithPath &json, const DsdId::IdType<DsdId::DsdPhantom> &dsdId,
                             const DsdId::IdType<DsdId::SystemPhantom> &id, const SpeakerLibrary *library);

    bool hasBeamsteering() const;
    bool hasRigging() const;
    // componentIds / frameIds the library holds, in order, repetitions kept.
    QList<ComponentId> allowedComponentIds() const;
    QList<ComponentId> allowedFrameIds() const;
    QVector<SpeakerComponentDescription> allowedComponents() const;
    QList<DsdId::IdType<DsdId::ClusterSetupPhantom>> clusterSetupIdsComplete() const;
    ClusterSetupDescription clusterSetup(const DsdId::IdType<DsdId::ClusterSetupPhantom> &setupId) const;
    SystemComponentGeometry geometryForId(const ComponentId &componentId) const;
    bool hasFiltersets() const;
    bool hasFiltersetRules() const;
    FiltersetId defaultFiltersetId() const;
    QVector<FiltersetDescription> filtersets() const;
    Zan::VendorId vendorId() const;

    // Every filterset must map every alias the allowed components use; throws Zan::ConfigurationError.
    void validateFiltersetsForAllowedComponents();

    DsdId::IdType<DsdId::DsdPhantom> dsdId;
    QString name;
    DsdId::IdType<DsdId::SystemPhantom> id;
    QString manufacturer;
    int systemCategory = 0;
    Zan::DeviceTypeId dspTypeId{};
    bool isFlyingRoutedFromBottom = false;
    int nMaxComponents = 0;
    int nDefaultComponents = 0;
    QList<ComponentId> componentIds;
    QList<ComponentId> frameIds;
    QList<FiltersetId> filtersetIds;
    QList<FiltersetRuleDescription> filtersetRules;
    QVector<ClusterSetupDescription> setups;
    const SpeakerLibrary *library = nullptr;
};

} // namespace Qel
