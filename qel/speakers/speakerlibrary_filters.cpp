// The "filters", "limiters" and "filtersets" sections: simulation filters, DSP filter stacks,
// limiters and filtersets of a definition file, and their lookups.

#include "qel/speakers/speakerlibrary.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/speakers/definitionranges.h"
#include "qel/speakers/speakerlibrary_p.h"
#include "zan/common/exception.h"
#include "zan/device/globalid.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/biquadparam.h"
#include "zan/filters/filterdesignerror.h"
#include "zan/filters/iirfilter.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <cmath>

namespace Qel {

namespace {

// Ends the messages of parseBiquadParam and parseBandEqs, so that both name the same allowed
// values.
const QString BiquadTypes = QStringLiteral("are 0..10:\nLP6, LP12, HP6, HP12, Peak,LS6, LS12, HS6, HS12, AP6, AP12");
const QString IirTypeMessage = QStringLiteral("Allowed values for x_filter.type are 0 (LP) or 1 (HP).");

// Type values are taken as unsigned: negatives fail with the large ones.
bool isEqType(int type)
{
    // As unsigned, -1 becomes 4294967295 with a 32-bit int and fails the same single comparison
    // that stops values past the last type.
    return unsigned(type) <= unsigned(Zan::EqAllpass12);
}

Zan::Characteristic parseCharacteristic(const Zan::JsonObjWithPath &json, const QString &key)
{
    // The position in this list is cast to the enum, so the order must follow Zan::Characteristic:
    // "bessel" is found at 1 and becomes the enumerator with value 1. The comparison is
    // case-sensitive.
    static const QStringList names{QStringLiteral("critical"), QStringLiteral("bessel"),
                                   QStringLiteral("butterworth"), QStringLiteral("linkwitz-riley")};
    const QString name = json.parseString(key);
    const int index = names.indexOf(name);
    if (index < 0)
        throw Zan::ConfigurationErrorJP(json.path().toString(), QStringLiteral("Unknown filter type \"%1\"").arg(name));
    return Zan::Characteristic(index);
}

Zan::BiquadParam parseBiquadParam(const Zan::JsonObjWithPath &json)
{
    const int type = json.parseInt(QStringLiteral("type"));
    Zan::BiquadParam p;
    p.freq = DefinitionRanges::positiveUpTo(json, QStringLiteral("freq"), DefinitionRanges::MaxFilterFrequencyHz);
    p.gain = DefinitionRanges::within(json, QStringLiteral("gain"), -DefinitionRanges::MaxGainDb, DefinitionRanges::MaxGainDb);
    p.q = DefinitionRanges::positiveUpTo(json, QStringLiteral("q"), DefinitionRanges::MaxQ);
    // Checked only after freq, gain and q have been read, so a fault in one of those is reported
    // ahead of a bad type. The cast below relies on this check.
    if (!isEqType(type))
        throw Zan::ConfigurationErrorJP(json.path().cd(QStringLiteral("type")).toString(),
                                        QStringLiteral("Allowed values for x_filter.type (biquad) ") + BiquadTypes);
    p.type = Zan::Eqtype(type);
    return p;
}

struct IirParams
{
    double freq;
    Zan::Filtertype type;
    Zan::Characteristic characteristic;
    int order;
};

// All four keys before the type check; typeLocation is where a bad type is reported.
IirParams parseIir(const Zan::JsonObjWithPath &json, const QString &typeLocation, bool locationIsPath)
{
    const int type = json.parseInt(QStringLiteral("type"));
    const double freq = DefinitionRanges::positiveUpTo(json, QStringLiteral("freq"), DefinitionRanges::MaxFilterFrequencyHz);
    const Zan::Characteristic characteristic = parseCharacteristic(json, QStringLiteral("char"));
    // Not checked for range here; makeIir turns an order the filter design refuses into an error
    // of the file.
    const int order = json.parseInt(QStringLiteral("order"));
    if (type != Zan::FilterLowPass && type != Zan::FilterHighPass) {
        // The caller decides how the place is given: addFilterToStack passes a full JSON path and
        // gets a ConfigurationErrorJP, while buildFilter passes the bare key "type" and gets a
        // plain ConfigurationError.
        if (locationIsPath)
            throw Zan::ConfigurationErrorJP(typeLocation, IirTypeMessage);
        throw Zan::ConfigurationError(typeLocation, IirTypeMessage);
    }
    return {freq, Zan::Filtertype(type), characteristic, order};
}

// Gain stays in decibels because the two users need it differently: the DSP stack takes decibels,
// the simulation filter a linear factor. The delay is already in seconds.
struct GainDelay
{
    double gainDb;
    double delayS;
    bool inverted;
};

GainDelay parseGainDelay(const Zan::JsonObjWithPath &json)
{
    const double gainDb = DefinitionRanges::within(json, QStringLiteral("gain_db"), -DefinitionRanges::MaxGainDb, DefinitionRanges::MaxGainDb);
    const double delayMs = DefinitionRanges::within(json, QStringLiteral("delay_ms"), 0.0, DefinitionRanges::MaxDelayMs);
    const bool inverted = json.tryParseBoolean(QStringLiteral("phase_invert"), false);
    // The file gives milliseconds: a delay_ms of 5 becomes 0.005 s.
    return {gainDb, delayMs / 1000.0, inverted};
}

// The designs the filter classes refuse (a Bessel order above 10, an odd Linkwitz-Riley order) are
// faults of the file.
std::shared_ptr<Zan::IirFilter> makeIir(const IirParams &p, const Zan::JsonObjWithPath &json)
{
    // Only design errors are translated, and they are placed at "order" whichever parameter the
    // design objected to; other exceptions pass through unchanged.
    try {
        return std::make_shared<Zan::IirFilter>(p.freq, p.type, p.characteristic, p.order, Zan::StandardGrid);
    } catch (const Zan::FilterDesignError &e) {
        throw Zan::ConfigurationErrorJP(json.path().cd(QStringLiteral("order")).toString(), e.message());
    }
}

// Puts one element into a DSP stack. It accepts fewer strategies than buildFilter: "serial" and
// "measured" end in the error below, so a DSP filter can hold neither a nested chain nor a
// measured curve.
void addFilterToStack(ChannelFilterStack &stack, const Zan::JsonObjWithPath &json)
{
    const QString strategy = json.parseString(QStringLiteral("strategy"));
    if (strategy == QLatin1String("gain_delay")) {
        // The decibel value is handed on as it is, unlike in buildFilter, which converts it to a
        // linear factor.
        const GainDelay g = parseGainDelay(json);
        stack.setGainInternal(g.gainDb);
        stack.setDelay(g.delayS);
        stack.setInverted(g.inverted);
    } else if (strategy == QLatin1String("iir")) {
        const IirParams p = parseIir(json, json.path().cd(QStringLiteral("type")).toString(), true);
        stack.addIirFilter(makeIir(p, json));
    } else if (strategy == QLatin1String("eq")) {
        stack.addEq(std::make_shared<Zan::BiquadFilter>(parseBiquadParam(json), Zan::StandardGrid));
    } else {
        throw Zan::ConfigurationError(
            QStringLiteral("strategy"),
            QStringLiteral("Allowed values for class dsp filter.strategy are \"iir\", \"gain_delay\", and \"eq\"."));
    }
}

// A band describes its equalizers either as an "eqs" array or as one set of eq_ keys; both give
// the same list. An empty list is a valid result and means a band without equalizers.
QVector<std::shared_ptr<Zan::BiquadFilter>> parseBandEqs(const Zan::JsonObjWithPath &band)
{
    QVector<std::shared_ptr<Zan::BiquadFilter>> eqs;
    const QJsonObject &object = band.object();
    if (object.contains(QStringLiteral("eqs"))) {
        for (const Zan::JsonObjWithPath &eq : band.parseArray(QStringLiteral("eqs")).asObjVector())
            eqs.append(std::make_shared<Zan::BiquadFilter>(parseBiquadParam(eq), Zan::StandardGrid));
        // Mere presence of an old key is enough, even eq_active set to false. The check follows
        // the array, so a fault inside "eqs" is reported first.
        if (object.contains(QStringLiteral("eq_active")) || object.contains(QStringLiteral("eq_type")))
            throw Zan::ConfigurationError(QStringLiteral("eqs"),
                                          QStringLiteral("\"eqs\" can't be used together with deprecated \"eq_type\", "
                                                         "\"eq_active\""));
        return eqs;
    }
    // A missing eq_active counts as true, so a band with neither form goes on to read eq_type.
    // When it is false, the remaining eq_ keys are not looked at.
    if (!band.tryParseBoolean(QStringLiteral("eq_active"), true))
        return eqs;
    const int type = band.parseInt(QStringLiteral("eq_type"));
    // Checked before the other values are read, the reverse of parseBiquadParam, so here a bad
    // type is reported ahead of a bad frequency.
    if (!isEqType(type))
        throw Zan::ConfigurationError(QStringLiteral("eq_type"),
                                      QStringLiteral("Allowed values for x_filter.type (limiter.band) ") + BiquadTypes);
    const double freq = DefinitionRanges::positiveUpTo(band, QStringLiteral("eq_freq"), DefinitionRanges::MaxFilterFrequencyHz);
    const double q = DefinitionRanges::positiveUpTo(band, QStringLiteral("eq_q"), DefinitionRanges::MaxQ);
    const double gain = DefinitionRanges::within(band, QStringLiteral("eq_gain"), -DefinitionRanges::MaxGainDb, DefinitionRanges::MaxGainDb);
    // This constructor takes q before gain.
    eqs.append(std::make_shared<Zan::BiquadFilter>(freq, Zan::Eqtype(type), q, gain, Zan::StandardGrid));
    return eqs;
}

} // namespace

// Recursive for "serial"; reads "strategy" first and the kind's keys after it.
static std::shared_ptr<const Zan::Filter> buildFilter(const SpeakerLibrary &library,
                                                      const SpeakerLibrary::DsdKey &dsdId,
                                                      const Zan::JsonObjWithPath &json)
{
    const QString strategy = json.parseString(QStringLiteral("strategy"));
    // The curve reference is resolved against dsdId, since the measured curve is a member of that
    // definition file.
    if (strategy == QLatin1String("measured"))
        return library.parseCurve(json.parseObject(QStringLiteral("spk")), dsdId);
    // Each element is built by this same function, so a serial may contain further serials and
    // measured curves. An empty array gives a serial filter with nothing added.
    if (strategy == QLatin1String("serial")) {
        auto serial = std::make_shared<Zan::SerialFilter>(Zan::StandardGrid);
        for (const Zan::JsonObjWithPath &element : json.parseArray(QStringLiteral("filters")).asObjVector())
            serial->addFilter(buildFilter(library, dsdId, element));
        return serial;
    }
    if (strategy == QLatin1String("gain_delay")) {
        // The linear factor follows from the decibels: 20 dB gives e^2.3026 = 10, 0 dB gives 1 and
        // -20 dB gives 0.1.
        const GainDelay g = parseGainDelay(json);
        // 10^(dB / 20) as e^(dB * ln(10) / 20).
        const double gain = std::exp(g.gainDb * 0.1151292546497023);
        // Polarity inversion is expressed as a phase of pi, which amounts to multiplying by -1.
        return std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, g.delayS, gain, g.inverted ? M_PI : 0.0);
    }
    if (strategy == QLatin1String("iir")) {
        // Reports a bad type at the bare key, not at a full path; a refused order still carries
        // its path through makeIir.
        const IirParams p = parseIir(json, QStringLiteral("type"), false);
        return makeIir(p, json);
    }
    if (strategy == QLatin1String("eq"))
        return std::make_shared<Zan::BiquadFilter>(parseBiquadParam(json), Zan::StandardGrid);
    throw Zan::ConfigurationError(QStringLiteral("strategy"),
                                  QStringLiteral("Allowed values for x_filter.strategy are \"iir\", \"gain_delay\", "
                                                 "\"serial\", \"measured\" and \"eq\"."));
}

