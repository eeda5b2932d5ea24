/*
 * Collects Qt's log messages in one list shared by the whole process, since a message handler is a
 * plain function with no object to write to; the mutex lets one thread log while another reads.
 */
#include "messagecapture.h"

#include <QMutexLocker>
#include <QRegularExpression>

namespace {

QMutex mutex;
QStringList captured;

const char *typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "?";
}

} // namespace

MessageCapture::MessageCapture()
{
    QMutexLocker lock(&mutex);
    captured.clear();
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&mutex);
    // Both placeholders are filled in one pass, so a %1 inside the message text is kept as it
    // stands.
    captured << QStringLiteral("%1:%2").arg(QLatin1String(typeName(type)), text);
}

QStringList MessageCapture::messages() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

QStringList MessageCapture::warnings() const
{
    return messages().filter(QRegularExpression(QStringLiteral("^warning:")));
}
