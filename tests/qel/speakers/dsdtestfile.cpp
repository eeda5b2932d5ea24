/*
 * Builds small speaker definition files in memory and puts them on disk for the library to read. A
 * JSON description is assembled from a top level, components and their elements, and it refers to
 * binary or geometry members by file name. Folder::write packs description and members into one
 * file, and parseError then feeds that file to a library and turns a configuration error into
 * text. The names used in the JSON have to match the names in the member list.
 */
#include "dsdtestfile.h"

#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/measurement/spkwriter.h"

#include <sstream>

namespace DsdTest {

QJsonObject top(const QString &dsdId, int vendorId, int formatVersion)
{
    return QJsonObject{
        {QStringLiteral("dsd_id"), dsdId},
        {QStringLiteral("vendor_id"), vendorId},
        {QStringLiteral("version"), 1},
        {QStringLiteral("format_version"), formatVersion},
        {QStringLiteral("speaker_components"), QJsonArray()},
        {QStringLiteral("speaker_systems"), QJsonArray()},
        {QStringLiteral("filters"), QJsonArray()},
        {QStringLiteral("measurements"), QJsonArray()},
    };
}

QByteArray spk(int nChannels, int nBins)
{
    // The stream is shared so that it outlives the writer, whose inner scope ends before the bytes
    // are read back.
    auto stream = std::make_shared<std::ostringstream>();
    {
        // The channel count is narrowed to one byte, so nChannels has to stay within 255; 256
        // would become 0 while the loop still writes 256 channels.
        Zan::SpkWriter writer(stream, Zan::SamplingMetaData(48000.0, std::uint64_t(nBins)), std::uint8_t(nChannels));
        // Values start at 1, so even channel 0 differs from silence and two channels can be told
        // apart.
        for (int c = 0; c < nChannels; ++c)
            writer.write(std::vector<std::complex<float>>(std::size_t(nBins), std::complex<float>(float(c + 1), float(c + 1))));
        writer.commit();
    }
    const std::string bytes = stream->str();
    // The length is passed explicitly because the data is binary and may hold zero bytes, at which
    // a plain C string would end.
    return QByteArray(bytes.data(), int(bytes.size()));
}

QByteArray emptyGeom()
{
    return QByteArrayLiteral(R"({"format_version": 1, "edges": []})");
}

QJsonObject piston(int nSettings, const QString &spkMember)
{
    // Use the same nSettings here and in component(): piston(2) gives two filters, to go with
    // "setting 0" and "setting 1".
    QJsonArray filters;
    for (int i = 0; i < nSettings; ++i)
        filters.append(QStringLiteral("bypass"));
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("piston")},
        {QStringLiteral("freq_resp_spk"), spkMember},
        {QStringLiteral("radius"), 0.1},
        {QStringLiteral("max_power_aes"), 400},
        {QStringLiteral("impedance"), 8},
        {QStringLiteral("filter"), filters},
    };
}

QJsonObject component(const QString &id, const QJsonObject &element, int nSettings)
{
    QJsonArray settings;
    for (int i = 0; i < nSettings; ++i)
        settings.append(QStringLiteral("setting %1").arg(i));
    // The cabinet names "empty.geom", which baseMembers() supplies; a caller that passes its own
    // member list has to include it.
    return QJsonObject{
        {QStringLiteral("component_id"), id},
        {QStringLiteral("name"), QStringLiteral("Cab ") + id},
        {QStringLiteral("weight"), 20.5},
        {QStringLiteral("cabinet"), QStringLiteral("empty.geom")},
        {QStringLiteral("next_pivot"), QJsonArray{0, 0, -0.5}},
        {QStringLiteral("reference_point"), QJsonArray{0, 0, 0}},
        {QStringLiteral("filter_settings"), settings},
        {QStringLiteral("is_sub"), false},
        {QStringLiteral("type"), QStringLiteral("single_radiator")},
        {QStringLiteral("element"), element},
    };
}

QVector<Qel::DsdMember> baseMembers()
{
    return {{QStringLiteral("flat.spk"), spk(1)}, {QStringLiteral("empty.geom"), emptyGeom()}};
}

QString parseError(Qel::SpeakerLibrary &library, const QString &file)
{
    // Only configuration errors become text. Other exceptions pass through to the calling test, so
    // an empty result means that parsing returned normally.
    try {
        library.parseDsdFile(file);
    } catch (const Zan::ConfigurationError &e) {
        return e.message();
    }
    return QString();
}

QString Folder::write(const QString &name, const QJsonObject &description, const QVector<Qel::DsdMember> &members)
{
    // The file lives in the temporary directory, which is removed along with the Folder, so the
    // returned path is good only while the Folder exists.
    const QString file = m_dir.filePath(name);
    Qel::writeDsdFile(file, QJsonDocument(description).toJson(QJsonDocument::Compact), members);
    return file;
}

} // namespace DsdTest
