/*
 * Checks typed IPv4 addresses, netmasks and device names. Both address validators first fill the
 * input mask's blanks and then parse the text to a 32-bit number, on which they decide.
 */
#include "zangui/input/validators.h"

#include "zan/device/namerules.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace ZanGui {

namespace {

QString withMaskBlanksFilled(const QString &input)
{
    QString text = input;
    // Wholly blank octets must become 0 before single blanks are removed, or they would vanish:
    // "19_.___" turns into "19.0".
    text.replace(QLatin1String("___"), QLatin1String("0"));
    text.remove(QLatin1Char('_'));
    return text;
}

// False, leaving address as it was, when the text is no IPv4 address.
bool parseIpv4(const QString &text, quint32 &address)
{
    QHostAddress host;
    // QHostAddress also reads IPv6, which the protocol test turns away.
    if (!host.setAddress(text) || host.protocol() != QAbstractSocket::IPv4Protocol || host.toString().isEmpty())
        return false;
    address = host.toIPv4Address();
    return true;
}

} // namespace

QString normalizedIpAddress(const QString &text)
{
    static const QRegularExpression dotted(QStringLiteral(
        "^(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
        "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$"));
    const QRegularExpressionMatch match = dotted.match(text);
    if (!match.hasMatch())
        return text;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(match.captured(1).toInt())
        .arg(match.captured(2).toInt())
        .arg(match.captured(3).toInt())
        .arg(match.captured(4).toInt());
}

QValidator::State IpValidator::validate(QString &input, int &) const
{
    quint32 address = 0;
    if (!parseIpv4(normalizedIpAddress(withMaskBlanksFilled(input)), address))
        return Invalid;
    return address == 0 ? Intermediate : Acceptable;
}

QValidator::State NetmaskValidator::validate(QString &input, int &) const
{
    quint32 mask = 0;
    if (!parseIpv4(withMaskBlanksFilled(input), mask))
        return Invalid;
    int ones = 0;
    while (ones < 32 && (mask & (0x80000000u >> ones)))
        ++ones;
    const bool contiguous = ones == 32 || (mask << ones) == 0;
    return contiguous && ones >= 1 && ones <= 30 ? Acceptable : Intermediate;
}

NameValidator::NameValidator(int maxLength, QObject *parent) : QValidator(parent), m_maxLength(maxLength) {}

QValidator::State NameValidator::validate(QString &input, int &) const
{
    return Zan::validateName(input, m_maxLength);
}

void NameValidator::fixup(QString &input) const
{
    fixupName(input, m_maxLength);
}

void NameValidator::fixupName(QString &text, int maximum)
{
    // A text of exactly maximum characters is already too long: with 8, it is cut to 7.
    // Simplifying first drops spare spaces before any letters, and qMax matters because left()
    // with a negative count returns the whole text.
    if (text.size() >= maximum)
        text = text.simplified().left(qMax(0, maximum - 1));
    text = QString::fromLatin1(text.toLatin1());
}

} // namespace ZanGui
