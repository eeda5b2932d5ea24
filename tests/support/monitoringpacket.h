#pragma once

#include <QByteArray>
#include <QVector>
#include <QtEndian>

#include <array>
#include <cstring>

// A little-endian single-precision value as monitoring packets carry it.
inline QByteArray monitoringFloat(float v)
{
    QByteArray b(4, '\0');
    quint32 raw;
    std::memcpy(&raw, &v, 4);
    qToLittleEndian<quint32>(raw, b.data());
    return b;
}

// A monitoring packet: marker 1, the level counts, the speaker summary (kind 2: temperatures and the three
// limiter factors) when asked for, then the input and output levels.
inline QByteArray speakerMonitoringPacket(const QVector<float> &inputs, const QVector<float> &outputs,
                                          bool withSummary, quint8 thermo = 0, quint8 psu = 0, float peak = 1,
                                          float thermoFactor = 1, float power = 1)
{
    const QByteArray summary = QByteArray(1, char(thermo)) + QByteArray(1, char(psu)) + QByteArray(2, '\0')
        + monitoringFloat(peak) + monitoringFloat(thermoFactor) + monitoringFloat(power);
    QByteArray p;
    p.append(char(1)).append(char(inputs.size())).append(char(outputs.size())).append(char(withSummary ? 1 : 0));
    if (withSummary)
        p.append(char(2)).append(char(summary.size())).append(summary);
    for (float v : inputs + outputs)
        p.append(monitoringFloat(v));
    return p;
}

// A monitoring packet with only the system-status block (kind 7): the status word and temperatures 0 to 3.
inline QByteArray systemStatusMonitoringPacket(quint32 status, const std::array<qint8, 4> &temperaturesDegC)
{
    QByteArray block(4, '\0');
    qToLittleEndian<quint32>(status, block.data());
    block += QByteArray(12, '\0'); // fans and voltages
    for (qint8 t : temperaturesDegC)
        block.append(char(t));
    block += QByteArray(12, '\0'); // load and reserve
    QByteArray p;
    p.append(char(1)).append(char(0)).append(char(0)).append(char(1)).append(char(7)).append(char(block.size()));
    return p + block;
}
