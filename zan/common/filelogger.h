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
//
// A file grows to maxFileBytes() at most, so that the folder stays bounded whatever floods the log:
// past the bound a line says so, the lines that follow are counted instead of written (fatal ones
// still written), and their count goes into the file when it is closed.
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

    static constexpr qint64 DefaultMaxFileBytes = 16 * 1024 * 1024;
    qint64 maxFileBytes() const;
    // For tests; takes effect from the next line.
    void setMaxFileBytes(qint64 bytes);

    // Zips the files lying directly in the log folder; false when no archive could be written.
    bool exportLogsToZipfile(const QString &zipFile) const;

    // The file being written; empty until a mode has been started.
    QString fileName() const;
    QDir logFolder() const { return m_logFolder; }

private:
    void open(const QString &name, QIODevice::OpenMode mode);
    // With the mutex held.
    void writeLine(QtMsgType type, const QString &message);
    void closeFile();

    QDir m_logFolder;
    QFile m_file;
    mutable QMutex m_mutex;
    bool m_started = false;
    Clock m_clock;
    qint64 m_maxFileBytes = DefaultMaxFileBytes;
    // Lines not written to the open file since it reached the bound.
    qint64 m_droppedLines = 0;
};

// Qt message handlers. log2File hands the message to FileLogger::instance(); the console forms
// write "[Type]" and the source file name instead of time and thread, to standard error and
// standard output.
void log2File(QtMsgType type, const QMessageLogContext &context, const QString &message);
void log2Console(QtMsgType type, const QMessageLogContext &context, const QString &message);
void log2Stdout(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace Zan
