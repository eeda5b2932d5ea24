/*
 * Writes the filters of a beamsteering array as lines of comma-separated values. The constructor
 * opens the file and keeps a failure in m_error, which exportFilters tests before it writes
 * anything. Then the file header, the element header, one filter block per channel and the final
 * block follow in that fixed order, and commit() puts the result in place. Each line goes through
 * write() and writeLine(), which decide on quoting.
 */
#include "qel/scenario/xglcfile.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/logging.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <QCoreApplication>

#include <memory>

namespace Qel {

namespace {

// Fixes the top of the exported range at 24 kHz; nBins only sets the spacing. 2401 bins, for
// example, lie 24000 / 2400 = 10 Hz apart.
constexpr double SampleRateHz = 48000.0;

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-- unknown --") : text;
}

// The format has no escape: a double quote inside a text would end it early.
QString quoted(const QString &text)
{
    // A name such as 12" Sub is written as 12' Sub. The warning shows the text after the
    // replacement.
    QString value = text;
    if (value.contains(QLatin1Char('"'))) {
        value.replace(QLatin1Char('"'), QLatin1Char('\''));
        qCWarning(lcScenario) << "Double quotes written as single quotes in" << value;
    }
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString valueText(const QVariant &value)
{
    // The type of the variant decides, not its content: the version "1.01" is passed as a string
    // and gets quotes, while 0.0 is a double and comes out as a bare 0.
    if (value.type() == QVariant::String)
        return quoted(value.toString());
    return value.toString();
}

} // namespace

XglcFile::XglcFile(const QString &fileName)
    : m_file(fileName)
{
    // A constructor can't return the failure, so it is kept here and makes a later exportFilters
    // return false.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Text))
        m_error = m_file.errorString();
}

bool XglcFile::exportFilters(const BeamsteeringArray *array, const BeamLoudspeakerSystemObject *system, std::size_t nBins)
{
    const SpeakerSystemDescription description = system->description();
    const ClusterSetupDescription setup = system->clusterSetup();
    // The filter count is taken from the array, so that it agrees with the number of filter blocks
    // the other overload writes.
    return exportFilters(array, {orUnknown(description.name), orUnknown(description.manufacturer), setup.xglcFrame},
                         {setup.xglcBoxType, setup.xglcInternalFilter, array->nChannels()}, nBins);
}

bool XglcFile::exportFilters(const BeamsteeringArray *array, const HeaderInfoFile &file, const HeaderInfoElement &element,
                             std::size_t nBins)
{
    // An object serves one export: commit() closes the file, and an error once set is not cleared.
    if (!m_error.isEmpty())
        return false;
    // One bin would give 2 * 1 - 2 = 0 time samples and no spacing between bins. The check stands
    // before the first write, so a refused export leaves the target file alone.
    if (nBins < 2) {
        m_error = QCoreApplication::translate("Qel::XglcFile", "At least 2 frequency samples are needed, not %1.").arg(nBins);
        return false;
    }
    const Zan::SamplingMetaData sampling(SampleRateHz, nBins);
    writeFileHeader(file);
    writeElementHeader(element);
    for (int i = 0; i < array->nChannels(); ++i)
        writeFilter(array, sampling, i);
    writeFinal();
    // The single writes are not checked: QSaveFile remembers a write error, and commit() then
    // fails and discards the temporary file.
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

void XglcFile::writeFileHeader(const HeaderInfoFile &info)
{
    write({QStringLiteral("GLC")});
    write({QStringLiteral("Format"), QStringLiteral("GLL Configuration")});
    write({QStringLiteral("FormatVersion"), QStringLiteral("1.01")});
    write({QStringLiteral("Configuration")});
    write({QStringLiteral("Used System"), info.systemName, info.systemName, QStringLiteral("VYK"), 2, info.manufacturer});
    write({QStringLiteral("Frame"), info.frame});
    write({QStringLiteral("Pinpoint Used"), QStringLiteral("No")});
    write({QStringLiteral("Pinpoint"), 0});
    write({QStringLiteral("Angle"), 0.0});
    // Has to match the single element block that exportFilters writes after this header.
    write({QStringLiteral("Elements"), 1});
}

void XglcFile::writeElementHeader(const HeaderInfoElement &info)
{
    write({QStringLiteral("Element")});
    write({QStringLiteral("Box Type"), info.boxType});
    write({QStringLiteral("Connecting Angle"), 0.0});
    write({QStringLiteral("Gain"), 0.0});
    write({QStringLiteral("Input Config"), QStringLiteral("FIR")});
    write({QStringLiteral("Inputs"), 1});
    write({QStringLiteral("Input")});
    write({QStringLiteral("Internal Filter"), info.internalFilter});
    write({QStringLiteral("Override Setting"), QStringLiteral("MOM Algo")});
    // Announces how many override blocks follow. The loop in exportFilters runs over the array's
    // channels, so a caller who fills HeaderInfoElement itself must put the channel count here.
    write({QStringLiteral("Internal Filters To Override"), info.nFilters});
}

void XglcFile::writeFilter(const BeamsteeringArray *array, const Zan::SamplingMetaData &sampling, int channel)
{
    std::shared_ptr<const Zan::Filter> total = array->currentFilterTotalForSpeaker(std::size_t(channel));
    const double delayS = total->nominalDelay();
    qCDebug(lcScenario) << "nominal delay is" << delayS;
    Zan::SerialFilter withoutDelay(sampling);
    withoutDelay.addFilter(total);
    // Adding the negative nominal delay cancels that delay in the sampled phase. It is stated
    // separately in the "Delay" line below; left in the samples as well, it would count twice.
    withoutDelay.addFilter(std::make_shared<Zan::GainDelayPhaseFilter>(sampling, -delayS, 1.0, 0.0));
    const std::vector<std::complex<float>> samples = withoutDelay.getVector();
    const int n = int(sampling.nSamples());

    // Channels are numbered from zero: S0, S1 and so on.
    write({QStringLiteral("Override Internal Filter"), QStringLiteral("S%1").arg(channel)});
    write({QStringLiteral("GFB")});
    write({QStringLiteral("Format"), QStringLiteral("General Lspk")});
    write({QStringLiteral("FormatVersion"), QStringLiteral("1.0")});
    write({QStringLiteral("Bypass"), QStringLiteral("No")});
    write({QStringLiteral("Gain"), 0.0});
    write({QStringLiteral("Delay"), 0.0});
    write({QStringLiteral("Invert Polarity"), QStringLiteral("No")});
    write({QStringLiteral("Filters"), 1});
    write({QStringLiteral("Filter"), QString(), QString()});
    write({QStringLiteral("Kind of Filter"), QStringLiteral("FIR Filter")});
    write({QStringLiteral("Bypass"), QStringLiteral("No")});
    write({QStringLiteral("Gain"), 0.0});
    // The file gets milliseconds: 0.005 s is written as 5.
    write({QStringLiteral("Delay"), delayS * 1000.0});
    write({QStringLiteral("Frequency Samples"), n});
    // The length of the real impulse response that belongs to n bins from 0 Hz to half the sample
    // rate: 2049 bins give 4096 time samples.
    write({QStringLiteral("Time Samples"), 2 * n - 2});
    write({QStringLiteral("Sample Rate"), sampling.sampleRate()});
    // omegaStep() is an angular frequency; dividing by 2 pi gives the bin spacing in Hz.
    const double binHz = sampling.omegaStep() / (2.0 * M_PI);
    for (int k = 0; k < n; ++k)
        write({QStringLiteral("Sample"), k * binHz, samples[size_t(k)].real(), samples[size_t(k)].imag()});
}

void XglcFile::writeFinal()
{
    write({QStringLiteral("External Filter")});
    write({QStringLiteral("GFB")});
    write({QStringLiteral("Format"), QStringLiteral("General Lspk")});
    write({QStringLiteral("FormatVersion"), QStringLiteral("1.0")});
    write({QStringLiteral("Bypass"), QStringLiteral("No")});
    write({QStringLiteral("Gain"), 0.0});
    write({QStringLiteral("Delay"), 0.0});
    write({QStringLiteral("Invert Polarity"), QStringLiteral("No")});
    // With a count of zero no "Filter" block may follow, so this ends the file.
    write({QStringLiteral("Filters"), 0});
}

void XglcFile::write(std::initializer_list<QVariant> values)
{
    // An initializer list is read-only, and writeLine empties its argument, hence the copy.
    QVariantList line = values;
    writeLine(line);
}

void XglcFile::writeLine(QVariantList &values)
{
    // An empty list writes nothing, not even a blank line.
    if (values.isEmpty())
        return;
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &value : qAsConst(values))
        texts << valueText(value);
    // Opened in text mode, the file turns the newline into the platform's line ending.
    m_file.write((texts.join(QStringLiteral(", ")) + QLatin1Char('\n')).toUtf8());
    values.clear();
}

} // namespace Qel
