#pragma once

#include <QString>
#include <QValidator>

namespace ZanGui {

// The text with leading zeros of its four octets dropped when it is a dotted IPv4 address; else unchanged.
QString normalizedIpAddress(const QString &text);

// Blanks of the input mask "000.000.000.000;_" count as 0, so an untouched field is Intermediate, not Invalid.
class IpValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// Acceptable only for a contiguous mask of 1 to 30 leading ones.
class NetmaskValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// Names stored on devices: shorter than the maximum and Latin-1 only.
class NameValidator : public QValidator
{
    Q_OBJECT
public:
    explicit NameValidator(int maxLength, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    // A too-long text is simplified and cut to maximum − 1; characters Latin-1 lacks become "?".
    static void fixupName(QString &text, int maximum);

private:
    int m_maxLength;
};

} // namespace ZanGui
