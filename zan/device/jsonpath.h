#pragma once

#include <QString>
#include <QVector>

#include <variant>

namespace Zan {

// Where a value sits in a JSON file: the file name and the member keys and array indices leading to it.
// Prints as file.json::$.preset_limits[2].max.
class JsonPath
{
public:
    using Step = std::variant<QString, int>;

    JsonPath() = default;
    explicit JsonPath(const QString &root);

    JsonPath cd(const QString &key) const;
    JsonPath at(int index) const;

    QString toString() const;

    const QString &root() const { return m_root; }
    const QVector<Step> &steps() const { return m_steps; }

private:
    QString m_root;
    QVector<Step> m_steps;
};

} // namespace Zan
