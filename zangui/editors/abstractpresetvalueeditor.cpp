/*
 * Gives the editors' base a setRange that does nothing, so editors without limits need no
 * override.
 */
#include "zangui/editors/abstractpresetvalueeditor.h"

namespace ZanGui {

AbstractPresetValueEditor::AbstractPresetValueEditor(QWidget *parent)
    : QWidget(parent)
{
}

AbstractPresetValueEditor::~AbstractPresetValueEditor() = default;

void AbstractPresetValueEditor::setRange(double, double)
{
}

} // namespace ZanGui
