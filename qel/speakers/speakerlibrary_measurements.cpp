// Radiator measurements of definition files (loaded on the thread pool, shared while held) and single
// measured curves.

#include "qel/speakers/speakerlibrary.h"

#include "qel/logging.h"
#include "qel/speakers/definitionranges.h"
#include "qel/speakers/dsdarchivesession_p.h"
#include "qel/speakers/speakerlibrary_p.h"
#include "zan/common/exception.h"
#include "zan/common/filehelpers.h"
#include "zan/futures/futurehelpers.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/radiatormeasurement2d.h"
#include "zan/measurement/radiatormeasurementballoon.h"
#include "zan/measurement/radiatormeasurementdat.h"
#include "zan/measurement/spkreader.h"
#include "zan/response/logfrequencyset.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <quazip/quazip.h>

#include <functional>
#include <optional>
#include <sstream>

namespace Qel {

namespace {

using MeasurementPtr = SpeakerLibrary::MeasurementPtr;

// For balloon and DAT data each value selects a pair of template arguments: Quarter gives <0, 90>,
// RightHalf <-90, 90> and Full <0, 360>. Axial has no such pair, because it is read as a
// RadiatorMeasurement2D. checkDatCounts and loadMeasurement must use the same pair for a value, or
// the counts checked would belong to another layout than the one read.
enum class Coverage { Axial, Quarter, RightHalf, Full };

// What an entry asks for, read in the order of its kind's keys.
struct EntrySpec
{
    // Set for DAT entries only, and before checkDatCounts runs, whose messages quote it.
    QString measurementId;
    Coverage coverage = Coverage::Axial;
    // True when the entry has "spk_dir". It decides which of the fields below are filled and which
    // reader loadMeasurement uses.
    bool perAngle = false;
    int stepHDeg = 0;
    int angleVDeg = 0; // axial: the plane; raw 3D and DAT: the vertical step
    float voltage = 1.0f;
    QString spkDir;
    // DAT
    int nVAngles = 0; // as the DAT member stores them
    int nHAngles = 0;
    // Taken from the JSON as it stands, so it may be negative until loadMeasurement compares it
    // with the size of the member.
    int nFreqs = 0;
    int freqIndexStart = 0;
    int freqsPerOct = 0;
    float delayOffset = 0.0f;
    QString datFile;
};

// A step of 0 or less never ends an angle loop and divides by zero in the expected counts.
int parseStep(const Zan::JsonObjWithPath &entry, const QString &key)
{
    const int step = entry.parseInt(key);
    if (step <= 0)
        throw Zan::ConfigurationErrorJP(entry.path().cd(key).toString(),
                                        QStringLiteral("Angle step %1 must be positive").arg(step));
    return step;
}

// Needs the angle steps and measurementId in the spec already. The counts follow from the steps
// and Min..Max, so the ones in the JSON serve as a cross-check: an entry whose counts disagree is
// refused before its DAT member is opened.
template <int Min, int Max>
void checkDatCounts(const Zan::JsonObjWithPath &entry, EntrySpec &spec)
{
    using Dat = Zan::RadiatorMeasurementDat<Min, Max>;
    spec.nVAngles = Dat::nVAnglesExpectedInDat(spec.angleVDeg);
    spec.nHAngles = Dat::nHAnglesExpectedInDat(spec.stepHDeg);
    if (entry.parseInt(QStringLiteral("n_v_angles")) != spec.nVAngles)
        throw Zan::ConfigurationError(QStringLiteral("measurements"),
                                      QStringLiteral("n_v_angles unlike expected for symmetry in %1").arg(spec.measurementId));
    if (entry.parseInt(QStringLiteral("n_h_angles")) != spec.nHAngles)
        throw Zan::ConfigurationError(QStringLiteral("measurements"),
                                      QStringLiteral("n_h_angles unlike expected in %1").arg(spec.measurementId));
}

// "axial" is accepted only together with "spk_dir". A DAT entry that says "axial" falls through to
// the throw at the end, like an unknown word.
Coverage parseCoverage(const QString &symmetry, bool hasSpkDir)
{
    if (symmetry == QLatin1String("axial") && hasSpkDir)
        return Coverage::Axial;
    if (symmetry == QLatin1String("quarter"))
        return Coverage::Quarter;
    if (symmetry == QLatin1String("right-half"))
        return Coverage::RightHalf;
    if (symmetry == QLatin1String("full"))
        return Coverage::Full;
    throw Zan::ConfigurationError(QStringLiteral("symmetry"), QStringLiteral("%1 is not known").arg(symmetry));
}

// The keys after "symmetry"; throws for every fault of the JSON.
EntrySpec parseEntryKeys(const Zan::JsonObjWithPath &entry, const QString &symmetry)
{
    EntrySpec spec;
    spec.perAngle = entry.object().contains(QStringLiteral("spk_dir"));
    spec.coverage = parseCoverage(symmetry, spec.perAngle);
    if (spec.perAngle) {
        spec.stepHDeg = parseStep(entry, QStringLiteral("angle_step_h_deg"));
        // The axial value is the angle of one plane and not a step, so zero and negative values
        // are allowed here. For the balloons the same field holds a step and has to be positive.
        spec.angleVDeg = spec.coverage == Coverage::Axial ? entry.parseInt(QStringLiteral("angle_v_deg"))
                                                          : parseStep(entry, QStringLiteral("angle_step_v_deg"));
        spec.voltage = float(DefinitionRanges::positiveUpTo(entry, QStringLiteral("measurement_voltage"), DefinitionRanges::MaxVoltageV));
        spec.spkDir = entry.parseString(QStringLiteral("spk_dir"));
        // The DAT fields and measurementId keep their defaults in a per-angle entry.
        return spec;
    }
    spec.measurementId = entry.parseString(QStringLiteral("measurement_id"));
    spec.angleVDeg = parseStep(entry, QStringLiteral("angle_step_v_deg"));
    spec.stepHDeg = parseStep(entry, QStringLiteral("angle_step_h_deg"));
    switch (spec.coverage) {
    case Coverage::Quarter:
        checkDatCounts<0, 90>(entry, spec);
        break;
    case Coverage::RightHalf:
        checkDatCounts<-90, 90>(entry, spec);
        break;
    // Only Full arrives here, since parseCoverage lets Axial through for per-angle entries alone.
    default:
        checkDatCounts<0, 360>(entry, spec);
        break;
    }
    spec.nFreqs = entry.parseInt(QStringLiteral("n_freqs"));
    spec.freqIndexStart = entry.parseInt(QStringLiteral("freq_index_start"));
    spec.freqsPerOct = entry.parseInt(QStringLiteral("freqs_per_oct"));
    spec.delayOffset = float(entry.parseDouble(QStringLiteral("delay_offset")));
    spec.voltage = float(DefinitionRanges::positiveUpTo(entry, QStringLiteral("measurement_voltage"), DefinitionRanges::MaxVoltageV));
    spec.datFile = entry.parseString(QStringLiteral("dat_file"));
    return spec;
}

// Opens the .spk member of each angle pair in "spk_dir" through one archive handle of its own, each read
// as it inflates up to the library's member bound (a larger one throws Zan::ConfigurationError). The
// polar series reads one member after the other, never two at once.
class ZipSpkGetter
{
public:
    ZipSpkGetter(const QString &spkDir, const QString &fnam)
        : m_dir(spkDir)
        , m_zip(std::make_shared<QuaZip>(fnam))
        , m_maxBytes(maxDsdMemberBytes())
    {
        // The result is not looked at here: operator() asks isOpen() each time, so with an archive
        // that did not open every angle pair is reported as missing. Copies of the getter share
        // this one handle through the shared pointer.
        m_zip->open(QuaZip::mdUnzip);
    }

