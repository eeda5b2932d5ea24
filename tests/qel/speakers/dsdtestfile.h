#pragma once

// Small definition files for the speaker-library tests, written with the program's own writer.

#include "qel/speakers/dsdfilewriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <complex>
#include <vector>

namespace Qel {
class SpeakerLibrary;
}

namespace DsdTest {

// The least description that reads: no components, systems, filters or measurements.
QJsonObject top(const QString &dsdId = QStringLiteral("acme.line"), int vendorId = 7, int formatVersion = 3);

// A .spk member: nChannels channels of nBins bins at 48 kHz; channel c holds value (c + 1) * (1 + i).
QByteArray spk(int nChannels, int nBins = 5);

QByteArray emptyGeom();

// A piston element with one "bypass" filter per setting.
QJsonObject piston(int nSettings = 1, const QString &spkMember = QStringLiteral("flat.spk"));
// A single-radiator component with the keys a component needs; its element is given.
QJsonObject component(const QString &id, const QJsonObject &element, int nSettings = 1);

// The members every file here carries: "flat.spk" (one channel) and "empty.geom".
QVector<Qel::DsdMember> baseMembers();

// Reads the file into the library; the text of the Zan::ConfigurationError it throws, "" when it reads.
QString parseError(Qel::SpeakerLibrary &library, const QString &file);

class Folder
{
public:
    // Writes the file and returns its path.
    QString write(const QString &name, const QJsonObject &top, const QVector<Qel::DsdMember> &members = baseMembers());
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace DsdTest
