#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

namespace Qel {

// One archive member: its name and its bytes.
using DsdMember = QPair<QString, QByteArray>;

// Writes a definition file: the member "speaker_library" (the description, encrypted with the file
// key) and then the members in the order given, all with one fixed time stamp, so that equal input
// gives equal bytes. Writes through a QSaveFile; throws Zan::Exception when nothing was written.
void writeDsdFile(const QString &fileName, const QByteArray &descriptionJson, const QVector<DsdMember> &members);

} // namespace Qel
