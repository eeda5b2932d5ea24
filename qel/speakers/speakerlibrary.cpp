/*
 * Loads speaker definition archives into one shared set of tables and answers lookups from it. A
 * read opens an archive session, decrypts the JSON description, stores the file's record and then
 * hands each section to an add function that writes into d->tables. The record has to come before
 * the components and frames, because these look up the file name by its id. Files that never
 * change are read once into empty tables, kept by name and merged back on later calls. Lookups by
 * id copy values out of the tables, so an unknown id gives a default-constructed value.
 */
#include "qel/speakers/speakerlibrary.h"

#include "qel/logging.h"
#include "qel/project/dbmanager.h"
#include "qel/project/xovpresetlibdescription.h"
#include "qel/speakers/dsdarchivesession_p.h"
#include "qel/speakers/speakerlibrary_p.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "zan/common/aescrypt.h"
#include "zan/common/exception.h"
#include "zan/device/globalid.h"

#include <algorithm>
#include <QDir>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace Qel {

namespace {

// Higher versions are refused, but only after the file's record is stored. A description without
// format_version counts as -1 and passes.
constexpr int SupportedFormatVersion = 3;

// Inserting overwrites the value of an equal key, so source wins over target; keys found only in
// target stay.
template <typename Map>
void replaceFrom(Map &target, const Map &source)
{
    for (auto it = source.cbegin(); it != source.cend(); ++it)
        target.insert(it.key(), it.value());
}

// A file whose description cannot be had: one that does not open is not found; one that opens is no
// definition file, or a damaged one, and is called so (it was "Failed to open config file" as well).
[[noreturn]] void refuseAsDefinitionFile(const QString &fnam)
{
    QFile file(fnam);
    if (!file.open(QIODevice::ReadOnly))
        throw Zan::ConfigFileNotFoundError(fnam);
    // QuaZip works on the file opened above, so a file that cannot be opened has already been told
    // apart from one that is no archive.
    QuaZip zip(&file);
    if (zip.open(QuaZip::mdUnzip)) {
        zip.close();
        throw Zan::ConfigurationError(fnam, QStringLiteral("no speaker definition file: it holds no description "
                                                            "(member \"speaker_library\")"));
    }
    // An archive's end record lies in its last 64 KiB and 22 bytes: with one there, the archive is damaged.
    constexpr qint64 EndRecordReach = 65535 + 22;
    // The failed zip attempt can leave the device closed, so it is opened again only if needed
    // before the raw bytes are searched.
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        throw Zan::ConfigFileNotFoundError(fnam);
    // The reach is 65557 bytes: a file of 100000 bytes is searched from offset 34443, and one of
    // 1000 bytes from 0, since qMax stops the offset from going negative.
    file.seek(qMax<qint64>(0, file.size() - EndRecordReach));
    if (file.read(EndRecordReach).contains(QByteArrayLiteral("PK\x05\x06")))
        throw Zan::ConfigurationError(fnam, QStringLiteral("a damaged archive: its directory cannot be read"));
    throw Zan::ConfigurationError(fnam, QStringLiteral("no speaker definition file: it is no zip archive"));
}

} // namespace

// Only composes a path prefix below the system's temporary directory; nothing is created on disk
// here.
SpeakerLibraryPrivate::SpeakerLibraryPrivate(const DCRUniversal *repo)
    : tmpDir(QDir::tempPath() + QStringLiteral("/speakerlib-"))
    , repository(repo)
{
}

