#pragma once

// Folder-internal: the tables of Qel::SpeakerLibrary.

#include "qel/speakers/filtersetdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/device/jsonobjwithpath.h"

#include <QFuture>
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

// Declared in the order in which the library gives them back: members go in reverse, so the file
// records (and their preset databases) go first and the temporary folder last.
class SpeakerLibraryPrivate
{
public:
    using DsdKey = SpeakerLibrary::DsdKey;
    template <typename Local>
    using Key = QPair<DsdKey, Local>;
    using MeasurementKey = Key<SpeakerLibrary::MeasurementId>;
    using CurveKey = std::tuple<DsdKey, QString, int>;

    explicit SpeakerLibraryPrivate(const DCRUniversal *repo);

    QTemporaryDir tmpDir;
    const DCRUniversal *repository;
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

// The password of the description member of definition files.
QByteArray dsdFileKey();

} // namespace Qel
