/*
 * Builds the text position of a value step by step; cd and at copy the path and extend the copy,
 * so one parent serves many children.
 */
#include "zan/device/jsonpath.h"

namespace Zan {

JsonPath::JsonPath(const QString &root)
    : m_root(root)
{
}

JsonPath JsonPath::cd(const QString &key) const
{
    JsonPath p = *this;
    p.m_steps.append(Step(key));
    return p;
}

JsonPath JsonPath::at(int index) const
{
    JsonPath p = *this;
    p.m_steps.append(Step(index));
    return p;
}

QString JsonPath::toString() const
{
    QString text = m_root + QStringLiteral("::$");
    // Steps x and 2 under root a.json print as a.json::$.x[2].
    for (const Step &step : m_steps) {
        if (const QString *key = std::get_if<QString>(&step))
            text += QLatin1Char('.') + *key;
        else
            text += QLatin1Char('[') + QString::number(std::get<int>(step)) + QLatin1Char(']');
    }
    return text;
}

} // namespace Zan
