#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QObject;
class QSharedMemory;

namespace ZanGui {

// The same for every start of one program by one organisation; never contains "/".
QString instanceKey(const QString &organisation, const QString &application);

// Frees a segment a crashed instance left behind, then claims the 1-byte segment on the key as a child of
// owner. Returns the segment, or null when a running instance holds it.
QSharedMemory *claimInstance(const QString &key, QObject *owner);

// What a later start asks of the running instance: "raise" without file arguments, else "open:" and the
// first file as an absolute path in UTF-8 (the running instance has a working folder of its own).
QByteArray startRequestMessage(const QStringList &fileArguments);

// Listens on the key for the current user only; what a connection sends until the sender disconnects is
// handed over as one message.
// Returns the server even when it could not listen (the instance then gets no messages).
QLocalServer *startMessageServer(const QString &key, QObject *owner,
                                 const std::function<void(const QByteArray &)> &onMessage);

// One connection per message, no reply; true only when connecting and writing each finished in time.
bool sendInstanceMessage(const QString &key, const QByteArray &message, int timeoutMs);

} // namespace ZanGui
