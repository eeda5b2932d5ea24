#include "qel/cuscon/namevalidator.h"

#include "qel/cuscon/manager.h"
#include "zan/device/namerules.h"

namespace Qel::Cus {

NameValidator::NameValidator(const Manager *manager, QObject *parent)
    : QValidator(parent)
    , m_manager(manager)
{
    connect(manager, &Manager::cusConFound, this, &QValidator::changed);
    connect(manager, &Manager::cusConRemoved, this, &QValidator::changed);
}

void NameValidator::setAllowReplace(const QString &name)
{
    m_allowedName = name;
    emit changed();
}

QValidator::State NameValidator::validate(QString &input, int & /*pos*/) const
{
    const State general = Zan::validateName(input, MaxLength + 1);
    if (general != Acceptable)
        return general;
    if (input == m_allowedName)
        return Acceptable;
    return m_manager->cusConDisplayNames().contains(input) ? Intermediate : Acceptable;
}

void NameValidator::fixup(QString &input) const
{
    fixupCusConName(input, MaxLength);
}

void fixupCusConName(QString &input, int maxLength)
{
    if (input.size() > maxLength)
        input = input.simplified().left(maxLength);
    // QString::toLatin1 turns what Latin-1 lacks into "?".
    input = QString::fromLatin1(input.toLatin1());
}

} // namespace Qel::Cus