void SpeakerLibrary::addFiltersFromJson(const Zan::JsonArrWithPath &filters, const DsdKey &dsdId)
{
    for (const Zan::JsonObjWithPath &element : filters.asObjVector()) {
        const DsdId::Filter id = element.parseString(QStringLiteral("filter_id"));
        // Goes into the simulation table whatever its class, so a "dsp" filter has to satisfy
        // buildFilter as well and can be found through both filter() and dspFilter(). With a
        // duplicate filter_id the last one wins.
        d->tables.filters.insert({dsdId, id}, buildFilter(*this, dsdId, element));
        // A missing class means "simulation", and such a filter gets no DSP stack.
        if (element.tryParseString(QStringLiteral("class"), QStringLiteral("simulation")) != QLatin1String("dsp"))
            continue;
        const QString strategy = element.parseString(QStringLiteral("strategy"));
        auto stack = std::make_shared<ChannelFilterStack>(Zan::StandardGrid);
        // A serial is flattened by one level into a single stack. Elements that are themselves
        // "serial" are refused by addFilterToStack, although buildFilter has accepted them just
        // above.
        if (strategy != QLatin1String("serial")) {
            addFilterToStack(*stack, element);
        } else {
            for (const Zan::JsonObjWithPath &inner : element.parseArray(QStringLiteral("filters")).asObjVector())
                addFilterToStack(*stack, inner);
        }
        // Stored once the stack is complete; if an element is refused, the simulation filter of
        // this id is already in its table but no stack is.
        d->tables.dspFilters.insert({dsdId, id}, stack);
    }
}

