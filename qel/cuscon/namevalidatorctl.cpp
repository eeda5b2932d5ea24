#include "qel/cuscon/namevalidatorctl.h"

#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/namevalidator.h"
#include "zan/device/namerules.h"

namespace Qel::Cus {

NameValidatorCtl::NameValidatorCtl(const DefinitionModel *model, QObject *parent)
    : QValidator(parent)
    , m_model(model)
{
    connect(model, &QAbstractItemModel::dataChanged, this, &QValidator::changed);
}

void NameValidatorCtl::setType(Zan::CusConCtlType type)
{
    m_type = type;
    emit changed();
}

QValidator::State NameValidatorCtl::validate(QString &input, int & /*pos*/) const
{
    const State general = Zan::validateName(input, MaxLength + 1);
    if (general != Acceptable)
        return general;
    // Every control of the type counts, also the one being named.
    return m_model->ctlNamesOfType(m_type).contains(input) ? Intermediate : Acceptable;
}

void NameValidatorCtl::fixup(QString &input) const
{
    fixupCusConName(input, MaxLength);
}

} // namespace Qel::Cus
