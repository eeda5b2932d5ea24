/*
 * Defines what one input line holds: its widgets, their binding to a routing row and the options
 * that fill both boxes.
 */
#pragma once

#include "app/system/deviceeditor/deviceinputroutingeditor.h"

#include <QMetaObject>
#include <QPair>
#include <QStringList>
#include <QVector>

class QLabel;
class QPushButton;
class WidgetModelConnector;

namespace Qel {
class RoutingObject;
}

namespace ZanGui {
class CautiousComboBox;
}

class DeviceInputRoutingEditor::Line
{
public:
    Line(DeviceInputRoutingEditor *editor, Qel::RoutingObject *routing);
    ~Line();
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    void updateDeviceSelection();
    void updatePortSelection();
    void markAsLast();
    bool hasSelection() const;

    DeviceInputRoutingEditor *editor;
    /* Guarded, since the row can be deleted while the line still stands. */
    QPointer<Qel::RoutingObject> routing;
    QMetaObject::Connection connection;
    QLabel *label = nullptr;
    ZanGui::CautiousComboBox *deviceBox = nullptr;
    ZanGui::CautiousComboBox *portBox = nullptr;
    QPushButton *copyDownButton = nullptr;
    WidgetModelConnector *connector = nullptr;
    /* Filled by updateDeviceSelection; updatePortSelection looks up the current device's ports
       here. */
    QVector<QPair<Qel::DeviceObject *, QStringList>> outputOptions;
};