// Merges table by table, with the entries of other taking the place of those with equal keys. Both
// kinds of cache are merged too, so curves and measurements cached with a kept file return with
// it. A table added to the struct needs its line here, or its entries would be lost when a kept
// file is merged.
void SpeakerLibraryTables::add(const SpeakerLibraryTables &other)
{
    replaceFrom(measurementEntries, other.measurementEntries);
    replaceFrom(measurementCache, other.measurementCache);
    replaceFrom(loads, other.loads);
    // This cache iterates as first/second pairs, while replaceFrom needs key() and value();
    // operator[] overwrites an equal key just the same.
    for (const auto &entry : other.curveCache)
        curveCache[entry.first] = entry.second;
    replaceFrom(filters, other.filters);
    replaceFrom(dspFilters, other.dspFilters);
    replaceFrom(limiters, other.limiters);
    replaceFrom(components, other.components);
    replaceFrom(frames, other.frames);
    replaceFrom(systems, other.systems);
    replaceFrom(filtersets, other.filtersets);
    replaceFrom(files, other.files);
}

SpeakerLibrary::SpeakerLibrary(const DCRUniversal *repository, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<SpeakerLibraryPrivate>(repository))
{
}

SpeakerLibrary::~SpeakerLibrary() = default;

const DCRUniversal *SpeakerLibrary::repository() const
{
    return d->repository;
}

QByteArray SpeakerLibrary::dataFromZip(const QString &zipFnam, const QString &memberName, qint64 maxBytes)
{
    const std::optional<QByteArray> data = readDsdMember(zipFnam, memberName, maxBytes);
    // The error is placed at the member name, not the archive name, so a caller that needs to
    // report the archive must add it.
    if (!data)
        throw Zan::ConfigurationError(memberName, QStringLiteral("cannot be opened"));
    return *data;
}

SpeakerLibrary::MemberStream SpeakerLibrary::streamFromZip(const QString &zipFnam, const QString &memberName,
                                                           qint64 maxBytes)
{
    DsdArchiveSession *session = DsdArchiveSession::current(zipFnam);
    // A session already open for this file on the calling side serves the member from its archive.
    // Without one the archive is opened for this member, and the smaller bound is taken here: 512
    // MiB asked for under a setting of 100 MiB gives 100 MiB.
    std::optional<DsdMemberStream> member =
        session ? session->memberStream(memberName, maxBytes)
                : openDsdMemberStream(zipFnam, memberName, std::min(maxBytes, maxDsdMemberBytes()));
    if (!member)
        throw Zan::ConfigurationError(memberName, QStringLiteral("cannot be opened"));
    // Ownership of the stream passes to the caller.
    return {std::move(member->stream), member->declaredBytes};
}

Zan::JsonObjWithPath SpeakerLibrary::extractJsonFromDsd(const QString &fnam) const
{
    const std::optional<QByteArray> encrypted = readDsdMember(fnam, QStringLiteral("speaker_library"), MaxSmallMemberBytes);
    // refuseAsDefinitionFile never returns, so the optional is known to hold data when it is
    // dereferenced below.
    if (!encrypted)
        refuseAsDefinitionFile(fnam);
    // The cipher only obscures the description: what it yields is outside input all the same.
    return Zan::JsonObjWithPath::fromData(Zan::AesCrypt::decrypt(*encrypted, dsdFileKey()),
                                          QStringLiteral("speaker_library"));
}

QPair<SpeakerLibrary::DsdKey, Zan::VendorId> SpeakerLibrary::parseDsdFile(const QString &fnam)
{
    qCDebug(lcSpeakers) << "reading speaker definition" << fnam;
    // Looks unused but must outlive the return expression: the description and then all the
    // sections are read while it is current, and the overload called next finds it and opens no
    // session of its own.
    const DsdArchiveSession session(fnam);
    return parseDsdFile(fnam, extractJsonFromDsd(fnam));
}

