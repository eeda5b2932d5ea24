/*
 * Loads one speaker component from its JSON and answers queries about the result. The constructor
 * works in dependent stages: plain values first, then the DSPs, whose filters and limiters are
 * looked up in the library, then a walk of the element tree that yields the radiator count, and
 * last the DSP and input routes, held against that count. The first fault throws, so a component
 * that loads has its routes within 0 to nRadiators - 1. The query methods compute their answers
 * from the loaded members at each call.
 */
#include "qel/speakers/speakercomponentdescription.h"

#include "qel/speakers/definitionranges.h"
#include "qel/speakers/elementplan_p.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/device/parseuint16.h"

#include <QCoreApplication>

#include <cmath>

namespace Qel {

namespace {

// A JSON number as an int; one with a fraction (or beyond int) counts as 0, as the typed readers do.
int wholeOrZero(double value)
{
    // The range test comes before the cast because converting a double beyond int is undefined.
    // 2.0 gives 2 and 2.5 gives 0; NaN differs from itself and so gives 0 too.
    if (value != std::floor(value) || value < double(std::numeric_limits<int>::min())
        || value > double(std::numeric_limits<int>::max()))
        return 0;
    return int(value);
}

} // namespace

// One entry per channel in channel order, so the same position here and in filterIds() belongs to
// the same output.
QVector<int> SpeakerComponentDescription::Dsp::routing() const
{
    QVector<int> routes;
    for (const DspChannel &c : channels)
        routes.append(c.route);
    return routes;
}

QVector<DsdId::Filter> SpeakerComponentDescription::Dsp::filterIds() const
{
    QVector<DsdId::Filter> ids;
    for (const DspChannel &c : channels)
        ids.append(c.filter);
    return ids;
}

SpeakerComponentDescription::SpeakerComponentDescription(const Zan::JsonObjWithPath &json,
                                                         const DsdId::IdType<DsdId::DsdPhantom> &fileId,
                                                         const DsdId::IdType<DsdId::ComponentPhantom> &componentId,
                                                         const QString &fileName, const SpeakerLibrary *lib)
    : library(lib)
    , geometry(json, fileId, componentId, fileName)
{
    referencePoint = DefinitionRanges::pointAt(json, QStringLiteral("reference_point"));
    filterSettings = json.parseStringList(QStringLiteral("filter_settings"));
    isSub = json.parseBoolean(QStringLiteral("is_sub"));
    componentJson = json;
    // parseDsps() takes the file id from this member, not from an argument, so it must be set
    // first.
    dsdId = fileId;
    dsps = parseDsps(json);
    // Sets nRadiators, the upper bound for both route checks below. Until then it is 0 and every
    // route would be refused.
    scanRadiators();
    checkDspRoutes();
    inputs = parseInputs(json);
}

QVector<SpeakerComponentDescription::Dsp> SpeakerComponentDescription::parseDsps(const Zan::JsonObjWithPath &json) const
{
    QVector<Dsp> result;
    if (!json.object().contains(QStringLiteral("dsps")))
        return result;
    for (const Zan::JsonObjWithPath &d : json.parseArray(QStringLiteral("dsps")).asObjVector()) {
        Dsp dsp;
        dsp.dsdId = dsdId;
        dsp.modelId = Zan::parseUInt16(d, QStringLiteral("model_id"));
        for (const Zan::JsonObjWithPath &c : d.parseArray(QStringLiteral("channels")).asObjVector()) {
            DspChannel channel;
            channel.filter = c.parseString(QStringLiteral("filter"));
            const QString limiterId = c.parseString(QStringLiteral("limiter"));
            // Limiter and filter references resolve within the component's own definition file.
            // The library must be non-null as soon as a channel exists.
            channel.limiter = library->limiter(dsdId, SpeakerLibrary::LimiterId(limiterId));
            if (!channel.limiter)
                throw Zan::ConfigurationError(QStringLiteral("limiter"),
                                              QStringLiteral("Undefined limiter in DSP definition"));
            if (!library->isValidDspFilterId(dsdId, channel.filter))
                throw Zan::ConfigurationError(QStringLiteral("filter"),
                                              QStringLiteral("Undefined filter in DSP definition"));
            channel.route = c.parseInt(QStringLiteral("route"));
            channel.dacOutDbu = DefinitionRanges::within(c, QStringLiteral("dac_out_dbu"), -DefinitionRanges::MaxGainDb, DefinitionRanges::MaxGainDb);
            channel.ampGain = DefinitionRanges::within(c, QStringLiteral("amp_gain"), -DefinitionRanges::MaxGainDb, DefinitionRanges::MaxGainDb);
            dsp.channels.append(channel);
        }
        // An absent key leaves adcInDbu without a value, which stays distinct from a stated 0.
        if (d.object().value(QStringLiteral("adc_in_dbu")).isDouble())
            dsp.adcInDbu = DefinitionRanges::within(d, QStringLiteral("adc_in_dbu"), -DefinitionRanges::MaxGainDb, DefinitionRanges::MaxGainDb);
        else if (d.object().contains(QStringLiteral("adc_in_dbu")))
            d.parseDouble(QStringLiteral("adc_in_dbu")); // a present key of the wrong type is an error
        result.append(dsp);
    }
    return result;
}

QVector<QVector<int>> SpeakerComponentDescription::parseInputs(const Zan::JsonObjWithPath &json) const
{
    QVector<QVector<int>> result;
    if (!json.object().contains(QStringLiteral("inputs")))
        return result;
    // Shared by all inputs: routes [0, 1] followed by [1] fail at the second input, so a radiator
    // belongs to at most one input.
    QSet<int> used;
    for (const Zan::JsonObjWithPath &input : json.parseArray(QStringLiteral("inputs")).asObjVector()) {
        const Zan::JsonArrWithPath routes = input.parseArray(QStringLiteral("route"));
        const QString where = routes.path().toString();
        QVector<int> radiators;
        for (const QJsonValue &v : routes.array()) {
            if (!v.isDouble())
                throw Zan::ConfigurationErrorJP(where, QStringLiteral("Expecting numbers"));
            const int route = wholeOrZero(v.toDouble());
            if (route < 0 || route >= nRadiators)
                throw Zan::ConfigurationErrorJP(where, QStringLiteral("Route out of bounds"));
            if (used.contains(route))
                throw Zan::ConfigurationErrorJP(where, QStringLiteral("Duplicate route"));
            used.insert(route);
            radiators.append(route);
        }
        // An input with an empty route list is kept, so positions in the result match those in the
        // file.
        result.append(radiators);
    }
    return result;
}

void SpeakerComponentDescription::scanRadiators()
{
    // Each pass replaces names and count, so those of the last filter setting remain; the earlier
    // passes still serve to throw on their faults. Without filter settings nothing runs, the count
    // stays 0 and any DSP or input route is refused.
    for (int i = 0; i < filterSettings.size(); ++i) {
        const ComponentPlan plan = planComponent(*this, i, true);
        elementNames = plan.names;
        nRadiators = int(plan.radiators.size());
    }
}

void SpeakerComponentDescription::checkDspRoutes() const
{
    // A DSP output must drive a radiator the component has.
    for (const Dsp &dsp : dsps) {
        for (const DspChannel &c : dsp.channels) {
            if (c.route < 0 || c.route >= nRadiators)
                throw Zan::ConfigurationError(QStringLiteral("route"), QStringLiteral("Route out of bounds"));
        }
    }
}

QString SpeakerComponentDescription::elementName(int index) const
{
    // With two names loaded, index 1 gives the second name, while 2 and -1 fall through to the
    // numbered text.
    if (index >= 0 && index < elementNames.size())
        return elementNames.at(index);
    return QCoreApplication::translate("Qel::SpeakerComponentDescription", "EL %1").arg(index);
}

int SpeakerComponentDescription::nDspChannels() const
{
    int n = 0;
    for (const Dsp &dsp : dsps)
        n += dsp.channels.size();
    return n;
}

QSet<DsdId::Filter> SpeakerComponentDescription::aliasesInUse() const
{
    QSet<DsdId::Filter> aliases;
    for (const Dsp &dsp : dsps) {
        for (const DspChannel &c : dsp.channels) {
            // The set drops repeats: channels with $a, $a and b yield just $a.
            if (c.filter.startsWith(QLatin1Char('$')))
                aliases.insert(c.filter);
        }
    }
    return aliases;
}

} // namespace Qel