    Zan::SpkSource operator()(int vDeg, int hDeg) const
    {
        // Member names use vertical angles from 0 to 359, so a value outside is moved by one full
        // turn. For example, -10 becomes 350 and 370 becomes 10; with a horizontal angle of 30,
        // -10 leads to "V350H030.spk". The horizontal angle is used as given.
        const int v = vDeg < 0 ? vDeg + 360 : (vDeg >= 360 ? vDeg - 360 : vDeg);
        const QString name = QStringLiteral("V%1H%2.spk").arg(v, 3, 10, QLatin1Char('0')).arg(hDeg, 3, 10, QLatin1Char('0'));
        // An empty "spk_dir" places the files at the root of the archive, where a leading slash
        // would make another name.
        const QString member = m_dir.isEmpty() ? name : m_dir + QLatin1Char('/') + name;
        if (m_zip->isOpen()) {
            if (std::optional<DsdMemberStream> data = openDsdMemberStream(m_zip, member, m_maxBytes))
                return {std::move(data->stream), std::uint64_t(data->declaredBytes)};
        }
        qCDebug(lcSpeakers) << "spk @ angles" << vDeg << hDeg << "is missing";
        // A missing member is no exception at this point: the caller gets an empty stream, and
        // what that means is left to the reader.
        return Zan::istreamFromByteArray(QByteArray());
    }

private:
    QString m_dir;
    std::shared_ptr<QuaZip> m_zip;
    qint64 m_maxBytes;
};

// Reads and decodes the measured data; throws the readers' own errors.
MeasurementPtr loadMeasurement(const EntrySpec &spec, const QString &fnam)
{
    if (spec.perAngle) {
        // The getter is made inside the load, so loads running at the same time on different pool
        // threads do not share an archive handle or its read position.
        const Zan::SpkStreamFactory getter = ZipSpkGetter(spec.spkDir, fnam);
        switch (spec.coverage) {
        case Coverage::Axial:
            return std::make_shared<const Zan::RadiatorMeasurement2D>(getter, spec.angleVDeg, spec.stepHDeg, spec.voltage);
        case Coverage::Quarter:
            return std::make_shared<const Zan::RadiatorMeasurementBalloon<0, 90>>(getter, spec.angleVDeg, spec.stepHDeg,
                                                                                 spec.voltage);
        case Coverage::RightHalf:
            return std::make_shared<const Zan::RadiatorMeasurementBalloon<-90, 90>>(getter, spec.angleVDeg,
                                                                                   spec.stepHDeg, spec.voltage);
        case Coverage::Full:
            return std::make_shared<const Zan::RadiatorMeasurementBalloon<0, 360>>(getter, spec.angleVDeg,
                                                                                  spec.stepHDeg, spec.voltage);
        }
    }
    // Read as it inflates: the cube is the one copy of the data held.
    SpeakerLibrary::MemberStream member = SpeakerLibrary::streamFromZip(fnam, spec.datFile);
    // The frequency grid is allocated before the cube is read: the member must hold its values first.
    const qint64 valuesPerFrequency = 2 * qint64(spec.nVAngles) * qint64(spec.nHAngles);
    // Each angle pair takes two values of 4 bytes per frequency. With 10 by 10 angles that is 200
    // values or 800 bytes, so 100 frequencies need a member of at least 80000 bytes. The factors
    // are widened to qint64 before they are multiplied, as the product can exceed an int. A longer
    // member passes.
    if (spec.nFreqs < 0 || qint64(spec.nFreqs) * valuesPerFrequency * 4 > member.declaredBytes)
        throw Zan::ConfigurationError(spec.datFile, QStringLiteral("holds fewer values than n_freqs announces"));
    // The measurement built below takes over the stream; member.stream is empty from here on.
    std::unique_ptr<std::istream> stream = std::move(member.stream);
    const Zan::LogFrequencySet freqs(spec.nFreqs, spec.freqIndexStart, spec.freqsPerOct);
    switch (spec.coverage) {
    case Coverage::Quarter:
        return std::make_shared<const Zan::RadiatorMeasurementDat<0, 90>>(std::move(stream), spec.angleVDeg,
                                                                         spec.stepHDeg, spec.voltage, freqs,
                                                                         spec.delayOffset);
    case Coverage::RightHalf:
        return std::make_shared<const Zan::RadiatorMeasurementDat<-90, 90>>(std::move(stream), spec.angleVDeg,
                                                                           spec.stepHDeg, spec.voltage, freqs,
                                                                           spec.delayOffset);
    default:
        return std::make_shared<const Zan::RadiatorMeasurementDat<0, 360>>(std::move(stream), spec.angleVDeg,
                                                                           spec.stepHDeg, spec.voltage, freqs,
                                                                           spec.delayOffset);
    }
}

// The body of a pool task: only Zan::Exceptions may cross the future.
MeasurementPtr loadOnPool(const EntrySpec &spec, const QString &fnam, const QString &where)
{
    try {
        return loadMeasurement(spec, fnam);
    } catch (const Zan::Exception &) {
        // Passed on unchanged, so the caller sees the reader's own error type and message.
        throw;
    } catch (const std::exception &e) {
        // Qt would deliver a foreign exception as a QUnhandledException without its text, so the
        // text is put into a ConfigurationError that also names the measurement.
        throw Zan::ConfigurationError(where, QString::fromStdString(e.what()));
    }
}

} // namespace

// A request is answered from the cache, by joining a load under way, or by a new load. An unknown
// id and faults of the JSON are thrown from the call itself; faults of the data arrive through the
// future. The tables have no lock: they are touched here and in the completion step, which runs in
// this object's thread, so call this from that thread.
QFuture<MeasurementPtr> SpeakerLibrary::measurement(const DsdKey &dsdId, const MeasurementId &measurementId,
                                                    bool jsonOnly) const
{
    const SpeakerLibraryPrivate::MeasurementKey key(dsdId, measurementId);
    const auto entryIt = d->tables.measurementEntries.constFind(key);
    if (entryIt == d->tables.measurementEntries.constEnd())
        throw Zan::ConfigurationError(QStringLiteral("measurement::%1").arg(measurementId.toString()),
                                      QStringLiteral("Measurement is unknown"));
    // The cache holds weak pointers. A key that is absent and one whose measurement has been
    // released both give null here and lead to a load.
    if (MeasurementPtr alive = d->tables.measurementCache.value(key).lock())
        return AsyncFuture::makeReadyFuture(alive);
    auto deferred = AsyncFuture::makeDeferredFuture<MeasurementPtr>();
    const auto loading = d->tables.loads.constFind(key);
    if (loading != d->tables.loads.constEnd()) {
        // A second request for the same key follows the running load instead of reading the file
        // again.
        deferred->complete(loading.value());
        return deferred->future();
    }

    const Zan::JsonObjWithPath entry = entryIt.value();
    const QString fnam = fnamForDsdId(dsdId);
    // Read before the start is announced, so a fault in this key needs no matching finished
    // signal.
    const QString symmetry = entry.parseString(QStringLiteral("symmetry"));
    // Only the change from idle to busy is announced; a load that starts while others run belongs
    // to the same busy period.
    const bool signalled = !jsonOnly && d->tables.loads.isEmpty();
    if (signalled)
        emit startedLoadingSpeakers();
    EntrySpec spec;
    try {
        // A slot connected to startedLoadingSpeakers may have begun a load of its own, which is
        // why the handler looks at the table again before it reports the end.
        spec = parseEntryKeys(entry, symmetry);
    } catch (...) {
        // A request that announced a load and then failed leaves no load under way either.
        if (signalled && d->tables.loads.isEmpty())
            emit finishedLoadingSpeakers();
        throw;
    }

    QFuture<MeasurementPtr> load;
    // For per-angle entries a JSON-only request ends with the keys: the future is ready at once
    // and holds a null pointer, which callers must expect. A DAT entry is loaded even when
    // jsonOnly is set.
    if (spec.perAngle && jsonOnly) {
        if (spec.coverage == Coverage::Axial)
            qCDebug(lcSpeakers) << "json for 2D measurement" << fnam << "::" << spec.spkDir << "tested successfully";
        load = AsyncFuture::makeReadyFuture(MeasurementPtr());
    } else {
        if (spec.perAngle)
            qCDebug(lcSpeakers) << (spec.coverage == Coverage::Axial ? "building 2D measurement" : "building raw 3D meas")
                                << fnam << "::" << spec.spkDir;
        else
            qCDebug(lcSpeakers) << "building DAT meas" << fnam << "::" << spec.datFile << "," << spec.freqsPerOct
                                << "freqs per octave";
        const QString where = QStringLiteral("measurement::%1").arg(measurementId.toString());
        // The task captures copies and not the library, so it touches no tables and can outlive
        // this object.
        load = QtConcurrent::run(QThreadPool::globalInstance(), [spec, fnam, where] { return loadOnPool(spec, fnam, where); });
        d->tables.loads.insert(key, load);
    }
    deferred->complete(load);

    // The completion step runs on every ending, so a failed load leaves the table and the busy state.
    auto *watcher = new QFutureWatcher<MeasurementPtr>(const_cast<SpeakerLibrary *>(this));
    // With this object as context and as parent of the watcher, the step is dropped when the
    // library is destroyed before the load ends.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key, load] {
        watcher->deleteLater();
        MeasurementPtr result;
        // A load that threw counts as canceled, and result() would throw its exception again
        // inside this slot. The result stays null instead.
        if (!load.isCanceled() && load.resultCount() > 0)
            result = load.result();
        // After a failure this stores an empty weak pointer, so the next request tries again.
        d->tables.measurementCache.insert(key, result);
        const auto it = d->tables.loads.constFind(key);
        // Removes only its own entry. If the table was emptied meanwhile and a new load registered
        // under the same key, that one stays.
        if (it != d->tables.loads.constEnd() && it.value() == load)
            d->tables.loads.remove(key);
        if (d->tables.loads.isEmpty())
            emit finishedLoadingSpeakers();
    });
    // Set after the connection, since a future that is already finished could otherwise signal
    // before anything listens.
    watcher->setFuture(load);
    return deferred->future();
}

