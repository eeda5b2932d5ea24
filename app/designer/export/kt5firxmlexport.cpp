/*
 * Turns a preset into the controller's XML in three steps: read the channel map, build the whole
 * document in memory, write it to the file. Each mapped output is read and checked once, then one
 * headroom taken from the output with the largest tap is applied to all channels. Problems are
 * raised as exceptions, and those about the preset come before the file is touched.
 */
#include "app/designer/export/kt5firxmlexport.h"

#include "app/logging.h"

#include "qel/preset/fileencryptionpw.h"
#include "qel/signalflow/curveid.h"
#include "qel/signalflow/signalflowsim.h"
#include "zan/common/aescrypt.h"
#include "zan/common/exception.h"
#include "zan/common/savefile.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeaddresses.h"

#include <QDomDocument>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Channels = 4;
// What the controller takes off the passband gain; written unchanged.
constexpr float ControllerGainOffsetDb = 32.0f;
// -ln(10)/20: 10^(-g/20) as exp(g * factor).
constexpr float DbToFactor = -0.115129255f;

// Outputs count from 0 in the code and from 1 in messages: output 0 is "Out 1".
QString outputName(int output)
{
    return Kt5FirXmlExport::tr("Out %1").arg(output + 1);
}

// Never returns null, so calls can be nested and data() read directly. A null item is treated like
// one that lacks the child.
const Zan::TreeItem *childOf(const Zan::TreeItem *item, const QString &tag, int output)
{
    const Zan::TreeItem *child = item ? item->childOrNull(tag, 0) : nullptr;
    if (!child)
        throw Zan::TreeExportFailure(
            QStringLiteral("%1 has no \"%2\"; it is no KT5 controller output.").arg(outputName(output), tag));
    return child;
}

// What one mapped output contributes.
struct OutputData
{
    FloatVector taps; // as stored: last tap first
    float gainDb = 0; // the FIR's passband gain
    // Largest absolute tap as stored, before any scaling.
    float peakTap = 0;
    // Points into the preset and is not owned; the preset must outlive this struct.
    const Zan::TreeItem *item = nullptr;
};

OutputData readOutput(const Zan::DPreset *preset, const Kt5FirXmlExport::FirSource &firOf, int output)
{
    OutputData data;
    data.item = preset->itemForAddressOrNull(Zan::outputItemAddress(output));
    if (!data.item)
        throw Zan::TreeExportFailure(QStringLiteral("The preset has no %1.").arg(outputName(output)));
    data.taps = Zan::variantToFloatVector(childOf(data.item, Zan::FirTag, output)->data());
    for (const float tap : qAsConst(data.taps))
        data.peakTap = std::max(data.peakTap, std::abs(tap));
    const auto fir = firOf(output);
    // A missing FIR counts as gain 0, which the test below refuses. Written as !(x > 0), that test
    // refuses NaN as well.
    const float passband = fir ? fir->passbandGain() : 0.0f;
    // Without a computed FIR, or with an all-zero one, the normalisation would divide by zero.
    if (!(passband > 0.0f) || !(data.peakTap > 0.0f) || !std::isfinite(passband))
        throw Zan::TreeExportFailure(
            QStringLiteral("%1 has no computed FIR filter; let the filters finish or design one.").arg(outputName(output)));
    // Linear gain to decibels: a passband gain of 2 becomes about 6.02 dB.
    data.gainDb = 20.0f * std::log10(passband);
    return data;
}

void addValue(QDomDocument &doc, QDomElement &parent, const QString &tag, const QString &text,
              const QString &unit = QString())
{
    QDomElement element = doc.createElement(tag);
    if (!unit.isEmpty())
        element.setAttribute(QStringLiteral("unit"), unit);
    element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
}

QString text(const Zan::TreeItem *item, const QString &tag, int output)
{
    return childOf(item, tag, output)->data().toString();
}

QString limiterText(const Zan::TreeItem *item, const QString &limiter, const QString &tag, int output)
{
    return text(childOf(item, limiter, output), tag, output);
}

} // namespace

// Entries are returned as stored: a negative one means an unmapped channel, and whether the output
// exists is found out later, in readOutput().
QList<int> Kt5FirXmlExport::channelMap(const Zan::DPreset *preset)
{
    QList<int> mapping;
    for (int i = 0; i < Channels; ++i) {
        const Zan::TreeItem *entry = preset->itemForAddressOrNull(Zan::TIAddr{Zan::DeviceTag, Zan::OutputMapTag, i});
        if (!entry)
            throw Zan::TreeExportFailure(
                QStringLiteral("The preset has no channel map entry %1; it is no KT5 controller preset.").arg(i + 1));
        mapping.append(entry->data().toInt());
    }
    return mapping;
}

QByteArray Kt5FirXmlExport::presetToKt5Xml(const Zan::DPreset *preset, const Qel::SignalFlowSim *sim,
                                           const QList<int> &mapping) const
{
    // Wraps the simulation as a FIR source for the other overload. A null simulation yields no
    // FIR, so any mapped output is then refused, while a map without outputs still gives a
    // document.
    return presetToKt5Xml(
        preset,
        [sim](int output) {
            return sim ? sim->getFirFilter(Qel::FullCurveId(Qel::Fir, Qel::OutputSide, output))
                       : std::shared_ptr<const Zan::FirFilter>();
        },
        mapping);
}

