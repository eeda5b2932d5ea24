#pragma once

#include "zan/cuscondef/tcusconinfowithname.h"
#include "zan/devices/devicerequest.h"

#include <QVector>

namespace Zan {

// Reads the controllers stored on a device: one list per component, in the order the answers come.
class RetrieveCusconListRequest : public DeviceRequest
{
    Q_OBJECT
public:
    struct Result
    {
        QVector<QVector<tCusConInfoWithName>> lists;

        // Every list as long as the first and, record by record, equal in its info part (names aside).
        bool isConsistent() const;
    };

    explicit RetrieveCusconListRequest(Device *device);

    const Result &result() const { return m_result; }

    // The 64-byte records after the 4-byte flags of one answer; a shorter tail is ignored.
    static QVector<tCusConInfoWithName> recordsOfAnswer(const QByteArray &data);

public slots:
    void send() override;

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    Result m_result;
    int m_received = 0;
};

} // namespace Zan
