#pragma once

#include "qel/speakers/dsddescription.h"
#include "zan/device/dsdid.h"
#include "zan/device/vendorid.h"

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QVector>

#include <iosfwd>
#include <memory>
#include <optional>

class QByteArray;

namespace Zan {
class Filter;
class JsonArrWithPath;
class JsonObjWithPath;
class MeasuredFilter;
class RadiatorMeasurement;
class XoverPresetInfoList;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

class AbstractPresetDb;
class Amp2GlobalPresetLib;
class ChannelFilterStack;
class DCRUniversal;
class DbManager;
class FiltersetDescription;
class FrameDescription;
class SpeakerComponentDescription;
class SpeakerLibraryPrivate;
struct SpeakerLimiter;
class SpeakerSystemDescription;
class SystemComponentGeometry;
class XovPresetLibDescription;

// The catalogue of loaded speaker definition files (".cvsd" zips holding an encrypted JSON
// description, measurements, drawings and preset databases). Files are read one at a time; across
// all of them it keeps components, systems, frames and filtersets by global id, and filters, DSP
// filter stacks, limiters and measurement entries by (file, local id). Lookups never throw: an
// unknown id gives an empty value. Lives on one thread; only dataFromZip may be called elsewhere.
class SpeakerLibrary : public QObject
{
    Q_OBJECT

public:
    using DsdKey = DsdId::IdType<DsdId::DsdPhantom>;
    using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;
    using SystemId = DsdId::IdType<DsdId::SystemPhantom>;
    using FiltersetId = DsdId::IdType<DsdId::FiltersetPhantom>;
    using LimiterId = DsdId::IdType<DsdId::LimiterPhantom>;
    using MeasurementId = DsdId::IdType<DsdId::MeasurementPhantom>;
    using MeasurementPtr = std::shared_ptr<const Zan::RadiatorMeasurement>;

    // The record of one file.
    struct DsdEntry
    {
        QString fileName;
        DsdDescription description;
        std::shared_ptr<DbManager> presetDb;
        QVector<std::shared_ptr<Amp2GlobalPresetLib>> amp2PresetLibs;
        std::shared_ptr<XovPresetLibDescription> xovPresetLib;
    };

    // The largest member of a definition file read whole (the description, preset databases, drawings);
    // a larger one is a Zan::ConfigurationError naming the member.
    static constexpr char MaxMemberBytesSettingsKey[] = "speakers/maxMemberBytes";
    static constexpr qint64 DefaultMaxMemberBytes = qint64(512) * 1024 * 1024;
    // Descriptions, drawings and indexes are parsed whole at once: they have a bound of their own, far
    // below what measurement data may need (the smaller of the two applies).
    static constexpr qint64 MaxSmallMemberBytes = qint64(16) * 1024 * 1024;

    // repository: not owned, may be null; without one no preset database or factory library is read.
    explicit SpeakerLibrary(const DCRUniversal *repository, QObject *parent = nullptr);
    ~SpeakerLibrary() override;

    // Reads one definition file; returns its dsd_id and vendor. Throws Zan::ConfigurationError (and
    // subclasses) or Zan::SpkReadError on the first fault; what was added before stays.
    QPair<DsdKey, Zan::VendorId> parseDsdFile(const QString &fnam);
    // The decrypted description of a file, rooted at "speaker_library".
    Zan::JsonObjWithPath extractJsonFromDsd(const QString &fnam) const;
    // The bytes of one member, read up to the smaller of maxBytes and the setting's bound (a larger
    // member is a Zan::ConfigurationError naming it); Zan::ConfigurationError "cannot be opened" at the
    // member name. Opens the archive anew on every call: safe on any thread.
    static QByteArray dataFromZip(const QString &zipFnam, const QString &memberName, qint64 maxBytes = DefaultMaxMemberBytes);
    // A member read as it inflates, and the size its header declares, under the bounds and with the
    // errors of dataFromZip: measurement data and databases are never held whole. Safe on any thread;
    // a small member comes from the calling thread's parse of the file when one is under way.
    struct MemberStream
    {
        std::unique_ptr<std::istream> stream;
        qint64 declaredBytes = 0;
    };
    static MemberStream streamFromZip(const QString &zipFnam, const QString &memberName,
                                      qint64 maxBytes = DefaultMaxMemberBytes);
    void clearAll();

    QString fnamForDsdId(const DsdKey &dsdId) const;
    DsdDescription dsdDescriptionByKey(const DsdKey &dsdId) const;
    SpeakerComponentDescription componentForId(const ComponentId &id) const;
    FrameDescription frameDescriptionByKey(const ComponentId &id) const;
    SpeakerSystemDescription systemForId(const SystemId &id) const;
    FiltersetDescription filtersetForId(const FiltersetId &id) const;
    SystemComponentGeometry geometryForId(const ComponentId &id) const;
    bool containsSystemsForDspType(Zan::VendorId vendorId, Zan::DeviceTypeId deviceTypeId) const;
    bool containsComponent(const ComponentId &id) const;
    bool containsFrame(const ComponentId &id) const;
    bool containsFilterset(const FiltersetId &id) const;

