#pragma once

// What a field table tells a spin box: the suffix of the field's unit and the range the object enforces.
// The widget-model connector applies it when it binds, a form where it builds a box for a field.

class QWidget;

namespace Qel {
struct FieldSpec;
}

// Gives a QDoubleSpinBox or QSpinBox its field's unit as suffix (m, deg as "°", dB, dB/oct; any other after
// a space) and the field's range where it has one. A field without a unit, and "Hz" (frequency boxes spell
// Hz or kHz themselves as the value asks), leave the box's own suffix; other widgets are left alone.
void applyFieldUnitAndRange(QWidget *widget, const Qel::FieldSpec &spec);