void SpeakerLibrary::addLimitersFromJson(const Zan::JsonArrWithPath &limiters, const DsdKey &dsdId)
{
    for (const Zan::JsonObjWithPath &element : limiters.asObjVector()) {
        const LimiterId id(element.parseString(QStringLiteral("limiter_id")));
        auto limiter = std::make_shared<SpeakerLimiter>();
        limiter->ampMaxPower = DefinitionRanges::positiveUpTo(element, QStringLiteral("amp_max_power"), DefinitionRanges::MaxPowerW);
        limiter->speakerImpedance =
            DefinitionRanges::positiveUpTo(element, QStringLiteral("speaker_impedance"), DefinitionRanges::MaxImpedanceOhm);
        // "bands" is read unconditionally, whereas "rms_bands" is looked at only if present. Both
        // use parseBandEqs, so the old and new ways of giving equalizers work in either.
        for (const Zan::JsonObjWithPath &b : element.parseArray(QStringLiteral("bands")).asObjVector()) {
            SpeakerLimiter::Band band;
            band.eqs = parseBandEqs(b);
            band.powerThreshold = DefinitionRanges::positiveUpTo(b, QStringLiteral("power_threshold"), DefinitionRanges::MaxPowerW);
            limiter->bands.append(band);
        }
        if (element.object().contains(QStringLiteral("rms_bands"))) {
            for (const Zan::JsonObjWithPath &b : element.parseArray(QStringLiteral("rms_bands")).asObjVector()) {
                SpeakerLimiter::RmsBand band;
                band.eqs = parseBandEqs(b);
                band.powerThreshold =
                    DefinitionRanges::positiveUpTo(b, QStringLiteral("power_threshold"), DefinitionRanges::MaxPowerW);
                // Time constant and release rate are both held between 0 and the same upper limit,
                // MaxLimiterTime.
                band.timeConstant = DefinitionRanges::within(b, QStringLiteral("timeconstant"), 0.0, DefinitionRanges::MaxLimiterTime);
                band.releaseRate = DefinitionRanges::within(b, QStringLiteral("release_rate"), 0.0, DefinitionRanges::MaxLimiterTime);
                limiter->rmsBands.append(band);
            }
        }
        // Inserted only after every band has been read, so a fault in one band leaves no
        // half-filled limiter. The key includes the file's id, since limiter ids are local to a
        // file.
        d->tables.limiters.insert({dsdId, id}, limiter);
    }
}

