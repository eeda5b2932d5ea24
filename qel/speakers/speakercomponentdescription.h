#pragma once

#include "qel/speakers/speakerlimiter.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "zan/device/jsonobjwithpath.h"

#include <QFuture>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

namespace Zan {
class CompositeRadiator;
}

namespace Qel {

class SpeakerLibrary;

// The checked form of one component of a definition file: reference point, filter settings, the
// DSPs that drive it, its inputs and, kept as JSON, its radiating elements, from which a composite
// radiator is built on demand per filter setting. Loading walks the element tree once per filter
// setting with the reads and checks of a build, naming and counting the radiators.
class SpeakerComponentDescription
{
public:
    using Limiter = SpeakerLimiter;

    struct DspChannel
    {
        int route = 0; // index of the radiator this output drives
        DsdId::Filter filter;
        double dacOutDbu = 0.0;
        double ampGain = 0.0;
        std::shared_ptr<const Limiter> limiter;
    };

    struct Dsp
    {
        quint16 modelId = 0;
        QVector<DspChannel> channels;
        std::optional<double> adcInDbu;
        DsdId::IdType<DsdId::DsdPhantom> dsdId;

        QVector<int> routing() const;
        QVector<DsdId::Filter> filterIds() const;
    };

    SpeakerComponentDescription() = default;
    // Loads and checks the component; throws the first failure (Zan::ConfigurationError and
    // subclasses, Zan::SpkReadError from piston responses).
    SpeakerComponentDescription(const Zan::JsonObjWithPath &json, const DsdId::IdType<DsdId::DsdPhantom> &dsdId,
                                const DsdId::IdType<DsdId::ComponentPhantom> &componentId, const QString &fileName,
                                const SpeakerLibrary *library);

    // The composite of one filter setting. Throws Zan::ConfigurationError synchronously for an index
    // outside the filter settings and for faults of the element tree; the future ends cancelled when
    // measured data fails.
    QFuture<Zan::CompositeRadiator> buildRadiator(int filterSettingIndex) const;

    // The radiator's name; "EL %1" with the index itself for an index without one.
    QString elementName(int index) const;
    int nDspChannels() const;
    // The channel filter references that are aliases ("$...").
    QSet<DsdId::Filter> aliasesInUse() const;

    const SpeakerLibrary *library = nullptr;
    SystemComponentGeometry geometry;
    Zan::Point referencePoint;
    QVector<Dsp> dsps;
    QVector<QVector<int>> inputs;
    QStringList elementNames;
    QStringList filterSettings;
    bool isSub = false;
    int nRadiators = 0;
    Zan::JsonObjWithPath componentJson;
    DsdId::IdType<DsdId::DsdPhantom> dsdId;

private:
    QVector<Dsp> parseDsps(const Zan::JsonObjWithPath &json) const;
    QVector<QVector<int>> parseInputs(const Zan::JsonObjWithPath &json) const;
    // The structural pass: one walk per filter setting; sets elementNames and nRadiators.
    void scanRadiators();
    void checkDspRoutes() const;
};

} // namespace Qel
