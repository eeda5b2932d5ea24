#include "support/logcapture.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Guards the current capture and its messages: Qt calls the handler on the thread that logs.
QMutex mutex;
LogCapture *current = nullptr;

} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&mutex);
    m_outer = current;
    current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&mutex);
    qInstallMessageHandler(m_previous);
    current = m_outer;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&mutex);
    if (current)
        current->m_messages.append({type, text});
}

bool LogCapture::has(QtMsgType type, std::initializer_list<const char *> pieces) const
{
    QMutexLocker lock(&mutex);
    return std::any_of(m_messages.cbegin(), m_messages.cend(), [&](const QPair<QtMsgType, QString> &message) {
        if (message.first != type)
            return false;
        int from = 0;
        for (const char *piece : pieces) {
            from = message.second.indexOf(QLatin1String(piece), from);
            if (from < 0)
                return false;
        }
        return true;
    });
}

QStringList LogCapture::messages(std::initializer_list<QtMsgType> types) const
{
    QMutexLocker lock(&mutex);
    QStringList texts;
    for (const auto &message : m_messages) {
        if (std::find(types.begin(), types.end(), message.first) != types.end())
            texts << message.second;
    }
    return texts;
}

int LogCapture::count() const
{
    QMutexLocker lock(&mutex);
    return m_messages.size();
}

QString LogCapture::text() const
{
    QMutexLocker lock(&mutex);
    QString all;
    for (const auto &message : m_messages)
        all += QString::number(message.first) + QLatin1Char(':') + message.second + QLatin1Char('\n');
    return all;
}