bool SpeakerLibrary::isLoadingSpeakers() const
{
    // A load counts until its completion step has run in the library's thread, slightly longer
    // than the pool task itself.
    return !d->tables.loads.isEmpty();
}

// Runs on the calling thread and leaves the cache and the load table alone. An unknown id or a
// fault of the JSON is thrown, while a fault of the data is logged and gives false.
bool SpeakerLibrary::checkMeasurement(const DsdKey &dsdId, const MeasurementId &measurementId) const
{
    const auto entryIt = d->tables.measurementEntries.constFind({dsdId, measurementId});
    if (entryIt == d->tables.measurementEntries.constEnd())
        throw Zan::ConfigurationError(QStringLiteral("measurement::%1").arg(measurementId.toString()),
                                      QStringLiteral("Measurement is unknown"));
    const EntrySpec spec = parseEntryKeys(*entryIt, entryIt->parseString(QStringLiteral("symmetry")));
    // For per-angle entries only the keys are checked; the .spk members are not opened.
    if (spec.perAngle)
        return true;
    try {
        loadMeasurement(spec, fnamForDsdId(dsdId));
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcSpeakers) << "measurement" << measurementId.toString() << "failed:" << e.what();
        return false;
    }
}

std::shared_ptr<const Zan::MeasuredFilter> SpeakerLibrary::spkChannel(const DsdKey &dsdId, const QString &memberName,
                                                                      int channel) const
{
    const SpeakerLibraryPrivate::CurveKey key(dsdId, memberName, channel);
    const auto cached = d->tables.curveCache.find(key);
    if (cached != d->tables.curveCache.end()) {
        if (auto alive = cached->second.lock())
            return alive;
    }
    const QString fnam = fnamForDsdId(dsdId);
    // Read as it inflates, and only when the member holds what its header announces: a 500 MiB member
    // whose header says 0 bins was inflated whole three times over.
    MemberStream member = streamFromZip(fnam, memberName);
    std::optional<Zan::SpkReader> reader;
    try {
        reader.emplace(Zan::SpkSource(std::move(member.stream), std::uint64_t(member.declaredBytes)));
    } catch (const Zan::SpkReadError &e) {
        // Named with the member, as the other faults of the file are.
        throw Zan::SpkReadError("\"" + memberName.toStdString() + "\": " + e.what());
    }
    // Checked once the header is read and before any samples are. With two channels, 0 and 1 pass
    // and 2 throws.
    if (channel < 0 || channel >= int(reader->nChannels()))
        throw Zan::ConfigurationError(QStringLiteral("channel"), QStringLiteral("Channel %1 not available in spk \"%2::%3\"")
                                                                     .arg(channel)
                                                                     .arg(fnam, memberName));
    // The reader hands out channels in order, so the earlier ones are read and dropped. For
    // channel 2 the loop consumes 0 and 1, and the read below returns 2.
    for (int i = 0; i < channel; ++i)
        reader->readNextChannel();
    const Zan::SamplingMetaData grid(reader->meta().sampleRate(), reader->meta().nSamples(), 0.0);
    auto filter = std::make_shared<const Zan::MeasuredFilter>(std::make_pair(reader->readNextChannel(), grid));
    // Replaces an expired entry, if there was one. The entry does not keep the filter alive; a
    // current archive session for this file, if there is one, is given the filter for that.
    d->tables.curveCache[key] = filter;
    if (DsdArchiveSession *session = DsdArchiveSession::current(fnam))
        session->keepAlive(filter);
    return filter;
}

std::shared_ptr<const Zan::MeasuredFilter> SpeakerLibrary::parseCurve(const Zan::JsonObjWithPath &curve,
                                                                      const DsdKey &dsdId) const
{
    const QString file = curve.parseString(QStringLiteral("file"));
    const int channel = curve.parseInt(QStringLiteral("channel"));
    // The channel is not checked here; spkChannel compares it with the number of channels in the
    // member.
    return spkChannel(dsdId, file, channel);
}

} // namespace Qel
