#pragma once

#include "zan/cuscon/cusconctltype.h"

#include <QValidator>

namespace Qel::Cus {

class DefinitionModel;

// Checks the name of a control as it is typed: 1 to 23 Latin-1 characters, not the name of a control of the
// same type in the controller being built.
class NameValidatorCtl : public QValidator
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 23;

    explicit NameValidatorCtl(const DefinitionModel *model, QObject *parent = nullptr);

    void setType(Zan::CusConCtlType type);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    const DefinitionModel *m_model;
    Zan::CusConCtlType m_type = Zan::CusConCtlType::NOTSET;
};

} // namespace Qel::Cus