void SpeakerLibrary::addFiltersetsFromJson(const Zan::JsonArrWithPath &filtersets, const DsdKey &dsdId)
{
    for (const Zan::JsonObjWithPath &element : filtersets.asObjVector()) {
        // Uses CheckRules whatever dont_check_ids says, and not the origin check applied to
        // components, frames and systems: a filterset can be extended by more than one file.
        const FiltersetId id =
            DsdId::parseGlobalId<DsdId::FiltersetPhantom>(element, QStringLiteral("filterset_id"), dsdId, DsdId::CheckRules);
        const auto it = d->tables.filtersets.find(id);
        // A known filterset is extended, not replaced as a component would be. The object keeps
        // the dsdId of the file that created it, and the order of reading decides which file that
        // is.
        if (it != d->tables.filtersets.end())
            it->addFiltersFromJson(element);
        else
            d->tables.filtersets.insert(id, FiltersetDescription(element, dsdId));
    }
}

std::shared_ptr<const Zan::Filter> SpeakerLibrary::filter(const DsdKey &dsdId, const DsdId::Filter &filter) const
{
    // Neither "bypass" nor a "$" alias has a meaning here; the id is looked up as written, and an
    // unknown one gives a null pointer.
    return d->tables.filters.value({dsdId, filter});
}

