#include "qel/speakers/elementplan_p.h"

#include "qel/speakers/definitionranges.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/device/parseuint16.h"

#include <QLocale>

namespace Qel {

namespace {

// More copies than this are a fault of the file, not a loudspeaker.
constexpr int MaxRepeatCount = 1000;
// Repeats multiply through nested composites: the whole tree of one component is bounded as well,
// in elements and in depth, before a hostile file can ask for millions of plans.
constexpr int MaxElementsPerComponent = 10000;
constexpr int MaxNestingDepth = 8;

[[noreturn]] void failTestBuild()
{
    throw Zan::ConfigurationError(QStringLiteral("speaker_component"), QStringLiteral("Test build failed"));
}

class Planner
{
public:
    Planner(const SpeakerComponentDescription &component, int index, bool structural)
        : m_c(component), m_index(index), m_structural(structural)
    {
    }

    QString location() const
    {
        return QStringLiteral("element (of component %1)").arg(m_c.geometry.id.toString());
    }

    // The copies an entry of an "elements" list yields: (offset) per copy.
    std::vector<Zan::Point> copies(const Zan::JsonObjWithPath &entry) const
    {
        const auto repeat = entry.parseObjPhps(QStringLiteral("repeat"));
        if (!repeat)
            return {Zan::Point()};
        const int count = repeat->parseInt(QStringLiteral("count"));
        if (count > MaxRepeatCount)
            throw Zan::ConfigurationErrorJP(repeat->path().cd(QStringLiteral("count")).toString(),
                                            QStringLiteral("Value %1 outside allowed range.").arg(count));
        const Zan::Point shift =
            DefinitionRanges::withinBounds(*repeat, QStringLiteral("shift"), repeat->parsePoint(QStringLiteral("shift")));
        std::vector<Zan::Point> offsets;
        for (int k = 0; k < count; ++k)
            offsets.push_back(Zan::Point{k * shift.x, k * shift.y, k * shift.z});
        return offsets;
    }

    // depth: 1 for the component's own elements, one more for each enclosing composite element.
    ElementPlan element(const Zan::JsonObjWithPath &json, const Zan::Point &offset, int depth = 1) const
    {
        if (++m_nElements > MaxElementsPerComponent)
            throw Zan::ConfigurationError(location(), QStringLiteral("more than %1 radiators").arg(MaxElementsPerComponent));
        if (depth > MaxNestingDepth)
            throw Zan::ConfigurationError(location(),
                                          QStringLiteral("elements nested more than %1 deep").arg(MaxNestingDepth));
        ElementPlan plan;
        const QString type = json.parseString(QStringLiteral("type"));
        if (type == QLatin1String("piston")) {
            plan.kind = ElementPlan::Piston;
            const QString member = json.parseString(QStringLiteral("freq_resp_spk"));
            plan.radius = DefinitionRanges::positiveUpTo(json, QStringLiteral("radius"), DefinitionRanges::MaxPistonRadiusM);
            plan.response = m_c.library->spkChannel(m_c.dsdId, member, 0);
        } else if (type == QLatin1String("measured")) {
            plan.kind = ElementPlan::Measured;
            plan.measurementId = json.parseString(QStringLiteral("measurement"));
            const SpeakerLibrary::MeasurementId id(plan.measurementId);
            if (m_structural) {
                if (!m_c.library->checkMeasurement(m_c.dsdId, id))
                    failTestBuild();
            } else {
                plan.measurement = m_c.library->measurement(m_c.dsdId, id, false);
            }
        } else if (type == QLatin1String("composite")) {
            plan.kind = ElementPlan::Composite;
            for (const Zan::JsonObjWithPath &entry : json.parseArray(QStringLiteral("elements")).asObjVector()) {
                for (const Zan::Point &k : copies(entry))
                    plan.children.push_back(element(entry, k, depth + 1));
            }
            if (plan.children.empty() && m_structural)
                failTestBuild();
        } else {
            throw Zan::ConfigurationError(location(), QStringLiteral("Unknown type"));
        }

        plan.position = DefinitionRanges::withinBounds(json, QStringLiteral("position"),
                                                       json.tryParsePoint(QStringLiteral("position"), Zan::Point()))
                        + offset;
        const Zan::Point direction = DefinitionRanges::withinBounds(
            json, QStringLiteral("direction"), json.tryParsePoint(QStringLiteral("direction"), Zan::Point()));
        plan.directionDeg = {{direction.x, direction.y, direction.z}};
        plan.maxPowerAes = json.parseDouble(QStringLiteral("max_power_aes"));
        plan.impedance = json.parseDouble(QStringLiteral("impedance"));
        // The radiator's voltage limit is their product; it must be a real limit, of real factors.
        if (!(plan.maxPowerAes * plan.impedance > 0.0))
            throw Zan::ConfigurationError(location(),
                                          QStringLiteral("max_power_aes times impedance must be greater than 0"));
        DefinitionRanges::positiveUpTo(json, QStringLiteral("max_power_aes"), DefinitionRanges::MaxPowerW);
        DefinitionRanges::positiveUpTo(json, QStringLiteral("impedance"), DefinitionRanges::MaxImpedanceOhm);
        const QStringList filters = json.parseStringList(QStringLiteral("filter"));
        if (filters.size() != m_c.filterSettings.size())
            throw Zan::ConfigurationError(location(), QStringLiteral("%1 filters, but %2 filter_settings")
                                                          .arg(filters.size())
                                                          .arg(m_c.filterSettings.size()));
        const QString filterId = filters.at(m_index);
        if (filterId != QLatin1String("bypass")) {
            plan.filter = m_c.library->filter(m_c.dsdId, filterId);
            if (!plan.filter)
                throw Zan::ConfigurationError(location(), QStringLiteral("filter %1 is not defined").arg(filterId));
        }
        return plan;
    }

