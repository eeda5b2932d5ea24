#include "zan/common/filelogger.h"

#include "zan/common/appdatasubdir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGlobalStatic>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTextStream>
#include <QThread>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdio>
#include <cstdlib>

namespace Zan {

namespace {

constexpr int TimeWidth = 14;
constexpr int ThreadWidth = 10;
constexpr int TypeWidth = 11;
constexpr int FileWidth = 25;
constexpr qint64 KeepDays = 7;

const struct
{
    QtMsgType type;
    const char *text;
} TypeTexts[] = {
    {QtDebugMsg, "[Debug]"},
    {QtInfoMsg, "[Info]"},
    {QtWarningMsg, "[Warning]"},
    {QtCriticalMsg, "[Critical]"},
    {QtFatalMsg, "[Fatal]"},
};

QString typeText(QtMsgType type)
{
    for (const auto &entry : TypeTexts) {
        if (entry.type == type)
            return QLatin1String(entry.text);
    }
    return QString();
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void writeConsoleLine(FILE *out, QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString file = context.file && *context.file
        ? QFileInfo(QString::fromUtf8(context.file)).fileName()
        : QStringLiteral(".");
    const QString line = typeText(type).leftJustified(TypeWidth) + file.leftJustified(FileWidth)
                         + QLatin1Char(' ') + message + QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), out);
    std::fflush(out);
    if (type == QtFatalMsg)
        std::abort();
}

QDateTime systemClock()
{
    return QDateTime::currentDateTime();
}

} // namespace

Q_GLOBAL_STATIC_WITH_ARGS(FileLogger, theLogger, (appDataSubDir(QLatin1String("logs"))))

FileLogger *FileLogger::instance()
{
    return theLogger();
}

FileLogger::FileLogger(const QDir &logFolder, Clock clock)
    : m_logFolder(logFolder)
    , m_clock(clock ? std::move(clock) : Clock(systemClock))
{
}

FileLogger::~FileLogger()
{
    QMutexLocker lock(&m_mutex);
    closeFile();
}

void FileLogger::closeFile()
{
    if (m_droppedLines > 0 && m_file.isOpen())
        writeLine(QtWarningMsg, QStringLiteral("%1 lines were not written: the log file had reached %2 bytes.")
                                    .arg(m_droppedLines)
                                    .arg(m_maxFileBytes));
    m_droppedLines = 0;
    m_file.close();
}

void FileLogger::open(const QString &name, QIODevice::OpenMode mode)
{
    QMutexLocker lock(&m_mutex);
    closeFile();
    m_file.setFileName(m_logFolder.filePath(name));
    // A file that cannot be opened leaves the logger silent: there is nowhere to report it.
    m_file.open(mode | QIODevice::WriteOnly | QIODevice::Text);
    m_started = true;
}

void FileLogger::initCircular()
{
    deleteOldLogs();
    open(QStringLiteral("day_%0.log").arg(m_clock().date().toString(Qt::ISODate)), QIODevice::Append);
}

void FileLogger::initSessionBased()
{
    open(QStringLiteral("session.log"), QIODevice::Truncate);
}

void FileLogger::deleteOldLogs()
{
    const QDate today = m_clock().date();
    const QFileInfoList dayFiles =
        m_logFolder.entryInfoList({QStringLiteral("day_*.log")}, QDir::Files | QDir::CaseSensitive);
    for (const QFileInfo &info : dayFiles) {
        // A name without a valid date counts as today's and is kept.
        const QDate date = QDate::fromString(info.baseName().mid(4), Qt::ISODate);
        if (date.isValid() && date.daysTo(today) > KeepDays)
            QFile::remove(info.absoluteFilePath());
    }
}

void FileLogger::log(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Q_UNUSED(context)
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    // A fatal line is the one that tells why the program stopped: written whatever the bound.
    if (m_file.pos() >= m_maxFileBytes && type != QtFatalMsg) {
        if (m_droppedLines++ == 0)
            writeLine(QtWarningMsg, QStringLiteral("The log file has reached %1 bytes: further lines are counted, "
                                                   "not written.")
                                        .arg(m_maxFileBytes));
        return;
    }
    writeLine(type, message);
    if (type == QtFatalMsg)
        std::abort(); // the line is on disk
}

void FileLogger::writeLine(QtMsgType type, const QString &message)
{
    QString line = m_clock().time().toString(QStringLiteral("hh:mm:ss.zzz")).leftJustified(TimeWidth);
    if (!onMainThread()) {
        const QString id = QString::number(quintptr(QThread::currentThread()), 16);
        line += (QLatin1Char('(') + id + QLatin1Char(')')).leftJustified(ThreadWidth);
    }
    line += typeText(type).leftJustified(TypeWidth) + QLatin1Char(' ') + message;
    QTextStream stream(&m_file);
    stream << line << '\n';
    stream.flush();
}

qint64 FileLogger::maxFileBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_maxFileBytes;
}

void FileLogger::setMaxFileBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_maxFileBytes = bytes;
}

bool FileLogger::exportLogsToZipfile(const QString &zipFile) const
{
    if (!m_logFolder.exists())
        return false;
    // Through a save file: a failed export leaves an archive of that name as it was.
    QSaveFile target(zipFile);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    QuaZip zip(&target);
    zip.setAutoClose(false); // the save file commits or discards itself
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const QFileInfoList files = m_logFolder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        QFile source(file.absoluteFilePath());
        if (!source.open(QIODevice::ReadOnly))
            return false;
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(file.fileName(), file.absoluteFilePath())))
            return false;
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(1 << 16);
            if (chunk.isEmpty() || entry.write(chunk) != chunk.size())
                return false;
        }
        entry.close();
        if (entry.getZipError() != ZIP_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == ZIP_OK && target.commit();
}

QString FileLogger::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.fileName();
}

void log2File(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages that arrive while the program tears the logger down are dropped.
    if (FileLogger *logger = FileLogger::instance())
        logger->log(type, context, message);
}

void log2Console(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    writeConsoleLine(stderr, type, context, message);
}

void log2Stdout(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    writeConsoleLine(stdout, type, context, message);
}

} // namespace Zan
