#include "qel/store/fieldspec.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

namespace Qel {

namespace {

bool isText(const QVariant &value)
{
    return value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray;
}

bool isNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isInteger(const QVariant &value)
{
    return isNumber(value) && value.userType() != QMetaType::Float && value.userType() != QMetaType::Double;
}

// A number of the value: numbers as they are, a text only when it spells one (in the C locale, as the
// files store it); nothing for a flag or any other type.
std::optional<double> numberOf(const QVariant &value)
{
    bool ok = false;
    double number = 0.0;
    if (isNumber(value))
        number = value.toDouble(&ok);
    else if (isText(value))
        number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

FieldValueCheck checkNumber(const FieldSpec &field, QVariant &value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return FieldValueCheck::Refused;
    const bool integral = std::trunc(*number) == *number;
    if (field.type == FieldType::Int && !integral)
        return FieldValueCheck::Refused;
    // A number keeps its own type (a unique id stays unsigned); a text becomes the row's.
    if (isText(value))
        value = field.type == FieldType::Int ? QVariant(qlonglong(*number)) : QVariant(*number);
    if (field.hasRange() && (*number < field.minimum || *number > field.maximum)) {
        const double turn = field.maximum - field.minimum;
        const double clamped = field.has(DirectionField) ? *number - turn * std::floor((*number - field.minimum) / turn)
                                                         : std::clamp(*number, field.minimum, field.maximum);
        value = field.type == FieldType::Int ? QVariant(qlonglong(std::round(clamped))) : QVariant(clamped);
        return FieldValueCheck::Clamped;
    }
    return FieldValueCheck::Fits;
}

FieldValueCheck checkFlag(QVariant &value)
{
    if (value.userType() == QMetaType::Bool)
        return FieldValueCheck::Fits;
    // What a file or a record gives for a flag: 0 or 1, as a number or spelled so, or its name.
    static const QStringList falseSpellings{QStringLiteral("0"), QStringLiteral("false")};
    static const QStringList trueSpellings{QStringLiteral("1"), QStringLiteral("true")};
    if (isInteger(value) && (value.toLongLong() == 0 || value.toLongLong() == 1))
        return FieldValueCheck::Fits;
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (falseSpellings.contains(text, Qt::CaseInsensitive) || trueSpellings.contains(text, Qt::CaseInsensitive)) {
            value = trueSpellings.contains(text, Qt::CaseInsensitive);
            return FieldValueCheck::Fits;
        }
    }
    return FieldValueCheck::Refused;
}

} // namespace

FieldValueCheck checkFieldValue(const FieldSpec &field, QVariant &value)
{
    if (value.isNull())
        return FieldValueCheck::Fits;
    switch (field.type) {
    case FieldType::Int:
    case FieldType::Real:
        return checkNumber(field, value);
    case FieldType::Bool:
        return checkFlag(value);
    case FieldType::Text:
        return isText(value) ? FieldValueCheck::Fits : FieldValueCheck::Refused;
    case FieldType::Colour:
        // A colour's name, or a colour (stored by its name).
        if (value.userType() == QMetaType::QColor)
            return value.value<QColor>().isValid() ? FieldValueCheck::Fits : FieldValueCheck::Refused;
        return isText(value) && QColor::isValidColor(value.toString()) ? FieldValueCheck::Fits : FieldValueCheck::Refused;
    }
    return FieldValueCheck::Refused;
}

const char *internedKey(const QString &key)
{
    static std::mutex mutex;
    // Nodes never move: the texts stay where they are while others are added.
    static std::unordered_set<std::string> keys;
    const std::lock_guard<std::mutex> lock(mutex);
    return keys.insert(key.toStdString()).first->c_str();
}

const FieldSpec *FieldTable::find(const QString &key) const
{
    for (const FieldSpec &spec : *this) {
        if (key == QLatin1String(spec.key))
            return &spec;
    }
    return nullptr;
}

QStringList FieldTable::columns(const char *table, int fileVersion, bool withOwnerLinks) const
{
    QStringList names;
    for (const FieldSpec &spec : *this) {
        if (std::strcmp(spec.table, table) != 0 || spec.sinceVersion > fileVersion)
            continue;
        if (spec.has(OwnerLinkField) && !withOwnerLinks)
            continue;
        names << spec.columnString();
    }
    return names;
}

} // namespace Qel
