#pragma once

#include <QWidget>

class QDoubleSpinBox;
class WidgetModelConnector;

namespace Qel {
class ListenerObject;
}

// The dimensions of an audience area of this shape, bound to the area's keys; the area owns the rules.
class LisoAreaGeomPageSector : public QWidget
{
    Q_OBJECT

public:
    explicit LisoAreaGeomPageSector(QWidget *parent = nullptr);
    ~LisoAreaGeomPageSector() override;

    // Null unbinds the page; its boxes keep their last values.
    void setObject(Qel::ListenerObject *obj);

private:
    WidgetModelConnector *m_connector;
};
