#pragma once

// Folder-internal: the tables of Qel::SpeakerLibrary.

#include "qel/speakers/filtersetdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/device/vendorid.h"

#include <QFuture>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <tuple>

namespace Zan {
class Filter;
class MeasuredFilter;
class RadiatorMeasurement;
} // namespace Zan

namespace Qel {

class ChannelFilterStack;

// The catalogues the files fill. Entries of one file are keyed by its DSD id or by global ids that
// start with it.
class SpeakerLibraryTables
{
public:
    using DsdKey = SpeakerLibrary::DsdKey;
    template <typename Local>
    using Key = QPair<DsdKey, Local>;
    using MeasurementKey = Key<SpeakerLibrary::MeasurementId>;
    using CurveKey = std::tuple<DsdKey, QString, int>;

    // Adds the other tables' entries; one with a key already present replaces it, as reading that file
    // after the others would have.
    void add(const SpeakerLibraryTables &other);

    QMap<MeasurementKey, Zan::JsonObjWithPath> measurementEntries;
    QMap<MeasurementKey, std::weak_ptr<const Zan::RadiatorMeasurement>> measurementCache;
    QMap<MeasurementKey, QFuture<SpeakerLibrary::MeasurementPtr>> loads;
    std::map<CurveKey, std::weak_ptr<const Zan::MeasuredFilter>> curveCache;
    QMap<Key<DsdId::Filter>, std::shared_ptr<const Zan::Filter>> filters;
    QMap<Key<DsdId::Filter>, std::shared_ptr<const ChannelFilterStack>> dspFilters;
    QMap<Key<SpeakerLibrary::LimiterId>, std::shared_ptr<const SpeakerLimiter>> limiters;
    QMap<SpeakerLibrary::ComponentId, SpeakerComponentDescription> components;
    QMap<SpeakerLibrary::ComponentId, FrameDescription> frames;
    QMap<SpeakerLibrary::SystemId, SpeakerSystemDescription> systems;
    QMap<SpeakerLibrary::FiltersetId, FiltersetDescription> filtersets;
    QMap<DsdKey, SpeakerLibrary::DsdEntry> files;
};

// A file that never changes, read once: its ids and what it added, for the next scans.
struct SpeakerLibraryKeptFile
{
    SpeakerLibrary::DsdKey dsdId;
    Zan::VendorId vendorId;
    SpeakerLibraryTables tables;
};

// Declared in the order in which the library gives them back: members go in reverse, so the tables and
// the kept files (with their preset databases) go first and the temporary folder last.
class SpeakerLibraryPrivate
{
public:
    using DsdKey = SpeakerLibrary::DsdKey;
    using MeasurementKey = SpeakerLibraryTables::MeasurementKey;
    using CurveKey = SpeakerLibraryTables::CurveKey;

    explicit SpeakerLibraryPrivate(const DCRUniversal *repo);

    QTemporaryDir tmpDir;
    const DCRUniversal *repository;
    // By file name; clearAll leaves them.
    QHash<QString, std::shared_ptr<const SpeakerLibraryKeptFile>> keptFiles;
    // A file to be kept is being read: its preset database is copied to a subfolder of its own.
    bool readingApart = false;
    SpeakerLibraryTables tables;
};

// The password of the description member of definition files.
QByteArray dsdFileKey();

} // namespace Qel
