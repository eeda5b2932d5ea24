#pragma once

#include <QWidget>

class QDoubleSpinBox;
class WidgetModelConnector;

namespace Qel {
class ListenerObject;
}

// The dimensions of an audience area of this shape, bound to the area's keys; the area owns the rules.
class LisoAreaGeomPageRect : public QWidget
{
    Q_OBJECT

public:
    explicit LisoAreaGeomPageRect(QWidget *parent = nullptr);
    ~LisoAreaGeomPageRect() override;

    // Null unbinds the page; its boxes keep their last values.
    void setObject(Qel::ListenerObject *obj);

private:
    WidgetModelConnector *m_connector;
};