    // All ids, in key order.
    QList<DsdKey> dsdIds() const;
    QList<ComponentId> componentIds() const;
    QList<ComponentId> frameIds() const;
    QList<SystemId> systemIds() const;
    QList<FiltersetId> filtersetIds() const;

    // Filters and limiters.
    std::shared_ptr<const Zan::Filter> filter(const DsdKey &dsdId, const DsdId::Filter &filter) const;
    // "bypass" (directly or through an alias) gives a new flat stack; an alias resolves through the
    // filterset; null when nothing matches.
    std::shared_ptr<const ChannelFilterStack> dspFilter(const DsdKey &dsdId, const DsdId::Filter &filter,
                                                        const FiltersetId &filtersetId) const;
    bool isValidDspFilterId(const DsdKey &dsdId, const DsdId::Filter &filter) const;
    std::shared_ptr<const SpeakerLimiter> limiter(const DsdKey &dsdId, const LimiterId &limiterId) const;

    // Preset databases and libraries.
    AbstractPresetDb *presetDbForDsd(const DsdKey &dsdId) const;
    std::shared_ptr<DbManager> sharedPresetDbForDsd(const DsdKey &dsdId) const;
    QMap<DsdKey, Zan::XoverPresetInfoList> buildXoverPresetInfoLists() const;
    QVector<Amp2GlobalPresetLib *> amp2GlobalPresetLibs(const DsdKey &dsdId);
    Amp2GlobalPresetLib *amp2GlobalPresetLib(const DsdKey &dsdId, const Zan::DeviceSpecMini &spec) const;
    XovPresetLibDescription *xovPresetLib(const DsdKey &dsdId) const;
    std::shared_ptr<XovPresetLibDescription> xovPresetLibOwnership(const DsdKey &dsdId) const;
    bool validateExtraPresetLibs() const;

    // Measurements. measurement() throws Zan::ConfigurationError for an unknown entry and every fault
    // of its JSON (steps of 0 or less and counts are checked before anything loads); faults of the
    // measured data end the future cancelled.
    QFuture<MeasurementPtr> measurement(const DsdKey &dsdId, const MeasurementId &measurementId, bool jsonOnly) const;
    // The checks of measurement() with jsonOnly, on the calling thread and without a future: a DAT
    // entry is read and decoded here. Throws as measurement() does for faults of the JSON; false when
    // the measured data fails.
    bool checkMeasurement(const DsdKey &dsdId, const MeasurementId &measurementId) const;
    // Whether a measurement load is under way.
    bool isLoadingSpeakers() const;
    // One channel (0 the first) of a .spk member of the file; synchronous, throws on failure.
    std::shared_ptr<const Zan::MeasuredFilter> spkChannel(const DsdKey &dsdId, const QString &memberName,
                                                          int channel) const;
    // "file" and "channel" of a curve reference.
    std::shared_ptr<const Zan::MeasuredFilter> parseCurve(const Zan::JsonObjWithPath &curve,
                                                          const DsdKey &dsdId) const;

signals:
    void startedLoadingSpeakers() const;
    void finishedLoadingSpeakers() const;

protected:
    const DCRUniversal *repository() const;

    // parseDsdFile with the file's description already read (extractJsonFromDsd); an archive session of
    // the caller's for the file is used.
    QPair<DsdKey, Zan::VendorId> parseDsdFile(const QString &fnam, const Zan::JsonObjWithPath &top);
    // For files that never change while the library lives (the built-in ones). The first successful read
    // is made apart from the other files and what it added is kept by file name; clearAll leaves it, and
    // a later call adds the kept entries again instead of reading. top: the description when the caller
    // has read it, else null. Failures as parseDsdFile; a failed read is not kept.
    QPair<DsdKey, Zan::VendorId> parseUnchangingDsdFile(const QString &fnam, const Zan::JsonObjWithPath *top);
    // The dsd_id and vendor of a file kept by parseUnchangingDsdFile, or nothing.
    std::optional<QPair<DsdKey, Zan::VendorId>> keptDsdIds(const QString &fnam) const;

private:
    friend class SpeakerLibraryPrivate;

    void addMeasurementsFromJson(const Zan::JsonObjWithPath &top, const DsdKey &dsdId);
    void addFiltersFromJson(const Zan::JsonArrWithPath &filters, const DsdKey &dsdId);
    void addLimitersFromJson(const Zan::JsonArrWithPath &limiters, const DsdKey &dsdId);
    void addFiltersetsFromJson(const Zan::JsonArrWithPath &filtersets, const DsdKey &dsdId);
    void addComponentsFromJson(const QVector<Zan::JsonObjWithPath> &components, const DsdKey &dsdId, bool checkIds);
    void addFramesFromJson(const QVector<Zan::JsonObjWithPath> &frames, const DsdKey &dsdId, bool checkIds);
    void addSystemsFromJson(const QVector<Zan::JsonObjWithPath> &systems, const DsdKey &dsdId, bool checkIds);
    void addPresetDbIfAvailable(const DsdKey &dsdId);
    void addExtraPresetLibs(const Zan::JsonArrWithPath &libs, const DsdKey &dsdId);

    std::unique_ptr<SpeakerLibraryPrivate> d;
};

} // namespace Qel
