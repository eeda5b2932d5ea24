#pragma once

// The designer's colours: the pens and brushes of the response curves by curve id, and the colours,
// brushes, pens and style sheets the plots, the signal-flow diagram, the resource bars, the preset
// overview, the block editors and the designer window share. Built once at start-up, never changed.

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QString>

namespace Qel {
struct FullCurveId;
}

namespace Palette {

// The application's text colour, its hue kept, made to read on a cell of that background (the light
// look's cell colours behind the dark look's white text read at 1.2 to 1.6:1).
QColor readableTextOn(const QColor &background);

// Outputs take the hue 60 * channel + 37 (defined for outputs 0 to 5), inputs a warm grey.
QPen penByCurveId(const Qel::FullCurveId &id);
// A translucent fill for the curves relative to unity gain, no brush for the others.
QBrush brushByCurveId(const Qel::FullCurveId &id);
// The pen of the FIR window curve.
QPen windowPenByCurveId(const Qel::FullCurveId &id);
// The "Total" pen of the output.
QPen signalFlowWireOutput(int output);

extern const QBrush SignalFlowBackground;
extern const QColor SignalFlowElementBorder;
extern const QColor SignalFlowElementBorderHover;
extern const QColor SignalFlowElementBorderActive;
extern const QBrush SignalFlowElementBackground;
extern const QBrush SignalFlowElementBackgroundDisabled;
extern const QBrush SignalFlowElementBackgroundHover;
extern const QBrush SignalFlowElementBackgroundActive;
extern const QColor SignalFlowElementFont;
extern const QColor SignalFlowGroupBackground;
extern const QColor SignalFlowGroupBorder;
extern const QPen SignalFlowWireStd;
extern const QString TableViewStyleSheet;
extern const QString ResourceBarStyleSheetGood;
extern const QString ResourceBarStyleSheetAlmostFull;
extern const QString ResourceBarStyleSheetOverFull;
extern const QColor WarningControlColor;
extern const QString PlotControlStyleSheet;
extern const QColor SpecialValueColor;
extern const QString SpecialValueStyleSheet;
extern const QColor PlotFontBackground;
extern const QColor PlotFontColour;
extern const QColor PlotBackground;
extern const QString BusyAnimationStyleSheet;
extern const QColor InactiveTableCellBackground;
extern const QBrush IndicatorAdvancedBg;
extern const QBrush IndicatorSimpleBg;
extern const QBrush IndicatorWarningBg;
extern const QBrush IndicatorAdvancedBgTp;
extern const QBrush IndicatorSimpleBgTp;
extern const QPen IndicatorFg;
extern const QString JovDeveloperStyleSheet;

} // namespace Palette
