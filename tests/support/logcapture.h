#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>

// Collects the Qt messages emitted while it lives, from any thread, then restores the previous
// handler. Captures nest: an inner one takes the messages until it ends.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // True when one message of that type contains every piece, in this order.
    bool has(QtMsgType type, std::initializer_list<const char *> pieces) const;
    // The texts of the messages of these types, in the order they came.
    QStringList messages(std::initializer_list<QtMsgType> types) const;
    int count() const;
    // Every message as a "type:text" line, for failure output.
    QString text() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QtMessageHandler m_previous;
    LogCapture *m_outer;
    QList<QPair<QtMsgType, QString>> m_messages;
};
