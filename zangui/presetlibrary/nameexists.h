#pragma once

#include "zan/common/exception.h"

namespace ZanGui {

// A preset library refused a name that another preset of the same type already has.
class NameExists : public Zan::IllegalPresetName
{
public:
    explicit NameExists(const QString &name) : Zan::IllegalPresetName(name, QStringLiteral("Name already exists.")) {}
};

} // namespace ZanGui
