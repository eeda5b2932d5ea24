#pragma once

#include <QByteArray>
#include <QString>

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

// Listens on the key for the current user only; every read of a connection is handed over as one message.
// Returns the server even when it could not listen (the instance then gets no messages).
QLocalServer *startMessageServer(const QString &key, QObject *owner,
                                 const std::function<void(const QByteArray &)> &onMessage);

// One connection per message, no reply; true only when connecting and writing each finished in time.
bool sendInstanceMessage(const QString &key, const QByteArray &message, int timeoutMs);

} // namespace ZanGui