QPair<SpeakerLibrary::DsdKey, Zan::VendorId> SpeakerLibrary::parseDsdFile(const QString &fnam,
                                                                         const Zan::JsonObjWithPath &top)
{
    // Held in an optional at function scope so that a session opened here lasts until the whole
    // file is read, while a session of the caller's is left alone.
    std::optional<DsdArchiveSession> ownSession;
    if (!DsdArchiveSession::current(fnam))
        ownSession.emplace(fnam);
    // Components and systems are required sections, frames may be missing. All three are fetched
    // before the record is stored, so a fault in them leaves the tables untouched.
    const QVector<Zan::JsonObjWithPath> components =
        top.parseArray(QStringLiteral("speaker_components")).asObjVector();
    const QVector<Zan::JsonObjWithPath> systems = top.parseArray(QStringLiteral("speaker_systems")).asObjVector();
    const QVector<Zan::JsonObjWithPath> frames = top.parseArrayOrEmpty(QStringLiteral("frames")).asObjVector();
    const DsdKey dsdId(top.parseString(QStringLiteral("dsd_id")));
    const int formatVersion = top.tryParseInt(QStringLiteral("format_version"), -1);

    DsdEntry entry;
    entry.fileName = fnam;
    entry.description = DsdDescription(top, components, frames, systems, this);
    // Stored before the version check and the sections, because fnamForDsdId reads it while
    // components and frames are built. An earlier record with the same dsd_id is replaced whole,
    // including its preset libraries. If a later step throws, this record stays.
    d->tables.files.insert(dsdId, entry);

    // Version 4 throws here with the record already in the table, so the description of a file
    // that is too new can still be looked up.
    if (formatVersion > SupportedFormatVersion)
        throw Zan::UnsupportedFormatVersion(formatVersion, SupportedFormatVersion);

    // The default depends on the version: 2, or -1 for a missing one, turns id checks off, and 3
    // turns them on. An explicit dont_check_ids overrides either.
    const bool dontCheckIds = top.tryParseBoolean(QStringLiteral("dont_check_ids"), formatVersion < 3);
    const bool checkIds = !dontCheckIds;
    const Zan::JsonArrWithPath filters = top.parseArray(QStringLiteral("filters"));
    addMeasurementsFromJson(top, dsdId);
    addFiltersFromJson(filters, dsdId);
    if (top.object().contains(QStringLiteral("limiters")))
        addLimitersFromJson(top.parseArray(QStringLiteral("limiters")), dsdId);
    if (top.object().contains(QStringLiteral("filtersets")))
        addFiltersetsFromJson(top.parseArray(QStringLiteral("filtersets")), dsdId);
    // Components and systems receive the library itself, so the measurement, filter, limiter and
    // filterset tables are filled with this file's entries before their constructors run.
    addComponentsFromJson(components, dsdId, checkIds);
    addFramesFromJson(frames, dsdId, checkIds);
    addSystemsFromJson(systems, dsdId, checkIds);

    if (top.object().contains(QStringLiteral("xov_preset_lib")))
        d->tables.files[dsdId].xovPresetLib =
            std::make_shared<XovPresetLibDescription>(top.parseObject(QStringLiteral("xov_preset_lib")));
    if (d->repository) {
        addPresetDbIfAvailable(dsdId);
        if (top.object().contains(QStringLiteral("extra_preset_libs")))
            addExtraPresetLibs(top.parseArray(QStringLiteral("extra_preset_libs")), dsdId);
    }
    // Set only after every section has been added; a read that threw part way does not get here,
    // which is how a partial record can be told from a full one.
    d->tables.files[dsdId].description.loadComplete = true;
    return qMakePair(dsdId, top.parseVid(QStringLiteral("vendor_id")));
}

