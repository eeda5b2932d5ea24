/*
 * Derives curve pens and brushes from a curve id and defines the shared colours and style sheets.
 * The hue comes from side and channel, saturation and value from a pair table, and the kind picks
 * the pair, width and line style; Overlay alone has a fixed colour. The constants are set up from
 * top to bottom at start-up, and some call the functions above or copy an earlier constant, so
 * their order matters. Static initialisers in other source files cannot rely on them being ready.
 */
#include "app/designer/widgets/palette.h"

#include "app/common/readablecolour.h"
#include "app/designer/widgets/verticalgradientbrush.h"
#include "qel/signalflow/curveid.h"

#include <QApplication>
#include <QPalette>
#include <QRadialGradient>

namespace {

// Also the offset of the output hues, so output 0 shares this hue and differs from the inputs by
// its much higher saturation.
constexpr int InputHue = 37;

// Both parts are on QColor's HSV scale of 0 to 255.
struct SaturationValue
{
    int saturation;
    int value;
};

// Pair A and pair B of each side, indexed by side.
constexpr SaturationValue PairA[] = {{5, 220}, {135, 210}};
// Entry 0 is for inputs, entry 1 for outputs. Against pair A, inputs get lighter (250 for 220) and
// outputs more saturated (245 for 135).
constexpr SaturationValue PairB[] = {{5, 250}, {245, 210}};

bool isOutput(const Qel::FullCurveId &id) { return id.side == Qel::OutputSide; }

// Hues are defined for outputs 0 to 5; later outputs wrap around the circle rather than giving an
// invalid colour.
int hueOf(const Qel::FullCurveId &id)
{
    // Outputs 0 to 5 get 37, 97, 157, 217, 277 and 337; output 6 gives 397 and wraps to 37 again.
    // The second modulo covers negative channels, where % gives a negative result: -1 gives -23
    // and then 337.
    if (!isOutput(id))
        return InputHue;
    return ((60 * id.channel + InputHue) % 360 + 360) % 360;
}

QColor colour(const Qel::FullCurveId &id, SaturationValue sv) { return QColor::fromHsv(hueOf(id), sv.saturation, sv.value); }

QPen curvePen(const QColor &colour, int width, Qt::PenStyle style)
{
    // Bevel joins keep sharp peaks of a curve from growing long mitre spikes.
    QPen pen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

QBrush radialBackground()
{
    // The focal point puts the lightest spot 70 units above the centre. From there the value falls
    // from 250 to 220 at radius 350 and stays at 220 beyond.
    QRadialGradient gradient(QPointF(0, 0), 350, QPointF(0, -70));
    gradient.setColorAt(0, QColor::fromHsv(37, 5, 250));
    gradient.setColorAt(1, QColor::fromHsv(37, 5, 220));
    return QBrush(gradient);
}

// The count stands over the chunk (a bar almost full has it under the whole count): a light chunk takes
// dark text, as the style's white on the yellow read 1.65:1.
QString resourceBarStyleSheet(const char *rgba, const char *textColour = nullptr)
{
    // Without a text colour no colour rule is written, and the count keeps the one it has from the
    // style.
    const QString text = textColour ? QStringLiteral(" color: %1;").arg(QLatin1String(textColour)) : QString();
    return QStringLiteral("QProgressBar { text-align: center;%1} QProgressBar::chunk {               "
                          "background-color: rgba(%2);               margin: 2px;}")
        .arg(text, QLatin1String(rgba));
}

} // namespace

namespace Palette {

QColor readableTextOn(const QColor &background)
{
    // The palette is read on each call, so the result follows a later change of the application's
    // colours.
    return ReadableColour::on(QApplication::palette().color(QPalette::Text), {background});
}

QPen penByCurveId(const Qel::FullCurveId &id)
{
    // Index into the pair tables; whatever is not an output counts as an input.
    const int side = isOutput(id) ? 1 : 0;
    switch (id.kind) {
    case Qel::Measurement:
        return curvePen(colour(id, PairA[side]), 2, Qt::DotLine);
    case Qel::Iir:
    case Qel::MasterEq:
        return curvePen(colour(id, PairA[side]), 1, Qt::DashLine);
    case Qel::Fir:
        return curvePen(colour(id, PairA[side]), 1, Qt::DashDotLine);
    case Qel::Net:
        // The signal-flow wires use this pen as well, so a change here alters the diagram too.
        return curvePen(colour(id, PairB[side]), 2, Qt::SolidLine);
    case Qel::NetFilter:
        return curvePen(colour(id, PairB[side]), 1, Qt::SolidLine);
    case Qel::Sum:
        return curvePen(colour(id, PairA[side]), 1, Qt::SolidLine);
    case Qel::Overlay:
        // Ignores side and channel. Hue 217 is also that of output 3, but the saturation of 90 is
        // below both output pairs.
        return curvePen(QColor::fromHsv(217, 90, 200), 2, Qt::SolidLine);
    case Qel::RoomEq:
        // Pair A's saturation with pair B's value: 5 and 250 for inputs. For outputs both values
        // are 210, so the pen equals the one for Iir.
        return curvePen(colour(id, {PairA[side].saturation, PairB[side].value}), 1, Qt::DashLine);
    default:
        // Stops a debug build; a release build goes on with the same pen as Sum. A new kind needs
        // its own case above.
        Q_ASSERT_X(false, "Palette::penByCurveId", "no pen for this kind");
        return curvePen(colour(id, PairA[side]), 1, Qt::SolidLine);
    }
}

QBrush brushByCurveId(const Qel::FullCurveId &id)
{
    if (!Qel::isRelativeAmplitude(id))
        return QBrush(Qt::NoBrush);
    // Alpha 40 of 255, about 16 %, lets the grid and other curves show through.
    return QBrush(QColor::fromHsv(hueOf(id), isOutput(id) ? 130 : 5, 200, 40));
}

QPen windowPenByCurveId(const Qel::FullCurveId &id)
{
    // Inputs have almost no saturation, so they are set apart by a darker value, 90 against 200.
    const QColor c = QColor::fromHsv(hueOf(id), isOutput(id) ? 130 : 5, isOutput(id) ? 200 : 90);
    return QPen(QBrush(c), 1, Qt::SolidLine);
}

// The same pen as the output's Net curve, so wire and curve match; from output 6 on the hues
// repeat.
QPen signalFlowWireOutput(int output) { return penByCurveId(Qel::FullCurveId(Qel::Net, Qel::OutputSide, output)); }

// In this order: the group border copies the element border, the wire pen is built from penByCurveId.
const QBrush SignalFlowBackground = radialBackground();
// The border darkens from normal to hover to active, with values 60, 5 and 2, while the
// backgrounds below get lighter.
const QColor SignalFlowElementBorder = QColor::fromHsv(37, 10, 60);
const QColor SignalFlowElementBorderHover = QColor::fromHsv(37, 5, 5);
const QColor SignalFlowElementBorderActive = QColor::fromHsv(37, 2, 2);
const QBrush SignalFlowElementBackground = verticalGradientBrush(QColor::fromHsv(37, 5, 230), QColor::fromHsv(37, 10, 220));
// A flat fill without a gradient, well below the 220 to 230 of the enabled state.
const QBrush SignalFlowElementBackgroundDisabled = QBrush(QColor::fromHsv(37, 5, 160));
const QBrush SignalFlowElementBackgroundHover = verticalGradientBrush(QColor::fromHsv(37, 5, 240), QColor::fromHsv(37, 10, 230));
const QBrush SignalFlowElementBackgroundActive = verticalGradientBrush(QColor(Qt::white), QColor::fromHsv(54, 5, 253));
const QColor SignalFlowElementFont = QColor::fromHsv(37, 10, 10);
const QColor SignalFlowGroupBackground = QColor::fromHsv(37, 20, 230, 40);
const QColor SignalFlowGroupBorder = SignalFlowElementBorder;
// Channel 0 stands for every input, because hueOf() ignores the channel on that side.
const QPen SignalFlowWireStd = penByCurveId(Qel::FullCurveId(Qel::Net, Qel::InputSide, 0));
// The transparent border takes the same one pixel as the hover border, so the cell's contents do
// not shift under the pointer. The hover rule wins though it comes first, as its pseudo-state
// makes it more specific.
const QString TableViewStyleSheet = QStringLiteral(
    "QTableView::item:hover { border: 1px solid rgb(202, 206, 235); margin: 0;}"
    "QTableView::item { border: 1px solid rgba(0,0,0,0); margin: 0;}");
const QString ResourceBarStyleSheetGood = resourceBarStyleSheet("69, 130, 230, 0.65");
// The one bar that sets its own text colour, since its chunk is light.
const QString ResourceBarStyleSheetAlmostFull = resourceBarStyleSheet("243, 243, 35, 0.85", "rgb(13, 13, 13)");
// Dark enough for the white count (4.48:1 on the former red).
const QString ResourceBarStyleSheetOverFull = resourceBarStyleSheet("220, 30, 30, 0.95");
// The yellow of the almost full bar and of the range mark in JovDeveloperStyleSheet: 217 of 255 is
// their 0.85. Change all three together.
const QColor WarningControlColor = QColor(243, 243, 35, 217);
// Having no selector, these declarations apply to the widget they are set on and to its children.
const QString PlotControlStyleSheet =
    QStringLiteral("background-color: rgba(0, 0, 0, 0.8);color: rgb(232, 249, 255);border-radius: 2;padding: 2px;");
const QColor SpecialValueColor = QColor(170, 0, 90);
// The same colour as SpecialValueColor, written out as style sheet text; the two have to be kept
// equal.
const QString SpecialValueStyleSheet = QStringLiteral("\n\t\tcolor: rgb(170, 0, 90);\n");
// PlotBackground at alpha 180, about 71 % opaque, so what lies beneath still shows faintly.
const QColor PlotFontBackground = QColor::fromHsv(217, 79, 43, 180);
const QColor PlotFontColour = QColor::fromHsv(217, 25, 245);
const QColor PlotBackground = QColor::fromHsv(217, 79, 43);
// A QLabel is a QWidget too, so without its own transparent background it would paint the
// translucent one a second time.
const QString BusyAnimationStyleSheet = QStringLiteral(
    "QWidget {background: rgba(51,43,31,180);border-radius: 2;}QLabel {color: rgb(242, 240, 237);background: transparent;}");
const QColor InactiveTableCellBackground = QColor::fromHsv(37, 5, 235);
// Dark enough under their light labels on the element's light background (4.5:1): the green of value 166
// read 2.3:1, the blue 4.3:1.
const QBrush IndicatorAdvancedBg = QBrush(QColor::fromHsv(217, 217, 140, 200));
const QBrush IndicatorSimpleBg = QBrush(QColor::fromHsv(127, 217, 88, 200));
const QBrush IndicatorWarningBg = QBrush(QColor::fromHsv(0, 217, 166, 200));
// Half the alpha of the brushes above, 100 for 200. These keep value 166, so a change to the
// darker pair does not carry over.
const QBrush IndicatorAdvancedBgTp = QBrush(QColor::fromHsv(217, 217, 166, 100));
const QBrush IndicatorSimpleBgTp = QBrush(QColor::fromHsv(127, 217, 166, 100));
const QPen IndicatorFg = QPen(QColor::fromHsv(37, 5, 240));
// The bracketed selectors match widget properties. Qt does not evaluate them again when a property
// changes, so the widget has to be polished anew to show it. The mute button's state rules set
// just the border colour and keep the 3px width from its first rule; :checked:hover has two states
// and so outranks either one alone.
const QString JovDeveloperStyleSheet = QStringLiteral(
    "QTableView QCheckBox { spacing: 0; }\n"
    "QTableView QCheckBox::indicator { width: 25px; height: 25px; }\n"
    "QwtPlotCanvas { border: 0; background: #03151B; }\n"
    "QwtScaleWidget[isEdited=\"true\"] { border-radius: 2; border: 1px solid #aaa; }\n"
    // Dark text on the yellow mark (the style's white read 1.62:1), and the box's own height: 18 screen
    // pixels were half a box at 192 DPI.
    "QAbstractSpinBox[isRangeViolated=\"true\"] { background-color: rgba(243, 243, 35, 0.85); color: rgb(13, 13, 13); }\n"
    "QLineEdit[acceptableInput=\"false\"] { border: 1px solid red; }\n"
    "QPushButton[muteButton=\"true\"] { border: 3px solid white; border-radius: 2; }\n"
    "QPushButton[muteButton=\"true\"]:checked { border-color: red; }\n"
    "QPushButton[muteButton=\"true\"]:pressed { border-color: #ffaa77; }\n"
    "QPushButton[muteButton=\"true\"]:hover { border-color: #ffffdd; }\n"
    "QPushButton[muteButton=\"true\"]:checked:hover { border-color: #ff3333; }\n"
    "AccordeonWidgetItem > QPushButton { border-radius: 2; border: 1px solid #aaa; background-color: #ccc; "
    "text-align: left; padding: 3px; }\n"
    "AccordeonWidgetItem > QPushButton:checked { background-color: #fdfdfd; }\n");

} // namespace Palette
