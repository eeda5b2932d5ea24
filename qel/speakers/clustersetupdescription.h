#pragma once

#include "zan/common/point.h"
#include "zan/device/dsdid.h"

#include <QString>
#include <QVector>

#include <array>

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

class SpeakerLibrary;
class SpeakerSystemDescription;

// One fixed arrangement of components of a cluster system: each element a component at a position
// with an orientation, optionally tied to a filterset.
class ClusterSetupDescription
{
public:
    struct Element
    {
        DsdId::IdType<DsdId::ComponentPhantom> componentId;
        QString elementName;
        Zan::Point position;
        std::array<double, 3> direction{{0.0, 0.0, 0.0}}; // phi, theta, psi in degrees
    };

    ClusterSetupDescription() = default;
    // library: the library being filled, already holding the file's components and filtersets.
    // Throws Zan::ConfigurationError (and subclasses).
    ClusterSetupDescription(const Zan::JsonObjWithPath &json, const DsdId::IdType<DsdId::DsdPhantom> &dsdId,
                            const SpeakerLibrary *library);

    // Whether the library holds the component of every element.
    bool isComplete(const SpeakerLibrary *library) const;
    // Throws Zan::ConfigurationError when the aliases the components use are not all defined by the
    // setup's filterset (or, without one, by every filterset of the system).
    void validateFiltersets(const SpeakerSystemDescription &system, const SpeakerLibrary *library) const;

    DsdId::IdType<DsdId::ClusterSetupPhantom> setupId;
    DsdId::IdType<DsdId::FiltersetPhantom> filtersetId;
    QString name;
    QString xglcBoxType;
    QString xglcInternalFilter;
    QString xglcFrame;
    QVector<Element> elements;
};

} // namespace Qel
