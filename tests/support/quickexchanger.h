#pragma once

#include "zan/protocol/ipdataexchanger.h"
#include "zan/protocol/v2dataexchangerprotocol.h"

// The real network transport with a short version-2 answer time-out, so that silence ends in
// milliseconds.
class QuickExchanger : public Zan::IpDataExchanger
{
public:
    using Zan::IpDataExchanger::IpDataExchanger;

protected:
    Zan::AbstractDEProtocol *createProtocol(int version) override
    {
        Zan::AbstractDEProtocol *p = Zan::IpDataExchanger::createProtocol(version);
        if (auto *v2 = qobject_cast<Zan::V2DataExchangerProtocol *>(p))
            v2->setAnswerTimeoutMs(60);
        return p;
    }
};
