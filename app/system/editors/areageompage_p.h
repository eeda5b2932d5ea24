#pragma once

// What the four area geometry pages share: a table row per bound box, and the form built from it. A box
// takes its unit and range from the field table that holds its key.

#include "qel/store/fieldspec.h"

#include <QString>

class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QWidget;
class WidgetModelConnector;

namespace AreaGeom {

struct BoxSpec
{
    const char *objectName;
    Qel::FieldKey<double> key;
    QString label;
    QString labelToolTip;
    QString boxToolTip;
    bool keyboardTracking;
    // Angles: whole degrees that wrap at 360 (the unit and range come from the field table).
    bool angle = false;
};

QString dimensionsHeading();
QString heightLabel();
QString heightToolTip();
QString totalLengthLabel();

// A page's three-column grid of equal stretch with zero margins.
QGridLayout *makeGrid(QWidget *page);
QLabel *makeHeading(const QString &text, QWidget *page);
// The box with its label in a row of spacing 3, bound to its key, its suffix the unit fields give the key;
// the row is placed in the grid.
QDoubleSpinBox *addBox(QGridLayout *grid, int row, int column, const BoxSpec &spec, Qel::FieldTable fields,
                       WidgetModelConnector *connector, QWidget *page);
// A row that takes the remaining height.
void addSpacerRow(QGridLayout *grid, int row);

} // namespace AreaGeom
