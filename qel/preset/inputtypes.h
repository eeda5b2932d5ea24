#pragma once

#include "zan/common/dspenums.h"
#include "zan/common/userinputtype.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace Qel {

// The single inputs an input type stands for: a sum gives its two inputs, Off none, any other type
// itself.
QVector<Zan::Inputtype> expandItype(Zan::Inputtype type);

// The hardware input a "User" type stands for under the device's user input setting; every other
// type unchanged. A "User" type under a setting that selects nothing gives Off, with a warning.
Zan::Inputtype effectiveItype(Zan::Inputtype type, Zan::UserInputType setting);

// Display names of the hardware input types; look up with value() for an empty default.
extern const QMap<Zan::Inputtype, QString> NameForHwInput;

// The input types the device's own input setting selects: User1, User2, UserSum, User3, User4, UserSum34.
extern const QVector<Zan::Inputtype> UserInputs;

} // namespace Qel