QByteArray Kt5FirXmlExport::presetToKt5Xml(const Zan::DPreset *preset, const FirSource &firOf,
                                           const QList<int> &mapping) const
{
    QMap<int, OutputData> outputs; // ascending output index: the lowest wins a tie of peaks
    for (const int output : mapping) {
        // An output that feeds several channels is read once: the map (0, 0, -1, 2) gives entries
        // for outputs 0 and 2.
        if (output >= 0 && !outputs.contains(output))
            outputs.insert(output, readOutput(preset, firOf, output));
    }
    float headroomDb = 0;
    if (!outputs.isEmpty()) {
        auto loudest = outputs.cbegin();
        for (auto it = outputs.cbegin(); it != outputs.cend(); ++it) {
            if (it->peakTap > loudest->peakTap)
                loudest = it;
        }
        // The dB by which the largest tap would still exceed 1 after division by its own FIR's
        // passband gain. With a peak of 4 (12.04 dB) and a gain of 2 (6.02 dB) this is 6.02 dB. A
        // negative result is raised to 0, so quiet filters are not amplified to fill the range.
        headroomDb = std::max(0.0f, 20.0f * std::log10(loudest->peakTap) - loudest->gainDb);
    }

    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("kt5-firdata"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    doc.appendChild(root);
    addValue(doc, root, QStringLiteral("name"), preset->readValue(Zan::deviceNameAddress()).toString());
    addValue(doc, root, QStringLiteral("samplingrate"),
             preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::SampleRateTag}).toString());
    // Unmapped channels get no element and the others keep their zero-based number: the map (0, 0,
    // -1, 2) writes channels 0, 1 and 3.
    for (int channel = 0; channel < mapping.size(); ++channel) {
        const int o = mapping.at(channel);
        if (o < 0)
            continue;
        // The first loop has inserted an entry for every output that is not negative, so this
        // lookup never creates an empty one.
        const OutputData &data = outputs[o];
        // What is taken out of the taps here is put back through the passband gain below, so the
        // two must use the same value. In the example above it is 6.02 + 6.02 = 12.04 dB.
        const float normalisedDb = data.gainDb + headroomDb;
        const float extGainDb = childOf(data.item, Zan::ExtGainTag, o)->data().toFloat();
        QDomElement element = doc.createElement(QStringLiteral("channel-data"));
        element.setAttribute(QStringLiteral("number"), QString::number(channel));
        // With 12.04 dB from above and an external gain of 26 dB, the value written is 12.04 + 26
        // - 32 = 6.04 dB.
        addValue(doc, element, QStringLiteral("passband-gain"),
                 QString::number(normalisedDb + extGainDb - ControllerGainOffsetDb, 'g', 6), QStringLiteral("dB"));
        addValue(doc, element, QStringLiteral("downsampling"), QStringLiteral("1"));
        addValue(doc, element, QStringLiteral("pre-delay"), text(data.item, Zan::DelayTag, o));
        QDomElement limiter = doc.createElement(QStringLiteral("limiter"));
        limiter.setAttribute(QStringLiteral("reference"), QStringLiteral("amp-output"));
        addValue(doc, limiter, QStringLiteral("amp-gain"), text(data.item, Zan::ExtGainTag, o), QStringLiteral("dB"));
        addValue(doc, limiter, QStringLiteral("amp-rms-power"), text(data.item, Zan::MaxWTag, o), QStringLiteral("W"));
        addValue(doc, limiter, QStringLiteral("speaker-rms-power"),
                 limiterText(data.item, Zan::RmsLimiterTag, Zan::PowerThresholdTag, o), QStringLiteral("W"));
        addValue(doc, limiter, QStringLiteral("speaker-rms-time"),
                 limiterText(data.item, Zan::RmsLimiterTag, Zan::TimeConstantTag, o), QStringLiteral("s"));
        addValue(doc, limiter, QStringLiteral("speaker-peak-power"),
                 limiterText(data.item, Zan::PeakLimiterTag, Zan::PowerThresholdTag, o), QStringLiteral("W"));
        addValue(doc, limiter, QStringLiteral("impedance"), text(data.item, Zan::ImpedanceTag, o));
        element.appendChild(limiter);
        // The factor is negative, so this attenuates: 12.04 dB gives about 0.25, which brings the
        // peak tap of 4 down to 1.
        const float scale = std::exp(normalisedDb * DbToFactor);
        QString coeffs;
        // Walks backwards because the taps are stored last first; the file thus starts with the
        // first tap. Each value has up to six significant digits and its own line, the last one
        // included.
        for (auto tap = data.taps.crbegin(); tap != data.taps.crend(); ++tap)
            coeffs += QString::number(*tap * scale, 'g', 6) + QLatin1Char('\n');
        addValue(doc, element, QStringLiteral("coeffs"), coeffs);
        root.appendChild(element);
    }
    return doc.toByteArray(1);
}

void Kt5FirXmlExport::exportPresetToKt5Xml(const Zan::DPreset *preset, const QString &fileName,
                                           const Qel::SignalFlowSim *sim, bool encrypt) const
{
    // Read first, so that a preset without a complete channel map is refused before any output is
    // looked at.
    const QList<int> mapping = channelMap(preset);
    qCDebug(lcApp).nospace() << "Exporting to " << fileName << ", mapping: (" << mapping.value(0) << ", "
                             << mapping.value(1) << ", " << mapping.value(2) << ", " << mapping.value(3) << ")";
    // The document is complete before writeDocument() is entered, so an exception while building
    // it leaves the target file alone.
    writeDocument(presetToKt5Xml(preset, sim, mapping), fileName, encrypt);
}

void Kt5FirXmlExport::writeDocument(const QByteArray &document, const QString &fileName, bool encrypt)
{
    const QByteArray bytes = encrypt ? Zan::AesCrypt::encrypt(document, Qel::FileEncryptionPw::value()) : document;
    QString reason;
    // The reason is filled in through the pointer and travels with the file name in the exception,
    // since this method has no return value to report a failure.
    if (!Zan::saveWholeFile(fileName, bytes, &reason))
        throw Zan::PresetSaveFailed(fileName, reason);
}