    ComponentPlan component() const
    {
        if (m_index < 0 || m_index >= m_c.filterSettings.size())
            throw Zan::ConfigurationError(location(), QStringLiteral("Filter setting %1 outside the %2 filter_settings")
                                                          .arg(m_index)
                                                          .arg(m_c.filterSettings.size()));
        ComponentPlan plan;
        const Zan::JsonObjWithPath &json = m_c.componentJson;
        const QString type = json.parseString(QStringLiteral("type"));
        if (type == QLatin1String("single_radiator")) {
            const Zan::JsonObjWithPath element = json.parseObject(QStringLiteral("element"));
            plan.names.append(element.tryParseString(QStringLiteral("name"), QStringLiteral("Speaker")));
            plan.radiators.push_back(this->element(element, Zan::Point()));
        } else if (type == QLatin1String("composite_radiator")) {
            const QVector<Zan::JsonObjWithPath> entries = json.parseArray(QStringLiteral("elements")).asObjVector();
            for (int n = 0; n < entries.size(); ++n) {
                const Zan::JsonObjWithPath &entry = entries.at(n);
                const QString name = entry.tryParseString(QStringLiteral("name"), QStringLiteral("%1EL").arg(n + 1));
                if (!entry.parseObjPhps(QStringLiteral("repeat"))) {
                    plan.radiators.push_back(element(entry, Zan::Point()));
                    plan.names.append(name);
                    continue;
                }
                const std::vector<Zan::Point> offsets = copies(entry);
                for (std::size_t k = 0; k < offsets.size(); ++k) {
                    plan.radiators.push_back(element(entry, offsets[k]));
                    plan.names.append(name + QLocale().toString(int(k + 1)));
                }
            }
        } else {
            throw Zan::ConfigurationError(QStringLiteral("type (of component %1)").arg(m_c.geometry.id.toString()),
                                          QStringLiteral("type \"%1\" not supported.").arg(type));
        }
        if (plan.radiators.empty() && m_structural)
            failTestBuild();
        return plan;
    }

private:
    const SpeakerComponentDescription &m_c;
    int m_index;
    bool m_structural;
    mutable int m_nElements = 0;
};

} // namespace

ComponentPlan planComponent(const SpeakerComponentDescription &component, int filterSettingIndex, bool structural)
{
    return Planner(component, filterSettingIndex, structural).component();
}

} // namespace Qel
