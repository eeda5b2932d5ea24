#pragma once

#include <QValidator>

class QString;

namespace Zan {

// Intermediate for an empty name; Invalid for maxLength or more characters or text outside Latin-1;
// Acceptable otherwise. Name validators of the widget kit return this directly.
QValidator::State validateName(const QString &name, int maxLength);

} // namespace Zan
