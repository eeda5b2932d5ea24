#include "support/logcapture.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>

namespace {

// Guards the current capture and its messages: Qt calls the handler on the thread that logs.
QMutex mutex;
LogCapture *current = nullptr;

// The filter that was in place before the outermost capture. Qt calls filters under its own lock,
// from any thread that creates a category, and already while installing one: null until then.
std::atomic<QLoggingCategory::CategoryFilter> previousFilter{nullptr};

// The rules as before, but with debug output on for the program's own categories.
void debugOwnCategories(QLoggingCategory *category)
{
    if (const QLoggingCategory::CategoryFilter previous = previousFilter.load())
        previous(category);
    if (qstrncmp(category->categoryName(), "corvana.", 8) == 0)
        category->setEnabled(QtDebugMsg, true);
}

} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&mutex);
    m_outer = current;
    current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
    if (!m_outer)
        previousFilter = QLoggingCategory::installFilter(&debugOwnCategories);
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&mutex);
    qInstallMessageHandler(m_previous);
    current = m_outer;
    if (!m_outer) {
        QLoggingCategory::installFilter(previousFilter.load());
        previousFilter = nullptr;
    }
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&mutex);
    if (current)
        current->m_messages.append({type, QString::fromLatin1(context.category), text});
}

bool LogCapture::has(QtMsgType type, std::initializer_list<const char *> pieces) const
{
    QMutexLocker lock(&mutex);
    return std::any_of(m_messages.cbegin(), m_messages.cend(), [&](const Message &message) {
        if (message.type != type)
            return false;
        int from = 0;
        for (const char *piece : pieces) {
            from = message.text.indexOf(QLatin1String(piece), from);
            if (from < 0)
                return false;
        }
        return true;
    });
}

QStringList LogCapture::messages(std::initializer_list<QtMsgType> types) const
{
    return messagesOf(nullptr, types);
}

QStringList LogCapture::messages(const QLoggingCategory &category, std::initializer_list<QtMsgType> types) const
{
    return messagesOf(category.categoryName(), types);
}

// Of every category when category is null.
QStringList LogCapture::messagesOf(const char *category, std::initializer_list<QtMsgType> types) const
{
    QMutexLocker lock(&mutex);
    QStringList texts;
    for (const auto &message : m_messages) {
        if (std::find(types.begin(), types.end(), message.type) != types.end()
            && (!category || message.category == QLatin1String(category)))
            texts << message.text;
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
        all += QString::number(message.type) + QLatin1Char(':') + message.category + QLatin1Char(':') + message.text
            + QLatin1Char('\n');
    return all;
}
