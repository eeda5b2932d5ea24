#pragma once

#include "zan/cuscon/cusconctltype.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscondef/cusconconnection.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace Zan {

// One control of a controller and the channels it drives, possibly on several devices.
struct CusConCtlDefinition
{
    // Latin-1; devices keep at most 24 bytes of it.
    QByteArray name;
    CusConCtlType type = CusConCtlType::NOTSET;
    std::vector<CusConConnection> connections;
    // EQ controls: the band layout and neutral bands (its band count is the control's); others: no bands.
    CusConEqValue defaultValueEq;

    QString qtName() const { return QString::fromLatin1(name); }
    // How often the device's channel is connected; a channel may be connected more than once.
    int nConnectionsTo(DeviceUniqueId deviceUniqueId, const TIAddr &address) const;
};

} // namespace Zan
