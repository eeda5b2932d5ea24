#pragma once

// Small definition files for the tests of the speaker library and what reads it, written with the
// program's own writer. Header only: the shared test library does not link qel.

#include "qel/speakers/cabinetdrawing.h"
#include "qel/speakers/dsdfilewriter.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/measurement/spkwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <complex>
#include <sstream>
#include <vector>

namespace DsdTest {

// The least description that reads: no components, systems, filters or measurements.
inline QJsonObject top(const QString &dsdId = QStringLiteral("acme.line"), int vendorId = 7, int formatVersion = 3);

// A .spk member: nChannels channels of nBins bins at 48 kHz; channel c holds value (c + 1) * (1 + i).
inline QByteArray spk(int nChannels, int nBins = 5);

// The cabinet drawing "cabinet.geom" every component here names: a box CabinetDepthM deep (x from
// -CabinetDepthM to 0), CabinetWidthM wide (centred in y) and CabinetHeightM high (z from -CabinetHeightM
// to 0), as tall as the component's pivot lies below it.
constexpr double CabinetDepthM = 0.3;
constexpr double CabinetWidthM = 0.6;
constexpr double CabinetHeightM = 0.5;
inline QByteArray cabinetGeom();

// A piston element with one "bypass" filter per setting.
inline QJsonObject piston(int nSettings = 1, const QString &spkMember = QStringLiteral("flat.spk"));
// A single-radiator component with the keys a component needs; its element is given.
inline QJsonObject component(const QString &id, const QJsonObject &element, int nSettings = 1);

// The members every file here carries: "flat.spk" (one channel) and "cabinet.geom".
inline QVector<Qel::DsdMember> baseMembers();

// Reads the file into the library; the text of the Zan::ConfigurationError it throws, "" when it reads.
inline QString parseError(Qel::SpeakerLibrary &library, const QString &file);

class Folder
{
public:
    // Writes the file and returns its path.
    QString write(const QString &name, const QJsonObject &top, const QVector<Qel::DsdMember> &members = baseMembers());
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

inline QJsonObject top(const QString &dsdId, int vendorId, int formatVersion)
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

inline QByteArray spk(int nChannels, int nBins)
{
    auto stream = std::make_shared<std::ostringstream>();
    {
        Zan::SpkWriter writer(stream, Zan::SamplingMetaData(48000.0, std::uint64_t(nBins)), std::uint8_t(nChannels));
        for (int c = 0; c < nChannels; ++c)
            writer.write(std::vector<std::complex<float>>(std::size_t(nBins), std::complex<float>(float(c + 1), float(c + 1))));
        writer.commit();
    }
    const std::string bytes = stream->str();
    return QByteArray(bytes.data(), int(bytes.size()));
}

inline QByteArray cabinetGeom()
{
    return Qel::boxCabinetDrawing({-CabinetDepthM, -CabinetWidthM / 2, -CabinetHeightM}, {0, CabinetWidthM / 2, 0});
}

inline QJsonObject piston(int nSettings, const QString &spkMember)
{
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

inline QJsonObject component(const QString &id, const QJsonObject &element, int nSettings)
{
    QJsonArray settings;
    for (int i = 0; i < nSettings; ++i)
        settings.append(QStringLiteral("setting %1").arg(i));
    return QJsonObject{
        {QStringLiteral("component_id"), id},
        {QStringLiteral("name"), QStringLiteral("Cab ") + id},
        {QStringLiteral("weight"), 20.5},
        {QStringLiteral("cabinet"), QStringLiteral("cabinet.geom")},
        {QStringLiteral("next_pivot"), QJsonArray{0, 0, -0.5}},
        {QStringLiteral("reference_point"), QJsonArray{0, 0, 0}},
        {QStringLiteral("filter_settings"), settings},
        {QStringLiteral("is_sub"), false},
        {QStringLiteral("type"), QStringLiteral("single_radiator")},
        {QStringLiteral("element"), element},
    };
}

inline QVector<Qel::DsdMember> baseMembers()
{
    return {{QStringLiteral("flat.spk"), spk(1)}, {QStringLiteral("cabinet.geom"), cabinetGeom()}};
}

inline QString parseError(Qel::SpeakerLibrary &library, const QString &file)
{
    try {
        library.parseDsdFile(file);
    } catch (const Zan::ConfigurationError &e) {
        return e.message();
    }
    return QString();
}

inline QString Folder::write(const QString &name, const QJsonObject &description, const QVector<Qel::DsdMember> &members)
{
    const QString file = m_dir.filePath(name);
    Qel::writeDsdFile(file, QJsonDocument(description).toJson(QJsonDocument::Compact), members);
    return file;
}

} // namespace DsdTest
