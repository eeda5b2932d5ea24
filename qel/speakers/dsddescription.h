#pragma once

#include "zan/device/dsdid.h"
#include "zan/device/vendorid.h"

#include <QList>
#include <QString>
#include <QVector>

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

class FrameDescription;
class SpeakerComponentDescription;
class SpeakerLibrary;
class SpeakerSystemDescription;

// The summary of one definition file: name, dsd_id, version, vendor and the (expanded) ids of what it
// defines. A default description (version -1, vendor 255) stands for an unknown file.
class DsdDescription
{
public:
    DsdDescription() = default;
    // Reads "name" (optional), "dsd_id", "version", "vendor_id", then the ids of the components,
    // frames and systems. Throws Zan::ConfigurationError (and subclasses).
    DsdDescription(const Zan::JsonObjWithPath &top, const QVector<Zan::JsonObjWithPath> &components,
                   const QVector<Zan::JsonObjWithPath> &frames, const QVector<Zan::JsonObjWithPath> &systems,
                   const SpeakerLibrary *library);

    // The name; else the dsd_id when it has no systems; else the first system's name ("-- unknown --"
    // when that is empty), or the dsd_id when the library does not know that system.
    QString displayName() const;
    // Only items this file defines; an empty description otherwise.
    SpeakerSystemDescription systemForId(const DsdId::IdType<DsdId::SystemPhantom> &id) const;
    SpeakerComponentDescription componentForId(const DsdId::IdType<DsdId::ComponentPhantom> &id) const;
    FrameDescription frameForId(const DsdId::IdType<DsdId::ComponentPhantom> &id) const;

    QString name;
    DsdId::IdType<DsdId::DsdPhantom> dsdId;
    int version = -1;
    Zan::VendorId vendorId = Zan::VendorId(255);
    QList<DsdId::IdType<DsdId::ComponentPhantom>> componentIds;
    QList<DsdId::IdType<DsdId::ComponentPhantom>> frameIds;
    QList<DsdId::IdType<DsdId::SystemPhantom>> systemIds;
    const SpeakerLibrary *library = nullptr;
    bool loadComplete = false;
};

} // namespace Qel
