#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <initializer_list>

// Collects the Qt messages emitted while it lives, then restores the previous handler.
// Single-threaded use only (tree items and descriptions live on the GUI thread).
class LogCapture
{
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handler)) { current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // True when one message of that type contains every piece, in this order.
    bool has(QtMsgType type, std::initializer_list<const char *> pieces) const
    {
        for (const auto &message : m_messages) {
            if (message.first != type)
                continue;
            int from = 0;
            bool all = true;
            for (const char *piece : pieces) {
                from = message.second.indexOf(QLatin1String(piece), from);
                if (from < 0) {
                    all = false;
                    break;
                }
            }
            if (all)
                return true;
        }
        return false;
    }
    int count() const { return m_messages.size(); }
    QString text() const
    {
        QString all;
        for (const auto &message : m_messages)
            all += QString::number(message.first) + QLatin1Char(':') + message.second + QLatin1Char('\n');
        return all;
    }

private:
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (current())
            current()->m_messages.append({type, text});
    }

    QtMessageHandler m_previous;
    QList<QPair<QtMsgType, QString>> m_messages;
};
