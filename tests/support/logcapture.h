#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>

// Collects the Qt messages emitted while it lives, from any thread, then restores the previous
// handler. Captures nest: an inner one takes the messages until it ends.
// While captures live, the debug output of the program's own categories (corvana.*) is on, whatever the
// logging rules say, so that a test sees it; once the last one ends, the rules decide again and a test
// run stays quiet.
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
    // The same, of the messages logged through that category.
    QStringList messages(const QLoggingCategory &category, std::initializer_list<QtMsgType> types) const;
    int count() const;
    // Every message as a "type:category:text" line, for failure output.
    QString text() const;

private:
    struct Message
    {
        QtMsgType type;
        QString category; // "default" for the bare qDebug() and its kin
        QString text;
    };

    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text);
    QStringList messagesOf(const char *category, std::initializer_list<QtMsgType> types) const;

    QtMessageHandler m_previous;
    LogCapture *m_outer;
    QList<Message> m_messages;
};
