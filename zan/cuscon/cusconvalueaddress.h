#pragma once

#include <QByteArray>
#include <QMetaType>

namespace Zan {

// Names a changed controller value: the controller id and a control position; -1 stands for the whole
// value set after a read and for the controller bypass after a bypass command.
struct CusConValueAddress
{
    QByteArray cusConId;
    int pos = -1;
};

inline bool operator==(const CusConValueAddress &a, const CusConValueAddress &b)
{
    return a.cusConId == b.cusConId && a.pos == b.pos;
}

} // namespace Zan

Q_DECLARE_METATYPE(Zan::CusConValueAddress)
