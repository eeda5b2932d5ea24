#pragma once

#include <QWidget>

class QDoubleSpinBox;
class WidgetModelConnector;

namespace Qel {
class ListenerObject;
}

// The dimensions of an audience area of this shape, bound to the area's keys; the area owns the rules.
class LisoAreaGeomPageAnnularSector : public QWidget
{
    Q_OBJECT

public:
    explicit LisoAreaGeomPageAnnularSector(QWidget *parent = nullptr);
    ~LisoAreaGeomPageAnnularSector() override;

    // Null unbinds the page; its boxes keep their last values.
    void setObject(Qel::ListenerObject *obj);

    // The outer radius stays at least 0.01 m above the inner one in what the user can enter.
    void updateOuterRadiusLimit();
    void updateInnerRadiusLimit();

private:
    WidgetModelConnector *m_connector;
    QDoubleSpinBox *m_innerRadiusBox;
    QDoubleSpinBox *m_outerRadiusBox;
};
