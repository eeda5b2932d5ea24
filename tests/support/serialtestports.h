#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstring>
#include <initializer_list>

// Bytes written as a list of values, as line traces show them.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// An in-memory serial line: bytes fed by the test arrive as if from the device; what the code
// under test writes is collected.
class MemoryPort : public QIODevice
{
public:
    void feed(const QByteArray &bytes)
    {
        m_incoming += bytes;
        emit readyRead();
    }
    QByteArray takeWritten()
    {
        const QByteArray bytes = m_written;
        m_written.clear();
        return bytes;
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_incoming.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int n = int(qMin<qint64>(maxSize, m_incoming.size()));
        std::memcpy(data, m_incoming.constData(), size_t(n));
        m_incoming.remove(0, n);
        return n;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_written.append(data, int(size));
        return size;
    }

private:
    QByteArray m_incoming;
    QByteArray m_written;
};

// A pseudo-terminal pair joined by socat: what is written to one end comes out of the other.
// ok() is false when socat is missing or does not start.
class PtyPair
{
public:
    PtyPair()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            return;
        m_available = true;
        m_socat.start(socat, {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0"),
                              QStringLiteral("pty,raw,echo=0")});
        if (!m_socat.waitForStarted(3000))
            return;
        // socat names both ends, then reports that it relays.
        QString log;
        QElapsedTimer t;
        t.start();
        while (!log.contains(QLatin1String("starting data transfer loop")) && t.elapsed() < 5000) {
            m_socat.waitForReadyRead(100);
            log += QString::fromLocal8Bit(m_socat.readAllStandardError());
        }
        static const QRegularExpression ptyLine(QStringLiteral("PTY is (\\S+)"));
        auto it = ptyLine.globalMatch(log);
        while (it.hasNext())
            m_paths << it.next().captured(1);
    }
    ~PtyPair()
    {
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.terminate();
            if (!m_socat.waitForFinished(3000))
                m_socat.kill();
            m_socat.waitForFinished(1000);
        }
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool socatAvailable() const { return m_available; }
    bool ok() const { return m_paths.size() == 2; }
    QString first() const { return m_paths.value(0); }
    QString second() const { return m_paths.value(1); }

private:
    QProcess m_socat;
    QStringList m_paths;
    bool m_available = false;
};

// Skips the test on machines without socat; fails it when socat makes no pair.
#define REQUIRE_PTY_PAIR(pair)                                                                               \
    do {                                                                                                     \
        if (!(pair).socatAvailable())                                                                        \
            GTEST_SKIP() << "socat is not installed";                                                        \
        ASSERT_TRUE((pair).ok()) << "socat made no pseudo-terminal pair";                                    \
    } while (false)
