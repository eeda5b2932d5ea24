#pragma once

#include "qel/preset/xoverpresetids.h"

#include <QValidator>

namespace Qel {

// Checks a product-line, speaker-component or preset id as the user types it
// (Qel::Amp2::checkIdValidity: valid, incomplete, invalid become Acceptable, Intermediate, Invalid).
class SystemIdValidator : public QValidator
{
    Q_OBJECT

public:
    explicit SystemIdValidator(Amp2::IdType kind, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

private:
    Amp2::IdType m_kind;
};

} // namespace Qel
