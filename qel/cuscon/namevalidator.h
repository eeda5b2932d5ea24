#pragma once

#include <QValidator>

namespace Qel::Cus {

class Manager;

// Checks the display name of a new controller: 1 to 31 Latin-1 characters, not the name of a controller the
// manager knows, unless it is the one being replaced.
class NameValidator : public QValidator
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 31;

    explicit NameValidator(const Manager *manager, QObject *parent = nullptr);

    // The name that may be reused: that of the controller the new one replaces.
    void setAllowReplace(const QString &name);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    const Manager *m_manager;
    QString m_allowedName;
};

// Cuts a pasted name to maxLength characters (white space simplified first) and makes it Latin-1, with
// "?" for what Latin-1 lacks. Shared by the controller and control name validators.
void fixupCusConName(QString &input, int maxLength);

} // namespace Qel::Cus
