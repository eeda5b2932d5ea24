#pragma once

#include <QSaveFile>
#include <QString>
#include <QVariantList>

#include <cstddef>
#include <initializer_list>

namespace Zan {
class SamplingMetaData;
}

namespace Qel {

class BeamLoudspeakerSystemObject;
class BeamsteeringArray;

// A beam-steered system's filters as a loudspeaker-configuration text file (".xglc"): one element whose
// internal filters are overridden, one sampled FIR response per array channel (its nominal delay taken
// out and stated), then a neutral external filter. Written through a save file: a failed export leaves
// what the path held before.
class XglcFile
{
public:
    struct HeaderInfoFile
    {
        QString systemName;
        QString manufacturer;
        QString frame;
    };
    struct HeaderInfoElement
    {
        QString boxType;
        QString internalFilter;
        int nFilters = 0;
    };

    explicit XglcFile(const QString &fileName);

    // The names from the system's description and cluster setup, nBins samples from 0 Hz to 24 kHz per
    // channel. False, with errorString(), when nothing could be written; fewer than 2 bins are refused.
    bool exportFilters(const BeamsteeringArray *array, const BeamLoudspeakerSystemObject *system, std::size_t nBins);
    bool exportFilters(const BeamsteeringArray *array, const HeaderInfoFile &file, const HeaderInfoElement &element,
                       std::size_t nBins);
    QString errorString() const { return m_error; }

    void writeFileHeader(const HeaderInfoFile &info);
    void writeElementHeader(const HeaderInfoElement &info);
    void writeFilter(const BeamsteeringArray *array, const Zan::SamplingMetaData &sampling, int channel);
    void writeFinal();
    // One line of the values, texts in double quotes, separated by ", "; empties the list.
    void writeLine(QVariantList &values);

private:
    void write(std::initializer_list<QVariant> values);

    QSaveFile m_file;
    QString m_error;
};

} // namespace Qel
