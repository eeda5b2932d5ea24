#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QVBoxLayout;
class WidgetModelConnector;

namespace Qel {
class RiggableDeviceObject;
}

// The elements of a system in a fixed cluster setup: type names, filter settings and gains, the total
// weight and, for a single element or a beam-steered cluster, the tilt.
class ClusterComponentEditor : public QWidget
{
    Q_OBJECT

public:
    class ClusterComponentEditorLine;

    explicit ClusterComponentEditor(QWidget *parent = nullptr);
    ~ClusterComponentEditor() override;

    void setObject(Qel::RiggableDeviceObject *object);
    Qel::RiggableDeviceObject *object() const;
    void updateUi();
    void resetComponentsBoxes();
    void addComponentEdit();
    void removeComponentEdit();

    int lineCount() const { return int(m_lines.size()); }
    ClusterComponentEditorLine *line(int index) const { return m_lines.at(size_t(index)).get(); }
    QDoubleSpinBox *tiltBox() const { return m_tiltBox; }
    QDoubleSpinBox *weightBox() const { return m_weightBox; }

public slots:
    void onSystemObjectChanged(const QString &key);

private:
    QDoubleSpinBox *m_weightBox;
    QDoubleSpinBox *m_tiltBox;
    QLabel *m_tiltLabel;
    QVBoxLayout *m_componentsLayout;
    std::vector<std::unique_ptr<ClusterComponentEditorLine>> m_lines;
    QPointer<Qel::RiggableDeviceObject> m_object;
    WidgetModelConnector *m_connector;
};
