#pragma once

// Pieces the rigging, cluster and single speaker editors share.

#include "qel/scenario/riggabledeviceobject.h"

class QComboBox;
class QDoubleSpinBox;
class QWidget;

// A box that only shows a value: read-only, without step buttons.
QDoubleSpinBox *makeReadOnlySpinBox(QWidget *parent, const QString &suffix, double min, double max, int decimals);

// The element's filter settings (text the name, data the index), shown only when there are several;
// with one or none the combo is hidden and left as it was.
void updateFilterCombo(QComboBox *combo, const Qel::RiggableDeviceObject::ComponentProxy *proxy);

// Shown for a speaker element of a system without beam steering.
bool showsElementGain(const Qel::RiggableDeviceObject::ComponentProxy *proxy, const Qel::RiggableDeviceObject *object);
