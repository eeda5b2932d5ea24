/*
 * Translates the result of Amp2::checkIdValidity for the id kind fixed at construction into a
 * validator state; text and cursor stay untouched.
 */
#include "qel/preset/systemidvalidator.h"

namespace Qel {

SystemIdValidator::SystemIdValidator(Amp2::IdType kind, QObject *parent)
    : QValidator(parent)
    , m_kind(kind)
{
}

QValidator::State SystemIdValidator::validate(QString &input, int &) const
{
    // The numbers are the Valid and Incomplete constants of xoverpresetids.cpp, so both places
    // must change together.
    switch (Amp2::checkIdValidity(input, m_kind)) {
    case 0: return Acceptable;
    case 1: return Intermediate;
    default: return Invalid;
    }
}

} // namespace Qel
