#pragma once

#include "zan/common/dspenums.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace Qel {

// The single inputs an input type stands for: a sum gives its two inputs, Off none, any other type
// itself.
QVector<Zan::Inputtype> expandItype(Zan::Inputtype type);

// Display names of the hardware input types; look up with value() for an empty default.
extern const QMap<Zan::Inputtype, QString> NameForHwInput;

} // namespace Qel
