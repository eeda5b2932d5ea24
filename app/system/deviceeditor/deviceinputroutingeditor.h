#pragma once

// One line per input of a scenario device: which device and which of its outputs feed the input. Each line
// edits one routing row; loudspeaker systems get a button per line that routes the following inputs from
// the next outputs of the same device in one step.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QGridLayout;

namespace Qel {
class DeviceObject;
class RoutingModel;
class ScenarioDbManager;
} // namespace Qel

class DeviceInputRoutingEditor : public QWidget
{
    Q_OBJECT
public:
    class Line;

    explicit DeviceInputRoutingEditor(QWidget *parent = nullptr);
    ~DeviceInputRoutingEditor() override;

    // Once, before setObject; the manager must hold a routing model.
    void init(Qel::ScenarioDbManager *manager);
    void setObject(Qel::DeviceObject *object);

    void resetInputLines();
    void copyDownFromRow(int row);

    int lineCount() const { return int(m_lines.size()); }
    const Line *line(int index) const { return m_lines.at(size_t(index)).get(); }

private:
    friend class Line;
    void onDeviceObjectChanged(const QString &key);
    void onSpeakerComponentChanged(const QString &key, int index);

    int m_rowCounter = 0;
    std::vector<std::unique_ptr<Line>> m_lines;
    QGridLayout *m_grid = nullptr;
    QPointer<Qel::DeviceObject> m_object;
    Qel::ScenarioDbManager *m_manager = nullptr;
    Qel::RoutingModel *m_routingModel = nullptr;
};