QPair<SpeakerLibrary::DsdKey, Zan::VendorId> SpeakerLibrary::parseUnchangingDsdFile(const QString &fnam,
                                                                                   const Zan::JsonObjWithPath *top)
{
    // Nothing is read from disk on this path; the kept entries overwrite those with equal keys, as
    // a fresh read would for most tables.
    if (const auto kept = d->keptFiles.value(fnam)) {
        d->tables.add(kept->tables);
        return qMakePair(kept->dsdId, kept->vendorId);
    }
    // Read into empty tables, so that what the file adds can be told apart and kept; its preset database
    // gets a copy of its own, which a later file of the same id does not overwrite. A failed read is
    // made again among the other files, so that it leaves what parseDsdFile leaves.
    SpeakerLibraryTables others = std::move(d->tables);
    // A moved-from object has no promised content, so fresh empty tables are assigned before the
    // read fills them.
    d->tables = SpeakerLibraryTables();
    // Has to be set back on both ways out, failure and success, before any other file is read.
    d->readingApart = true;
    QPair<DsdKey, Zan::VendorId> ids;
    try {
        ids = top ? parseDsdFile(fnam, *top) : parseDsdFile(fnam);
    } catch (...) {
        d->readingApart = false;
        // Drops what the failed read added and puts the other files back. The second read then
        // adds its partial entries among them, and its exception reaches the caller. Should it
        // succeed, the ids are returned but the file is not kept.
        d->tables = std::move(others);
        return top ? parseDsdFile(fnam, *top) : parseDsdFile(fnam);
    }
    d->readingApart = false;
    // The tables now hold this file's entries alone, so they can be moved into the kept record as
    // they are.
    auto kept = std::make_shared<SpeakerLibraryKeptFile>(SpeakerLibraryKeptFile{ids.first, ids.second, std::move(d->tables)});
    d->tables = std::move(others);
    // Entries are copied, so the kept tables stay complete; objects held by shared pointer are the
    // same in both places.
    d->tables.add(kept->tables);
    d->keptFiles.insert(fnam, kept);
    return ids;
}

// Answers from the kept files, not the tables: after clearAll it still returns the ids although
// the file's entries are gone until they are added again.
std::optional<QPair<SpeakerLibrary::DsdKey, Zan::VendorId>> SpeakerLibrary::keptDsdIds(const QString &fnam) const
{
    if (const auto kept = d->keptFiles.value(fnam))
        return qMakePair(kept->dsdId, kept->vendorId);
    return std::nullopt;
}

void SpeakerLibrary::clearAll()
{
    // The measurement and curve caches live in the same struct and go with the entries they belong
    // to.
    d->tables = SpeakerLibraryTables();
}

void SpeakerLibrary::addMeasurementsFromJson(const Zan::JsonObjWithPath &top, const DsdKey &dsdId)
{
    // Only the JSON is stored here; measurement data is left for later. The key pairs the file's
    // id with the local id, so two files can both use the same measurement_id, while within one
    // file the last duplicate wins.
    for (const Zan::JsonObjWithPath &m : top.parseArray(QStringLiteral("measurements")).asObjVector())
        d->tables.measurementEntries.insert({dsdId, MeasurementId(m.parseString(QStringLiteral("measurement_id")))}, m);
}

void SpeakerLibrary::addComponentsFromJson(const QVector<Zan::JsonObjWithPath> &components, const DsdKey &dsdId,
                                           bool checkIds)
{
    const QString fnam = fnamForDsdId(dsdId);
    for (const Zan::JsonObjWithPath &c : components) {
        // The id is global and is the whole key, so a component of a file read later replaces one
        // with the same id from an earlier file.
        const ComponentId id = DsdId::parseGlobalId<DsdId::ComponentPhantom>(
            c, QStringLiteral("component_id"), dsdId, checkIds ? DsdId::CheckRulesAndOrigin : DsdId::NoCheck);
        d->tables.components.insert(id, SpeakerComponentDescription(c, dsdId, id, fnam, this));
    }
}

void SpeakerLibrary::addFramesFromJson(const QVector<Zan::JsonObjWithPath> &frames, const DsdKey &dsdId,
                                       bool checkIds)
{
    const QString fnam = fnamForDsdId(dsdId);
    for (const Zan::JsonObjWithPath &f : frames) {
        // Frames use the component id type but have a table of their own, which is why
        // geometryForId searches both.
        const ComponentId id = DsdId::parseGlobalId<DsdId::ComponentPhantom>(
            f, QStringLiteral("component_id"), dsdId, checkIds ? DsdId::CheckRulesAndOrigin : DsdId::NoCheck);
        d->tables.frames.insert(id, FrameDescription(f, dsdId, id, fnam));
    }
}

