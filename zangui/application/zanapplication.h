#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>

class QLocalServer;
class QSharedMemory;

namespace ZanGui {

// The program's application object: one instance per user, later starts hand their request to it as a
// message ("raise", or "open:" and a UTF-8 file name); document-open requests become a signal; exceptions
// escaping event handlers are shown to the user and end the event loop, after exceptionEscaped has
// let the owners of the user's work keep it.
class ZanApplication : public QApplication
{
    Q_OBJECT
public:
    ZanApplication(const QString &organisation, const QString &application, int &argc, char **argv);

    bool isSecondary() const { return m_server == nullptr; }
    // True once the last window has closed: the program is on its way out, so closing questions offer no Cancel.
    bool isShuttingDown() const { return m_shuttingDown; }
    QString key() const { return m_key; }
    // Blocks for at most twice the time-out.
    bool sendMessage(const QByteArray &message, int timeoutMs);

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void receivedMessage(const QByteArray &message);
    void fileOpenRequested(const QString &fileName);
    // An exception escaped an event handler and the program is about to end: receivers keep the
    // user's work (the changes still waiting to be written) now, before the box is shown. Connected
    // directly; a receiver must not throw.
    void exceptionEscaped();

protected:
    bool event(QEvent *event) override;

private:
    void reportEscapedException(const QString &title, const QString &what);

    QString m_key;
    QSharedMemory *m_segment = nullptr;
    QLocalServer *m_server = nullptr;
    bool m_shuttingDown = false;
};

} // namespace ZanGui
