#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace Zan {
class DPreset;
class FirFilter;
} // namespace Zan

namespace Qel {
class SignalFlowSim;
}

// The KT5 controller's FIR data file of a controller preset: per mapped controller channel the gain-
// normalised taps with the channel's gain, delay and limiter values; plain UTF-8 XML or enciphered under
// the program's file-encryption password. A preset the controller cannot take (a missing channel-map
// entry or output item, a mapped output without a computed or with an all-zero FIR) raises
// Zan::TreeExportFailure naming what is missing; a file that cannot be written raises PresetSaveFailed
// and leaves an existing file as it was.
class Kt5FirXmlExport
{
    Q_DECLARE_TR_FUNCTIONS(Kt5FirXmlExport)

public:
    void exportPresetToKt5Xml(const Zan::DPreset *preset, const QString &fileName, const Qel::SignalFlowSim *sim,
                              bool encrypt) const;
    QByteArray presetToKt5Xml(const Zan::DPreset *preset, const Qel::SignalFlowSim *sim, const QList<int> &mapping) const;

    // The computed FIR of an output (null when there is none); the simulation's by default.
    using FirSource = std::function<std::shared_ptr<const Zan::FirFilter>(int output)>;
    QByteArray presetToKt5Xml(const Zan::DPreset *preset, const FirSource &firOf, const QList<int> &mapping) const;

    // Writes the document to the file, plain or enciphered (exactly the cipher's output).
    static void writeDocument(const QByteArray &document, const QString &fileName, bool encrypt);

    // The four entries of /device/output-map, in channel order.
    static QList<int> channelMap(const Zan::DPreset *preset);
};
