#pragma once

// What the transfer benchmarks share: a silent Qt application for the event loop, and an in-memory
// link to a simulated device that loses each datagram, in either direction, with a seeded chance.

#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/abstractdeprotocol.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/devicecommand.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QTimer>

#include <functional>
#include <random>

namespace bench {

// One application per process; the engine's log lines would drown the benchmark's report.
inline void ensureQuietApplication(const char *programName)
{
    static QByteArray name(programName);
    static int argc = 1;
    static char *argv[] = {name.data(), nullptr};
    static QCoreApplication app(argc, argv);
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    Q_UNUSED(quiet)
}

class Loss
{
public:
    Loss(double rate, unsigned seed) : m_rate(rate), m_random(seed) {}
    bool strikes() { return m_rate > 0 && m_chance(m_random) < m_rate; }

private:
    double m_rate;
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_chance{0.0, 1.0};
};

// Hands each datagram the engine sends to the device and delivers the device's answers on the next
// turn of the event loop, each of them subject to the loss.
class LossyLink : public Zan::AbstractDataExchanger
{
public:
    using Device = std::function<QList<QByteArray>(const QByteArray &)>;

    LossyLink(Loss &loss, Device device) : m_loss(loss), m_device(std::move(device)) {}

    bool sendDataForProtocol(Zan::AbstractDEProtocol *protocol, const QByteArray &data) override
    {
        ++sent;
        ++datagrams;
        countResend(data);
        if (m_loss.strikes())
            return true;
        for (const QByteArray &reply : m_device(data)) {
            ++datagrams;
            if (m_loss.strikes())
                continue;
            QTimer::singleShot(0, protocol, [protocol, reply] { protocol->processIncomingData(reply); });
        }
        return true;
    }
    bool isReadyForComm(Zan::AbstractDEProtocol *) const override { return true; }
    void notifyCmdSent(const Zan::DeviceCommand &) override {}
    void notifyTimeout(const Zan::DeviceCommand &) override
    {
        timedOut = true;
        if (done)
            done();
    }
    void redetermineBestSocket(Zan::AbstractDEProtocol *, const Zan::DeviceCommand &) override {}

    // Called when the engine gives a command up.
    std::function<void()> done;
    qint64 sent = 0;      // by the engine, resends included
    qint64 datagrams = 0; // both directions, lost ones included
    qint64 resends = 0;   // block messages (or other messages) the engine sent again
    bool timedOut = false;

private:
    void countResend(const QByteArray &data)
    {
        const Zan::BasicHeader h(data);
        const auto block = h.isFlagSet(Zan::BasicHeader::BLO) ? Zan::tV2BlockMsg::fromBytes(h.msgData())
                                                               : std::nullopt;
        const int key = block ? block->blockNo : -1;
        if (m_sentKeys.contains(key))
            ++resends;
        m_sentKeys.insert(key);
    }

    Loss &m_loss;
    Device m_device;
    QSet<int> m_sentKeys;
};

} // namespace bench
