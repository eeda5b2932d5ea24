/*
 * Supplies the base part of a value editor, whose setRange ignores both bounds.
 */
#include "zangui/connector/abstractpresetvalueeditor.h"

AbstractPresetValueEditor::AbstractPresetValueEditor(QWidget *parent)
    : QWidget(parent)
{
}

AbstractPresetValueEditor::~AbstractPresetValueEditor() = default;

void AbstractPresetValueEditor::setRange(double, double)
{
}
