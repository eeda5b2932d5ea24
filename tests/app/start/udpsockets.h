#pragma once

// The local addresses of the UDP sockets a process holds, read from /proc (the process and the reader
// share the test's network namespace), as "a.b.c.d".

#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QStringList>

inline QStringList udpSocketAddresses(qint64 pid)
{
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const int open = target.indexOf(QLatin1String("socket:["));
        if (open >= 0)
            inodes.insert(target.mid(open + 8).chopped(1));
    }
    QStringList addresses;
    QFile udp(QStringLiteral("/proc/%1/net/udp").arg(pid));
    if (!udp.open(QIODevice::ReadOnly))
        return addresses;
    const QList<QByteArray> lines = udp.readAll().split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 10 || !inodes.contains(QString::fromLatin1(fields[9])))
            continue;
        // Little-endian hexadecimal address, then the port.
        const quint32 raw = fields[1].split(':').value(0).toUInt(nullptr, 16);
        addresses.append(QHostAddress(qFromBigEndian(raw)).toString());
    }
    return addresses;
}
