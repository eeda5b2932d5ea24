/*
 * An application object that also decides which start is the running instance and catches
 * exceptions that escape event handlers. The constructor claims the segment for the key; the start
 * that gets it runs the message server, and a later start reaches that server through sendMessage,
 * as the same two names give the same key.
 */
#include "zangui/application/zanapplication.h"

#include "zangui/application/singleinstance.h"

#include <QFileOpenEvent>
#include <QLocalServer>
#include <QMessageBox>
#include <QSharedMemory>

#include <exception>

namespace ZanGui {

ZanApplication::ZanApplication(const QString &organisation, const QString &application, int &argc, char **argv)
    : QApplication(argc, argv), m_key(ZanGui::instanceKey(organisation, application))
{
    setOrganizationName(organisation);
    setApplicationName(application);
    connect(this, &QGuiApplication::lastWindowClosed, this, [this] { m_shuttingDown = true; });
    m_segment = ZanGui::claimInstance(m_key, this);
    // Only the holder of the segment may listen: startMessageServer first removes a server of that
    // name, which could cut off the running instance.
    if (m_segment)
        m_server = ZanGui::startMessageServer(m_key, this,
                                              [this](const QByteArray &message) { emit receivedMessage(message); });
}

bool ZanApplication::sendMessage(const QByteArray &message, int timeoutMs)
{
    return ZanGui::sendInstanceMessage(m_key, message, timeoutMs);
}

bool ZanApplication::event(QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        emit fileOpenRequested(static_cast<QFileOpenEvent *>(event)->file());
        return true;
    }
    return QApplication::event(event);
}

bool ZanApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        // Our exceptions carry UTF-8 (the standard library's are ASCII), whatever the locale.
        reportEscapedException(tr("Oops, something has gone wrong..."), QString::fromUtf8(e.what()));
    } catch (const char *text) {
        reportEscapedException(tr("Ouch, it looks like the programmer has made a mistake..."),
                               QString::fromUtf8(text));
    }
    return false;
}

void ZanApplication::reportEscapedException(const QString &title, const QString &what)
{
    // First what the user has done: the box may be the last thing the program does.
    try {
        // The catch clauses in notify do not guard one another, so what a directly called slot
        // throws here would leave notify if it were not caught.
        emit exceptionEscaped();
    } catch (...) {
        // The rescue failed as well; the report is all that is left.
    }
    QMessageBox::critical(nullptr, title,
                          tr("Tell this to the support team, they may be able to help you:") +
                              QStringLiteral("\n\"%1\"").arg(what),
                          QMessageBox::Ok);
    // Inside this class the name means QCoreApplication::exit, not the C function: it asks the
    // event loop to end with code 1 and returns, after which notify answers false.
    exit(1);
}

} // namespace ZanGui