void SpeakerLibrary::addSystemsFromJson(const QVector<Zan::JsonObjWithPath> &systems, const DsdKey &dsdId,
                                        bool checkIds)
{
    for (const Zan::JsonObjWithPath &s : systems) {
        const SystemId id = DsdId::parseGlobalId<DsdId::SystemPhantom>(
            s, QStringLiteral("speaker_system_id"), dsdId, checkIds ? DsdId::CheckRulesAndOrigin : DsdId::NoCheck);
        d->tables.systems.insert(id, SpeakerSystemDescription(s, dsdId, id, this));
    }
}

QString SpeakerLibrary::fnamForDsdId(const DsdKey &dsdId) const
{
    return d->tables.files.value(dsdId).fileName;
}

DsdDescription SpeakerLibrary::dsdDescriptionByKey(const DsdKey &dsdId) const
{
    return d->tables.files.value(dsdId).description;
}

SpeakerComponentDescription SpeakerLibrary::componentForId(const ComponentId &id) const
{
    return d->tables.components.value(id);
}

FrameDescription SpeakerLibrary::frameDescriptionByKey(const ComponentId &id) const
{
    return d->tables.frames.value(id);
}

SpeakerSystemDescription SpeakerLibrary::systemForId(const SystemId &id) const
{
    return d->tables.systems.value(id);
}

FiltersetDescription SpeakerLibrary::filtersetForId(const FiltersetId &id) const
{
    return d->tables.filtersets.value(id);
}

SystemComponentGeometry SpeakerLibrary::geometryForId(const ComponentId &id) const
{
    // Components come first, so an id present in both tables gives the component's geometry. The
    // iterator avoids copying a whole description; an unknown id ends with the geometry of an
    // empty frame description.
    const auto it = d->tables.components.constFind(id);
    if (it != d->tables.components.constEnd())
        return it->geometry;
    return frameDescriptionByKey(id).geometry;
}

bool SpeakerLibrary::containsSystemsForDspType(Zan::VendorId vendorId, Zan::DeviceTypeId deviceTypeId) const
{
    for (const SpeakerSystemDescription &system : d->tables.systems) {
        // Vendor and device type must match on the same system; the vendors are compared by their
        // 8-bit values.
        if (quint8(system.vendorId()) == quint8(vendorId) && system.dspTypeId == deviceTypeId)
            return true;
    }
    return false;
}

bool SpeakerLibrary::containsComponent(const ComponentId &id) const
{
    return d->tables.components.contains(id);
}

bool SpeakerLibrary::containsFrame(const ComponentId &id) const
{
    return d->tables.frames.contains(id);
}

bool SpeakerLibrary::containsFilterset(const FiltersetId &id) const
{
    return d->tables.filtersets.contains(id);
}

QList<SpeakerLibrary::DsdKey> SpeakerLibrary::dsdIds() const
{
    // Lists every stored record, including that of a file whose read failed after the record went
    // in.
    return d->tables.files.keys();
}

QList<SpeakerLibrary::ComponentId> SpeakerLibrary::componentIds() const
{
    return d->tables.components.keys();
}

QList<SpeakerLibrary::ComponentId> SpeakerLibrary::frameIds() const
{
    return d->tables.frames.keys();
}

QList<SpeakerLibrary::SystemId> SpeakerLibrary::systemIds() const
{
    return d->tables.systems.keys();
}

QList<SpeakerLibrary::FiltersetId> SpeakerLibrary::filtersetIds() const
{
    return d->tables.filtersets.keys();
}

} // namespace Qel
