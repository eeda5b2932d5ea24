#pragma once

// What the scenario pane and the properties dialog share: widgets bound to keys of the scenario row,
// filled from it and written into it, each direction guarded against the echo of the other.

#include <QHash>
#include <QString>
#include <QVariant>

class QWidget;

namespace Qel {
class Scenario;
}

class ScenarioRowBinding
{
public:
    explicit ScenarioRowBinding(Qel::Scenario *row) : m_row(row) {}

    void bind(const QString &key, QWidget *widget) { m_widgets.insert(key, widget); }
    Qel::Scenario *row() const { return m_row; }

    // Every bound widget from the row.
    void fillAll();
    // The key's widget from the row, unless the change is this binding's own write.
    void fill(const QString &key);
    // Writes the value, unless it comes from a fill.
    void write(const QString &key, const QVariant &value);

private:
    QVariant read(const QString &key) const;

    Qel::Scenario *m_row;
    QHash<QString, QWidget *> m_widgets;
    bool m_updating = false;
    bool m_writing = false;
};