std::shared_ptr<const ChannelFilterStack> SpeakerLibrary::dspFilter(const DsdKey &dsdId, const DsdId::Filter &filter,
                                                                    const FiltersetId &filtersetId) const
{
    QString filterId = filter;
    // The "$" marks an alias: "$low" looks up "low" in the filterset's map. filtersetId matters
    // only here, so callers with a plain id may pass any value.
    if (filter.startsWith(QLatin1Char('$'))) {
        const auto set = d->tables.filtersets.constFind(filtersetId);
        if (set == d->tables.filtersets.constEnd())
            return nullptr;
        const auto alias = set->filterMap.constFind(filter.mid(1));
        // A missing alias resolves to nothing, not to a filter that happens to have an empty id.
        if (alias == set->filterMap.constEnd())
            return nullptr;
        // Resolved once only: a result that itself starts with "$" is looked up as a literal id.
        filterId = alias.value();
    }
    // Tested after the alias is resolved, so an alias pointing to "bypass" works too. Each call
    // makes a new stack, and a filter stored under the id "bypass" is never reached.
    if (filterId == QLatin1String("bypass"))
        return std::make_shared<ChannelFilterStack>(Zan::StandardGrid);
    return d->tables.dspFilters.value({dsdId, filterId});
}

bool SpeakerLibrary::isValidDspFilterId(const DsdKey &dsdId, const DsdId::Filter &filter) const
{
    // No filterset is given, so an alias cannot be resolved and is accepted unseen. True therefore
    // does not promise that dspFilter returns a stack for it.
    if (filter == QLatin1String("bypass") || filter.startsWith(QLatin1Char('$')))
        return true;
    return d->tables.dspFilters.contains({dsdId, filter});
}

std::shared_ptr<const SpeakerLimiter> SpeakerLibrary::limiter(const DsdKey &dsdId, const LimiterId &limiterId) const
{
    // Null when the file or the limiter id is unknown, so callers must test the pointer.
    return d->tables.limiters.value({dsdId, limiterId});
}

} // namespace Qel
