#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QString>

#include <functional>

namespace Zan {

// The program's log: one line per Qt message in a day file "day_<yyyy-MM-dd>.log" (circular
// mode, day files older than 7 days deleted at start) or in "session.log" (session mode), both in
// the log folder. Nothing is written until one of the modes is started. log() may run on any
// thread; a mutex keeps every line whole.
class FileLogger
{
public:
    using Clock = std::function<QDateTime()>;

    // The program's logger on the folder "logs" of the application data; null once it has been
    // destroyed at exit.
    static FileLogger *instance();

    // A logger on its own folder; the clock (local date and time) defaults to the system's.
    explicit FileLogger(const QDir &logFolder, Clock clock = Clock());
    ~FileLogger();
    FileLogger(const FileLogger &) = delete;
    FileLogger &operator=(const FileLogger &) = delete;

    void initCircular();
    void initSessionBased();
    void deleteOldLogs();

    void log(QtMsgType type, const QMessageLogContext &context, const QString &message);

    // Zips the files lying directly in the log folder; false when no archive could be written.
    bool exportLogsToZipfile(const QString &zipFile) const;

    // The file being written; empty until a mode has been started.
    QString fileName() const;
    QDir logFolder() const { return m_logFolder; }

private:
    void open(const QString &name, QIODevice::OpenMode mode);

    QDir m_logFolder;
    QFile m_file;
    mutable QMutex m_mutex;
    bool m_started = false;
    Clock m_clock;
};

// Qt message handlers. log2File hands the message to FileLogger::instance(); the console forms
// write "[Type]" and the source file name instead of time and thread, to standard error and
// standard output.
void log2File(QtMsgType type, const QMessageLogContext &context, const QString &message);
void log2Console(QtMsgType type, const QMessageLogContext &context, const QString &message);
void log2Stdout(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace Zan
