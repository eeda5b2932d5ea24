// zangui_gallery <folder>: renders the widget kit's widgets in typical states and saves one PNG per
// picture into the folder. Run it under Xvfb (scripts/screenshots.sh) for real fonts; it also runs on
// the offscreen platform. The look is built as the program's start-up builds it: the kit's style
// sheet, a dark palette with its disabled colours, the scale factor from the screen (QT_FONT_DPI=192
// gives scale 2) and a font of 10 design pixels. Every size below is in design pixels.

#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/delegates/eqtabledelegate.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/htmldelegate.h"
#include "zangui/delegates/progressbardelegate.h"
#include "zangui/delegates/radiobuttondelegate.h"
#include "zangui/delegates/readonlydelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/eq/eqgui.h"
#include "zangui/eq/jceqtabledelegate.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/models/centeringproxymodel.h"
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/models/filtertablemodel.h"
#include "zangui/models/transposingproxymodel.h"
#include "zangui/panel/busydevicedelegate.h"
#include "zangui/panel/connectionline.h"
#include "zangui/panel/jchelper.h"
#include "zangui/panel/jcoutputmeterwidget.h"
#include "zangui/panel/scalelevelmeter.h"
#include "zangui/panel/voltageeditor.h"
#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/curveplot.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/plot/gappedqwtplotcurve.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/plot/pieplot.h"
#include "zangui/presetlibrary/abstractpresetlistmodel.h"
#include "zangui/presetlibrary/abstractpresetmanager.h"
#include "zangui/presetlibrary/librarywidget.h"
#include "zangui/presetlibrary/presetlistview.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/style/zanpalette.h"
#include "zangui/widgets/fancyslider.h"
#include "zangui/widgets/glassoverlay.h"
#include "zangui/widgets/progressanimation.h"

#include "gallery.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

#include <qwt_plot_canvas.h>
#include <qwt_scale_engine.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace ZanGui;

namespace Gallery {

// Set once by main, before the first picture function runs; save builds every file path from it.
// The unnamed namespace below reaches it through a using-declaration.
QDir outputFolder;

// The widget stays the caller's: save shows it and leaves it shown, and the callers in this file
// pass widgets on the stack, which vanish at the end of their scope. A picture that can't be
// written is reported on stderr and the run goes on with the next one.
void save(QWidget *widget, const QString &name, const QSize &designSize)
{
    // The design size is multiplied by the scale factor, so with factor 2 a picture asked for as
    // 640 x 360 is saved with 1280 x 720 pixels.
    widget->resize(Scaler().size(designSize));
    widget->show();
    // Lets the show, resize and layout events arrive first, so that the replot below works with
    // the final geometry. The second round after it handles whatever the replot has queued.
    QApplication::processEvents();
    // The cast is null unless the widget itself is a plot; a plot that is merely a child of the
    // widget gets no replot here.
    if (auto *plot = qobject_cast<QwtPlot *>(widget))
        plot->replot();
    QApplication::processEvents();
    const QString path = outputFolder.filePath(name + QStringLiteral(".png"));
    // The grab renders the widget with its children into a pixmap, and QPixmap picks the PNG
    // format from the file suffix.
    if (!widget->grab().save(path))
        QTextStream(stderr) << "could not write " << path << '\n';
}

} // namespace Gallery

namespace {

using Gallery::outputFolder;
using Gallery::save;

// Design pixels to screen pixels with the factor the start-up has set.
int px(int n)
{
    // The result depends on the factor that Scaler::init sets, so neither px function may be used
    // for sizes before applyProgramLook has made that call.
    return Scaler().px(n);
}

QSize px(int width, int height)
{
    return Scaler().size(QSize(width, height));
}

// A round badge with the band number, as the start-up style configuration draws them: 24 design
// pixels, the number in a font of 12.
QIcon badge(int number, bool checkedLook)
{
    // The number counts from 0 and the badge shows it plus one. The icon gets a picture for the On
    // and the Off state; with checkedLook the Off picture is darker, without it both look the
    // same.
    QIcon icon;
    const int size = px(24);
    for (bool on : {false, true}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, and the circle leaves the corners unpainted, so
        // they have to be cleared to transparent first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Steps of 37 degrees keep neighbouring bands apart in hue: number 0 gives 0, number 1
        // gives 37, number 10 gives 370 % 360 = 10. As 37 and 360 share no factor, a hue comes
        // back only after 360 numbers.
        const QColor colour = QColor::fromHsv((number * 37) % 360, 170, 230);
        // A factor of 250 divides the brightness by 2.5, so the value 230 drops to 92 for the
        // unchecked picture.
        painter.setBrush(on || !checkedLook ? colour : colour.darker(250));
        painter.setPen(QPen(QColor(151, 149, 255), Scaler().pxF(1)));
        // The pen is centred on the ellipse's edge, so half its width lies outside. Pulling the
        // rectangle in by one pixel keeps the outline from being cut off at the border; at scale 2
        // the pen is 2 pixels wide and just fits.
        painter.drawEllipse(QRectF(pixmap.rect()).adjusted(1, 1, -1, -1));
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(px(12));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(number + 1));
        // The painter must let go of the pixmap before the icon takes its copies of it.
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, on ? QIcon::On : QIcon::Off);
        icon.addPixmap(pixmap, QIcon::Active, on ? QIcon::On : QIcon::Off);
    }
    return icon;
}

// The built-in icon sets, white for normal and grey for disabled use, as the start-up code hands them out.
void addMono(QIcon &icon, const QString &name, QIcon::State state)
{
    // Both places are filled in one call, so a percent sign in the name isn't taken for a place
    // marker. The name "stop32" gives "://resources/mono/col-ffffff/stop32.png" for normal use.
    const QString pattern = QStringLiteral("://resources/mono/col-%1/%2.png");
    icon.addFile(pattern.arg(QStringLiteral("ffffff"), name), QSize(), QIcon::Normal, state);
    icon.addFile(pattern.arg(QStringLiteral("b3b5b6"), name), QSize(), QIcon::Disabled, state);
}

// Supplies the kit's style parameters with icons. applyProgramLook hands the one instance over in
// a unique_ptr, so it no longer belongs to this file after that.
class GalleryIcons : public GlobalStyleParams::IconProvider
{
public:
    // The colour scheme has no influence here: each scheme gets the same white and grey pair.
    QIcon icon(const QString &name, Zan::IconColourScheme, const QString &variant) override
    {
        QIcon icon;
        addMono(icon, name, QIcon::Off);
        // The variant becomes the picture of the checked state. Without one the icon has Off
        // pictures only, and QIcon falls back to them when a button is checked.
        if (!variant.isEmpty())
            addMono(icon, variant, QIcon::On);
        return icon;
    }
    // The On state carries the "speakermute" pictures, so a checkable button switches between the
    // two by its checked state alone. The disabled look has its own files for both states.
    QIcon muteButtonIcon() override
    {
        QIcon icon;
        icon.addFile(QStringLiteral("://speaker"), QSize(), QIcon::Normal, QIcon::Off);
        icon.addFile(QStringLiteral("://speakermute"), QSize(), QIcon::Normal, QIcon::On);
        icon.addFile(QStringLiteral("://speaker-disabled"), QSize(), QIcon::Disabled, QIcon::Off);
        icon.addFile(QStringLiteral("://speakermute-disabled"), QSize(), QIcon::Disabled, QIcon::On);
        return icon;
    }
    // The kind goes on as the badge number counted from 0, so kind 0 shows "1"; the flag decides
    // whether the unchecked picture is darkened.
    QIcon eqTableIcon(int kind, bool flag) override { return badge(kind, flag); }
};


// The built-in description of the default amplifier family, for presets with EQ bands and filters.
class Descriptions
{
public:
    // The description object is made in the initialiser list, because the reader fills an existing
    // object through a plain pointer. The base file is registered before the read starts.
    Descriptions() : m_description(std::make_unique<Zan::PresetDescription>())
    {
        Zan::PresetDescriptionXmlReader reader;
        reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        reader.readDescription(QStringLiteral(":/fax/dsp.fax"), m_description.get());
    }
    // The pointer is only lent out. Presets built on it must not outlive this object, which main
    // keeps until it returns.
    const Zan::PresetDescription *get() const { return m_description.get(); }

private:
    std::unique_ptr<Zan::PresetDescription> m_description;
};

// One EQ band as a plain aggregate, listed as type, frequency in Hz, gain in dB and quality. The
// active flag comes last with a default, so an entry of four values is an active band and a fifth
// value of false switches it off.
struct Band
{
    Zan::Eqtype type;
    double hz, db, q;
    bool active = true;
};

// Appends a row for each band and leaves rows that are already there alone. The model must have
// been given its preset and address first, as all callers do. addElement returns the new row, so
// the cells are addressed correctly even if the model wasn't empty.
void fill(EqTableModel &model, const QVector<Band> &bands)
{
    for (const Band &band : bands) {
        const int row = model.addElement();
        // The enumeration value is passed as an int, since a QVariant takes an int directly.
        model.setData(model.index(row, EqTableModel::TypeColumn), int(band.type));
        model.setData(model.index(row, EqTableModel::FrequencyColumn), band.hz);
        model.setData(model.index(row, EqTableModel::GainColumn), band.db);
        model.setData(model.index(row, EqTableModel::QualityColumn), band.q);
        model.setData(model.index(row, EqTableModel::ActiveColumn), band.active);
    }
}

// Parsed during static initialisation, before main has created the QApplication. All EQ and filter
// models in this file are bound to this one address.
const Zan::TIAddr Output = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]"));

// Every picture gets a preset and a model of its own, so no band carries over into the next one.
// The order of declaration matters: the widget is destroyed first, then the model it shows, then
// the preset the model works on.
void eqPictures(const Zan::PresetDescription *description)
{
    // The highlight is an index into the bands counted from 0, with -1 for none: in
    // "eq-highlighted" the 1 picks the bell at 2500 Hz. The names become the file names, so they
    // have to be unique across the gallery.
    const struct {
        const char *name;
        QVector<Band> bands;
        int highlight;
        bool phase;
        bool enabled;
    } pictures[] = {
        {"eq-bell", {{Zan::EqBell, 1000, 6, 1.4}}, -1, false, true},
        {"eq-shelves", {{Zan::EqLowShelf12, 120, 5, 0.7}, {Zan::EqHighShelf6, 6000, -4, 0.7}}, -1, false, true},
        {"eq-passes", {{Zan::EqHighPass12, 60, 0, 0.7}, {Zan::EqLowPass12, 12000, 0, 0.7}}, -1, false, true},
        {"eq-highlighted",
         {{Zan::EqBell, 250, -5, 2}, {Zan::EqBell, 2500, 4, 1.2}, {Zan::EqHighShelf12, 9000, -3, 0.7}},
         1,
         false,
         true},
        {"eq-phase", {{Zan::EqHighPass12, 80, 0, 0.7}, {Zan::EqBell, 3000, 6, 2}}, -1, true, true},
        {"eq-inactive-band",
         {{Zan::EqBell, 250, -5, 2}, {Zan::EqBell, 2500, 6, 1.2, false}, {Zan::EqLowPass12, 14000, 0, 0.7}},
         -1,
         false,
         true},
        {"eq-disabled", {{Zan::EqBell, 400, -6, 1.4}, {Zan::EqHighShelf12, 8000, 3, 0.7}}, -1, false, false},
    };
    for (const auto &picture : pictures) {
        Zan::DPreset preset(description);
        EqTableModel model;
        model.setAddress(&preset, Output);
        fill(model, picture.bands);
        ZanGui::EqGui gui;
        gui.setEqModel(&model);
        // The gains in the list reach from -6 to 6 dB, so the curves stay well inside this scale
        // unless bands add up.
        gui.setGainScale(-20, 20);
        gui.setPhaseVisible(picture.phase);
        gui.resize(px(640, 360));
        gui.show();
        gui.setGainScale(-20, 20); // markers placed on the shown canvas
        if (picture.highlight >= 0)
            gui.setHighlightEq(picture.highlight);
        // Comes last, so that the bands, the scale and the highlight are set up in the same way
        // for the enabled and the disabled pictures.
        gui.setEnabled(picture.enabled);
        save(&gui, QString::fromLatin1(picture.name), QSize(640, 360));
    }
}

// A plot over the audio band on the logarithmic frequency axis the program draws every frequency on.
void setFrequencyAxis(QwtPlot *plot)
{
    // The plot takes ownership of the engine and of the scale draw below, so each plot needs new
    // ones. Setting a fixed division also switches off autoscaling, so attached curves can't
    // change the frequency range.
    plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot->setAxisScaleDiv(QwtPlot::xBottom, makeFrequencyScaleDiv());
    plot->setAxisScaleDraw(QwtPlot::xBottom, new FrequencyScaleDraw);
}

// Legend texts white on a dark, translucent field, as the plots set them.
void styleLegend(HideableLegend *legend)
{
    // The alpha of 178 out of 255 makes the field about 70 % opaque, so curves behind the legend
    // still shine through.
    legend->setTextPen(QPen(Qt::white));
    legend->setBackgroundBrush(QColor(3, 21, 27, 178));
}

// Draws the same two curves twice, once with the legend and once with it hidden. One curve is
// broken by gaps and the other is continuous.
void curvePlotPictures()
{
    for (bool legendShown : {true, false}) {
        CurvePlot plot(nullptr, QStringLiteral("frequency [Hz]"), QStringLiteral("level [dB]"));
        setFrequencyAxis(&plot);
        plot.setAxisScale(QwtPlot::yLeft, -15, 15);
        const QVector<double> &hz = CurvePlot::DefaultFrequencyVector;
        auto *gapped = new GappedQwtPlotCurve(QStringLiteral("measured (gaps)"));
        gapped->setPen(QPen(QColor(255, 170, 0), Scaler().pxF(2)));
        gapped->setLegendAttribute(QwtPlotCurve::LegendShowLine);
        QVector<QPointF> samples;
        for (int i = 0; i < hz.size(); ++i) {
            // The limits are exclusive: samples 301 to 419 and 701 to 739 are left out, while 300,
            // 420, 700 and 740 still carry a level.
            const bool gap = (i > 300 && i < 420) || (i > 700 && i < 740);
            // A made-up response that swings by at most 8 dB and so fits the axis of -15 to 15. At
            // 100 Hz the logarithm is 2 and 8 * sin(8) gives about 7.9 dB; at 1000 Hz 8 * sin(12)
            // gives about -4.3 dB.
            const double db = 8 * std::sin(std::log10(hz[i]) * 4.0);
            // A gap keeps its frequency and has NaN as its level. The point stays in the list, so
            // the indexes of the samples and the frequencies still match.
            samples.append(QPointF(hz[i], gap ? std::numeric_limits<double>::quiet_NaN() : db));
        }
        gapped->setGappedSamples(samples);
        // From here on the curve belongs to the plot, which by default deletes its attached items;
        // that is why it is made with new and not deleted here.
        gapped->attach(&plot);
        QwtPlotCurve *model = plot.createCurve(QPen(QColor(120, 200, 255), Scaler().pxF(1)), QStringLiteral("model"));
        QVector<QPointF> line;
        for (double f : hz)
            line.append(QPointF(f, 6 * std::cos(std::log10(f) * 3.0)));
        model->setSamples(line);
        auto *legend = new HideableLegend(&plot, false);
        styleLegend(legend);
        if (!legendShown)
            legend->hideLegend();
        save(&plot, legendShown ? QStringLiteral("curveplot-gapped-legend") : QStringLiteral("curveplot-legend-hidden"),
             QSize(560, 320));
    }
}

// A plot whose level axis the user is editing: the two limit boxes on the axis.
void axisAdjusterPicture()
{
    CurvePlot plot(nullptr, QStringLiteral("frequency [Hz]"), QStringLiteral("level [dB]"));
    setFrequencyAxis(&plot);
    plot.setAxisScale(QwtPlot::yLeft, -30, 10);
    QwtPlotCurve *curve = plot.createCurve(QPen(Qt::white, Scaler().pxF(1)), QStringLiteral("response"));
    QVector<QPointF> line;
    // A dip centred on 1000 Hz: there the exponent is 0 and the level -10 dB. A decade away, at
    // 100 or 10000 Hz, the exponent is -4 and about -0.2 dB is left.
    for (double f : CurvePlot::DefaultFrequencyVector)
        line.append(QPointF(f, -10 * std::exp(-std::pow(std::log10(f / 1000.0) * 2.0, 2))));
    curve->setSamples(line);
    AxisAdjuster adjuster(QwtPlot::yLeft, -60, 20, 1, &plot);
    // The same interval as the axis was given above, so the boxes show the limits that are really
    // drawn. It lies within the -60 and 20 passed to the constructor. The adjuster is declared
    // after the plot it points to and is therefore destroyed before it.
    adjuster.setInterval(QwtInterval(-30, 10));
    plot.resize(px(560, 320));
    plot.show();
    // The limit boxes are switched on only when the plot has been shown and laid out, so the axis
    // they sit on already has its place.
    QApplication::processEvents();
    adjuster.setCmapLimitBoxesShown(true);
    save(&plot, QStringLiteral("axis-adjuster"), QSize(560, 320));
}

// All meters go into one row on a panel. They are made without a parent; the layout hands them to
// the panel, which deletes them at the end of the function.
void meterPictures()
{
    QWidget panel;
    auto *row = new QHBoxLayout(&panel);
    // A plain LevelMeter is given a fraction, where 1.0 is the highest level shown here. The
    // ScaleLevelMeter further down takes a value in the units of its own range instead.
    const double levels[] = {0.2, 0.55, 0.8, 1.0};
    for (double level : levels) {
        auto *meter = new LevelMeter;
        ZanGui::setLevelMeterDefaultScheme(meter, false);
        meter->setWidth(12);
        meter->setLevel(level);
        row->addWidget(meter);
    }
    auto *muted = new LevelMeter;
    // The second argument is true for this meter alone and selects the muted colours; the level is
    // the same as that of the disabled meter, so the two can be compared.
    ZanGui::setLevelMeterDefaultScheme(muted, true);
    muted->setWidth(12);
    muted->setLevel(0.6);
    row->addWidget(muted);
    auto *disabled = new LevelMeter;
    ZanGui::setLevelMeterDefaultScheme(disabled, false);
    disabled->setWidth(12);
    disabled->setLevel(0.6);
    disabled->setInlineText(QStringLiteral("off"));
    disabled->setEnabled(false);
    row->addWidget(disabled);
    auto *scaled = new ScaleLevelMeter;
    scaled->setRange(-60, 0, 7);
    ZanGui::setLevelMeterDefaultScheme(scaled, false);
    scaled->setBarWidth(12);
    // In the units of the range set above: -14 lies 46 of 60 steps above the lower end, about 77 %
    // of the way. The horizontal meter's -9 in -40 to 0 comes to nearly the same share.
    scaled->setLevel(-14);
    row->addWidget(scaled);
    auto *horizontal = new ScaleLevelMeter;
    horizontal->setOrientation(Qt::Horizontal);
    horizontal->setRange(-40, 0, 4);
    ZanGui::setLevelMeterDefaultScheme(horizontal, false);
    horizontal->setLevel(-9);
    row->addWidget(horizontal);
    auto *lamps = new QVBoxLayout;
    const QColor colours[] = {Qt::green, Qt::yellow, Qt::red, QColor(40, 40, 40)};
    for (int i = 0; i < 4; ++i) {
        auto *led = new LedIndicator;
        led->setBrush(colours[i]);
        // Alternates the two shapes: the green and red lamps keep the default shape, the yellow
        // and dark grey ones are rectangular.
        led->setRectangular(i % 2 == 1);
        // A rectangular LED fills what it is given (the limiter lamps are bars by their layout): these
        // keep their own square size.
        led->setFixedSize(led->sizeHint());
        lamps->addWidget(led);
    }
    row->addLayout(lamps);
    auto *output = new JcOutputMeterWidget;
    Zan::tSignalSummaryExtensionBlock block;
    block.gainFactorA = 0.7f;
    block.gainFactorB = 1.0f;
    block.flags = 140;
    output->setData(0.3, block);
    row->addWidget(output);
    auto *line = new ConnectionLine;
    // Given a fixed size so that the row's layout can't stretch or squeeze the line along with the
    // meters.
    line->setFixedSize(px(60, 30));
    row->addWidget(line);
    save(&panel, QStringLiteral("meters"), QSize(960, 300));
}

void piePicture()
{
    ZanGui::PiePlot pie;
    // Fixes the number and order of the slices; the values set below are matched to them by
    // position, so both lists need the same length.
    pie.configurePie({{QBrush(QColor(230, 80, 60)), QStringLiteral("A")},
                      {QBrush(QColor(80, 160, 230)), QStringLiteral("B")},
                      {QBrush(QColor(120, 200, 90)), QStringLiteral("C")}});
    // Plain amounts that need not add up to 1. Out of their sum of 6 they are a half, a third and
    // a sixth.
    pie.setValues({3, 2, 1});
    pie.setSeparatorColor(Qt::white);
    save(&pie, QStringLiteral("pie"), QSize(300, 240));
}

void sliderAndEditorPictures()
{
    QWidget sliders;
    auto *column = new QVBoxLayout(&sliders);
    // Three looks of the same slider: normal, disabled, and enabled with the extra fancy drawing.
    const struct {
        bool enabled;
        bool extraFancy;
    } states[] = {{true, false}, {false, false}, {true, true}};
    for (const auto &state : states) {
        auto *slider = new ZanGui::FancySlider;
        slider->setOrientation(Qt::Horizontal);
        // The range goes in before the value and the marker, so that -12 and -20 are taken against
        // -80 to 10 and not against a default range.
        slider->setRange(-80, 10);
        slider->setValue(-12);
        slider->setMarkerValue(-20);
        slider->setExtraFancy(state.extraFancy);
        slider->setEnabled(state.enabled);
        column->addWidget(slider);
    }
    save(&sliders, QStringLiteral("slider"), QSize(320, 130));

    // Each editor enabled and, in the second column, disabled.
    QWidget editors;
    auto *form = new QGridLayout(&editors);
    // Functions instead of finished widgets, because each editor is needed twice and a widget can
    // sit in only one cell. Every call gives a new, independent editor without a parent, which the
    // grid then hands to its panel.
    const std::function<QWidget *()> makers[] = {
        [] {
            auto *delay = new DelayEditor;
            delay->setRange(0, 48000);
            delay->setValue(480);
            return delay;
        },
        [] {
            auto *delay192 = new ZanGui::Delay192Editor;
            // Counted in steps of 1/192 ms, as the label says: 1920 / 192 = 10 ms.
            delay192->setValue(1920);
            return delay192;
        },
        [] {
            auto *delay192 = new ZanGui::Delay192Editor;
            delay192->setValue(1920);
            // A total next to the editor's own value, in the same steps: 2880 / 192 = 15 ms
            // against 10 ms.
            delay192->setSumValue(2880);
            return delay192;
        },
        [] {
            auto *voltage = new VoltageEditor;
            voltage->setValue(2.83);
            return voltage;
        },
        [] {
            auto *colour = new ColourButton;
            colour->setColour(QColor(200, 120, 40));
            return colour;
        },
    };
    // Matched to the makers by index. A new editor needs an entry in both arrays and a higher
    // count in the loop below.
    const QString labels[] = {QStringLiteral("delay"), QStringLiteral("delay 1/192 ms"),
                              QStringLiteral("delay with sum"), QStringLiteral("voltage"), QStringLiteral("colour")};
    for (int i = 0; i < 5; ++i) {
        form->addWidget(new QLabel(labels[i]), i, 0);
        form->addWidget(makers[i](), i, 1);
        QWidget *disabled = makers[i]();
        disabled->setEnabled(false);
        form->addWidget(disabled, i, 2);
    }
    save(&editors, QStringLiteral("editors"), QSize(880, 200));
}

// One preset serves all the tables. It is declared first and so outlives every model bound to it,
// and in each block the view is destroyed before its model.
void tablePictures(const Zan::PresetDescription *description)
{
    Zan::DPreset preset(description);
    const QVector<Band> bands{{Zan::EqBell, 250, -5, 2},
                              {Zan::EqHighShelf12, 9000, -3, 0.7},
                              {Zan::EqLowPass6, 16000, 0, 0.7, false}};
    for (bool enabled : {true, false}) {
        DynamicEqTableModel model;
        model.setAddress(&preset, Output);
        fill(model, bands);
        QTableView view;
        view.setModel(&model);
        // A view doesn't take ownership of its delegate; the parent given here is what deletes it.
        // The same holds for the other delegates in this file.
        view.setItemDelegate(new StyledEqTableDelegate(&view));
        // Has to follow the choice of the delegate, because the column widths come from the
        // delegate's size hints.
        view.resizeColumnsToContents();
        view.setEnabled(enabled);
        save(&view, enabled ? QStringLiteral("eq-table") : QStringLiteral("eq-table-disabled"), QSize(520, 150));
    }
    {
        EqTableModel model;
        model.setAddress(&preset, Output);
        fill(model, {{Zan::EqBell, 250, -5, 2}, {Zan::EqBell, 2500, 4, 1.2, false}, {Zan::EqLowPass12, 14000, 0, 0.7}});
        QTableView view;
        view.setModel(&model);
        view.setItemDelegate(new EqTableDelegate(&view));
        view.resizeColumnsToContents();
        save(&view, QStringLiteral("eq-table-plain-delegate"), QSize(520, 150));
    }
    {
        EqTableModel model;
        model.setAddress(&preset, Output);
        // The data passes through two proxies: the first swaps rows and columns, so that each band
        // becomes a column, and the second sits between it and the view.
        auto *transposed = new TransposingProxyModel;
        transposed->setSourceModel(&model);
        CenteringProxyModel centred;
        centred.setSourceModel(transposed);
        QTableView view;
        view.setModel(&centred);
        auto *delegate = new JcEqTableDelegate(&view);
        view.setItemDelegate(delegate);
        JcHelper::setEqTableJovControllerLayout(&view);
        // Set on the source model, so the 1 counts bands and means the second one, whichever way
        // round the view shows the table.
        model.setHoveredEq(1);
        save(&view, QStringLiteral("controller-eq-table"), QSize(360, 190));
        // The proxy has no parent to delete it, so this is done by hand, once the picture has been
        // written.
        delete transposed;
    }
    {
        FilterTableModel filters;
        filters.setAddress(&preset, Output);
        // The two filters keep the values addElement gives them, so this table shows the model's
        // defaults.
        filters.addElement();
        filters.addElement();
        QTableView view;
        view.setModel(&filters);
        view.setItemDelegate(new StyledEqTableDelegate(&view));
        view.resizeColumnsToContents();
        save(&view, QStringLiteral("filter-table"), QSize(460, 110));
    }
}

// Rows of the general delegates: a normal row, a selected one and a disabled one.
void delegatePictures()
{
    QStandardItemModel model(3, 5);
    model.setHorizontalHeaderLabels({QStringLiteral("read-only"), QStringLiteral("progress"), QStringLiteral("radio"),
                                     QStringLiteral("html"), QStringLiteral("busy device")});
    const QString states[] = {QStringLiteral("normal"), QStringLiteral("selected"), QStringLiteral("disabled")};
    for (int row = 0; row < 3; ++row) {
        // The chained calls fill the lowest open place each time, so the first row reads
        // "Amplifier 1 (normal)".
        model.setData(model.index(row, 0), QStringLiteral("Amplifier %1 (%2)").arg(row + 1).arg(states[row]));
        model.setData(model.index(row, 1), QStringLiteral("uploading"));
        // The cell holds two things: its text in the default role and the progress in a role of
        // its own, here 0.3, 0.6 and 0.9 from top to bottom.
        model.setData(model.index(row, 1), 0.3 * (row + 1), ZanGui::ProgressRole);
        model.setData(model.index(row, 2), row == 1);
        model.setData(model.index(row, 3), QStringLiteral("<b>Preset</b> <i>%1</i>").arg(row + 1));
        model.setData(model.index(row, 4), QStringLiteral("Device %1").arg(row + 1));
        model.setData(model.index(row, 4), row != 1, Qt::UserRole);
    }
    // Must come after the loop above. A QStandardItemModel starts with empty cells for which
    // item() returns null; writing data to a cell is what creates its item.
    for (int column = 0; column < 5; ++column)
        model.item(2, column)->setEnabled(false);
    QTableView view;
    view.setModel(&model);
    view.setItemDelegateForColumn(0, new ZanGui::ReadOnlyDelegate(&view));
    view.setItemDelegateForColumn(1, new ZanGui::ProgressBarDelegate(&view));
    view.setItemDelegateForColumn(2, new RadioButtonDelegate(&view));
    view.setItemDelegateForColumn(3, new HtmlDelegate(&view));
    view.setItemDelegateForColumn(4, new BusyDeviceDelegate(&view));
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Makes the selection below cover the whole row, so that each delegate is shown in its
    // selected state. Row 1 is the one whose text says "selected".
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.selectRow(1);
    save(&view, QStringLiteral("delegates"), QSize(720, 140));

    // A table whose whole row lights up under the mouse, with the alert colour on the selected row.
    QStandardItemModel hoverModel(3, 2);
    for (int row = 0; row < 3; ++row) {
        hoverModel.setData(hoverModel.index(row, 0), QStringLiteral("Measurement %1").arg(row + 1));
        hoverModel.setData(hoverModel.index(row, 1), row == 2 ? QStringLiteral("problem") : QStringLiteral("ok"));
        // Both cells of a row carry the alert mark, since each cell is painted from its own data.
        // Only the last row, which is also the selected one, has it set.
        hoverModel.setData(hoverModel.index(row, 0), row == 2, ZanGui::AlertRole);
        hoverModel.setData(hoverModel.index(row, 1), row == 2, ZanGui::AlertRole);
    }
    RowWiseHoverTableView hoverView;
    hoverView.setModel(&hoverModel);
    // The decorator wraps an ordinary delegate. Both have the view as parent, so both live as long
    // as it does.
    auto *wrapped = new QStyledItemDelegate(&hoverView);
    hoverView.setItemDelegate(new RowWiseHoverDelegateDecorator(wrapped, &hoverView));
    hoverView.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    hoverView.setSelectionBehavior(QAbstractItemView::SelectRows);
    hoverView.selectRow(2);
    hoverView.resize(px(420, 120));
    hoverView.show();
    // The view must be laid out before the event is built, because visualRect is asked for the
    // position of the first cell.
    QApplication::processEvents();
    QMouseEvent move(QEvent::MouseMove, hoverView.visualRect(hoverModel.index(0, 0)).center(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // An item view receives its mouse events through the viewport, and visualRect already gives
    // viewport coordinates. sendEvent delivers at once and doesn't delete the event, so it may
    // live on the stack; a posted one would have to come from the heap.
    QApplication::sendEvent(hoverView.viewport(), &move);
    save(&hoverView, QStringLiteral("delegates-row-hover"), QSize(420, 120));

    // The kit's general table delegate, one editor kind per column, editors open in the first row.
    QStandardItemModel kinds(2, 5);
    kinds.setHorizontalHeaderLabels({QStringLiteral("value list"), QStringLiteral("list model"),
                                     QStringLiteral("scalar"), QStringLiteral("menu"), QStringLiteral("button")});
    // The model cells hold plain pointers to these actions and to the shapes model. All of them
    // are declared before the table view, so they are still there when the view and its open
    // editors are destroyed.
    QAction apply(QStringLiteral("Apply"));
    QAction rename(QStringLiteral("Rename"));
    QAction remove(QStringLiteral("Remove"));
    // A list model whose items carry their value in the user role, as the delegate looks them up.
    QStandardItemModel shapes;
    for (const QString &shape : {QStringLiteral("Bell"), QStringLiteral("Shelf"), QStringLiteral("Pass")}) {
        auto *item = new QStandardItem(shape);
        // The row count is read before the item is appended, so Bell gets 0, Shelf 1 and Pass 2.
        item->setData(shapes.rowCount(), Qt::UserRole);
        shapes.appendRow(item);
    }
    // Needs the icon provider that applyProgramLook has installed at start-up.
    const QIcon stop = GlobalStyleParams::instance()->icon(QStringLiteral("stop32"), Zan::IconColourScheme::Table);
    for (int row = 0; row < 2; ++row) {
        // Each cell names its editor kind in this role and brings what that kind needs in further
        // roles. The plain setData calls without a role hold the cell's actual value.
        kinds.setData(kinds.index(row, 0), QStringLiteral("valuelist"), ZanGui::EditorTypeRole);
        kinds.setData(kinds.index(row, 0), QStringList{QStringLiteral("Bessel"), QStringLiteral("Butterworth")},
                      ZanGui::ValueListRole);
        // Runs parallel to the list of names: 0 belongs to Bessel and 1 to Butterworth. The cell
        // stores the value and not the name, so row 0 stands for Bessel and row 1 for Butterworth.
        kinds.setData(kinds.index(row, 0), QVariantList{0, 1}, ZanGui::ValueListDataRole);
        kinds.setData(kinds.index(row, 0), row);
        kinds.setData(kinds.index(row, 1), QStringLiteral("listmodel"), ZanGui::EditorTypeRole);
        // The type is spelled out so that the variant holds a QObject pointer; without it the
        // variant would be of the type QStandardItemModel pointer.
        kinds.setData(kinds.index(row, 1), QVariant::fromValue<QObject *>(&shapes),
                      ZanGui::ValueListRole);
        kinds.setData(kinds.index(row, 1), row);
        kinds.setData(kinds.index(row, 2), QStringLiteral("scalar"), ZanGui::EditorTypeRole);
        // Gives -12.5 in the first row and -6.5 in the second, both inside the limits below and on
        // a step of 0.1.
        kinds.setData(kinds.index(row, 2), -12.5 + 6 * row);
        kinds.setData(kinds.index(row, 2), -80.0, ZanGui::MinimumRole);
        kinds.setData(kinds.index(row, 2), 20.0, ZanGui::MaximumRole);
        kinds.setData(kinds.index(row, 2), 0.1, ZanGui::ResolutionRole);
        kinds.setData(kinds.index(row, 2), QStringLiteral(" dB"), ZanGui::UnitRole);
        kinds.setData(kinds.index(row, 3), QStringLiteral("menu"), ZanGui::EditorTypeRole);
        kinds.setData(kinds.index(row, 3), QStringLiteral("Actions"));
        kinds.setData(kinds.index(row, 3), QVariant::fromValue(QList<QAction *>{&rename, &remove}),
                      ZanGui::ValueListRole);
        kinds.setData(kinds.index(row, 4), QStringLiteral("button"), ZanGui::EditorTypeRole);
        kinds.setData(kinds.index(row, 4), QStringLiteral("Apply"));
        // Both rows point to the same action, so a button in either row would trigger the same
        // one.
        kinds.setData(kinds.index(row, 4), QVariant::fromValue(&apply), ZanGui::ButtonActionRole);
        kinds.setData(kinds.index(row, 4), stop, Qt::DecorationRole);
    }
    QTableView fancy;
    fancy.setModel(&kinds);
    fancy.setItemDelegate(new ZanGui::FancyTableDelegate(&fancy));
    fancy.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the first row gets open editors; the second shows how the delegate paints the same
    // kinds of cell when nobody is editing.
    for (int column = 0; column < 5; ++column)
        fancy.openPersistentEditor(kinds.index(0, column));
    save(&fancy, QStringLiteral("delegate-editors"), QSize(720, 110));
}

// The overlays a window lays over a busy or locked part: the glass overlay with its text and the
// progress animation.
void overlayPictures()
{
    CurvePlot plot(nullptr, QStringLiteral("frequency [Hz]"), QStringLiteral("level [dB]"));
    setFrequencyAxis(&plot);
    plot.setAxisScale(QwtPlot::yLeft, -20, 20);
    plot.resize(px(480, 280));
    plot.show();
    // Over the canvas, the part it locks: its darkest band would otherwise run through the level
    // axis's title and leave only its ends ("le el [dB]").
    auto *glass = new GlassOverlay(plot.canvas());
    auto *column = new QVBoxLayout(glass);
    // Together with the stretch at the end this keeps the text and the button in the middle of the
    // glass, whatever its height.
    column->addStretch();
    auto *text = new QLabel(QStringLiteral("Device not synchronised"));
    QFont font = text->font();
    font.setPixelSize(px(20));
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *button = new QPushButton(QStringLiteral("Synchronize"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch();
    // Switched on when the label and button are in place, just before the picture is taken.
    glass->setActive(true);
    save(&plot, QStringLiteral("overlay-glass"), QSize(480, 280));

    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *progress = new ProgressAnimation;
    progress->setExplanation(QStringLiteral("Uploading preset ..."));
    // Busy first: it starts the bar at 0 %, as every new upload does.
    progress->setBusy(true);
    progress->setProgress(0.4);
    layout->addWidget(progress);
    save(&host, QStringLiteral("overlay-progress"), QSize(360, 200));
}

// A preset list of four presets with their device types and one action menu per row.
class GalleryPresetManager : public AbstractPresetManager
{
public:
    // A fixed text and not the current time, so the picture of the naming state is the same in
    // every run.
    QString newPresetName() override { return QStringLiteral("Preset 20-05-17 14:03"); }
    // Nothing is stored: the pictures need just the look of the list.
    void createPreset(const QString &) override {}
};

// Serves the list from two fixed string lists. Calls that would change it do nothing, and a rename
// is always refused by returning false.
class GalleryPresetList : public AbstractPresetListModel
{
public:
    explicit GalleryPresetList(AbstractPresetManager *manager) : AbstractPresetListModel(manager)
    {
        // The actions have the model as parent and are deleted with it. actionList hands the same
        // three to every row, so an action by itself doesn't tell which row it was chosen in.
        for (const char *text : {"Recall", "Overwrite", "Delete"})
            m_actions << new QAction(QString::fromLatin1(text), this);
    }
    QString fixupName(const QString &name, const QModelIndex &) override { return name; }
    QList<QAction *> actionList(int) const override { return m_actions; }
    int nPresets() const override { return m_names.size(); }
    // QStringList::value returns an empty string for a row outside the list, where an index
    // operator would fail.
    QString presetName(int row) const override { return m_names.value(row); }
    void newPreset(const QString &) override {}
    bool renamePresetIfValid(int, const QString &) override { return false; }
    QString infoText(int row) const override { return m_types.value(row); }

private:
    QStringList m_names{"Stage left", "Stage right", "Delay line 40 m", "Subs cardioid"};
    // Matched to the names above by position, so a new preset needs an entry in both lists.
    QStringList m_types{"Jov 4x", "Jov 4x", "Jov 2x", "Vyk 8x"};
    QList<QAction *> m_actions;
};

void libraryPictures()
{
    for (bool naming : {false, true}) {
        // Declared before the library widget and so destroyed after it; the list model works with
        // a pointer to this object.
        GalleryPresetManager manager;
        auto *model = new GalleryPresetList(&manager);
        LibraryWidget library(model, QIcon(), QStringLiteral("Store current settings"),
                              QStringLiteral("Stores the device's settings as a new preset"));
        library.setTitle(QStringLiteral("Local presets"));
        library.resize(px(360, 220));
        library.show();
        QApplication::processEvents();
        // Either the input for a new preset is opened or the second row is selected, in both cases
        // after the widget has been shown and its events handled.
        if (naming)
            library.startInsertion();
        else
            library.presetList()->selectRow(1);
        save(&library, naming ? QStringLiteral("library-naming") : QStringLiteral("library"), QSize(360, 220));
    }
}

// The look of the program's start-up: style sheet and icons, a dark palette with disabled colours,
// the scale factor and a font of 10 design pixels, and the EQ markers at 24.
void applyProgramLook(QApplication &app)
{
    // Fusion draws with the colours of the palette on every platform, which a native style need
    // not do, so the dark palette below takes effect.
    app.setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QPalette palette;
    const struct {
        QPalette::ColorRole role;
        QColor normal;
        QColor disabled;
    } colours[] = {
        {QPalette::Window, QColor(45, 45, 45), QColor(45, 45, 45)},
        {QPalette::WindowText, QColor(220, 220, 220), QColor(120, 120, 120)},
        {QPalette::Base, QColor(30, 30, 30), QColor(38, 38, 38)},
        {QPalette::AlternateBase, QColor(40, 40, 40), QColor(40, 40, 40)},
        {QPalette::Text, QColor(220, 220, 220), QColor(120, 120, 120)},
        {QPalette::Button, QColor(55, 55, 55), QColor(48, 48, 48)},
        {QPalette::ButtonText, QColor(220, 220, 220), QColor(120, 120, 120)},
        {QPalette::Highlight, QColor(2, 137, 183), QColor(80, 80, 80)},
        {QPalette::HighlightedText, QColor(Qt::white), QColor(170, 170, 170)},
        {QPalette::ToolTipBase, QColor(255, 255, 220), QColor(255, 255, 220)},
        {QPalette::ToolTipText, QColor(Qt::black), QColor(Qt::black)},
    };
    for (const auto &c : colours) {
        palette.setColor(QPalette::Active, c.role, c.normal);
        // A window without focus is drawn with the Inactive group. Giving it the normal colours
        // makes the pictures independent of whether the window was ever activated, which can't be
        // relied on without a window manager.
        palette.setColor(QPalette::Inactive, c.role, c.normal);
        palette.setColor(QPalette::Disabled, c.role, c.disabled);
    }
    app.setPalette(palette);

    QFile sheet(QStringLiteral(":/style/widgetkit.qss"));
    // If the sheet can't be opened, the text stays empty and the start-up goes on without one.
    const QString styleSheet = sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
    GlobalStyleParams::init(styleSheet, QString(), std::make_unique<GalleryIcons>());
    // The reference font of the scale, so that a 96-DPI screen gives the factor 1 and QT_FONT_DPI=192 the
    // factor 2 whatever font the X server offers; then the sheet's font of 10 design pixels.
    QFont font = app.font();
    // At 96 DPI this makes 8.25 * 96 / 72 = 11 pixels, at 192 DPI 22. The font has to be set on
    // the application before Scaler::init.
    font.setPointSizeF(8.25);
    app.setFont(font);
    Scaler::init(10.0);
    // Possible only now, since px needs the factor: 10 pixels at scale 1, 20 at scale 2.
    font.setPixelSize(px(10));
    app.setFont(font);
    app.setStyleSheet(styleSheet);
    ZanPalette &zanPalette = ZanPalette::instance();
    // The size badge() draws at, so the markers needn't be rescaled; the hover size is the same,
    // so a marker doesn't grow under the mouse.
    zanPalette.setEqMarkerSize(px(24));
    zanPalette.setEqMarkerSizeHover(px(24));
    // The entry at index i shows i + 1, which gives the badges 1 to 99. They are appended, so a
    // second call of this function would add another 99.
    for (int i = 0; i < 99; ++i)
        zanPalette.icons.append(badge(i, false));
}

} // namespace

// Prepares the folder and the look, then takes the pictures one group after the other. Returns 2
// for a wrong call and 1 if the folder can't be made; a single picture that fails to save doesn't
// change the result.
int main(int argc, char **argv)
{
    // Must exist before any widget, pixmap or font is used. It also removes Qt's own options from
    // the arguments, so "-platform offscreen" before the folder still leaves the count of 2
    // checked below.
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: zangui_gallery <folder>\n";
        return 2;
    }
    outputFolder = QDir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself along with missing parents, and also succeeds if it is already
    // there.
    if (!outputFolder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << outputFolder.path() << '\n';
        return 1;
    }
    // Has to come before the first picture: the sizes, fonts, icons and colours used from here on
    // all depend on it.
    applyProgramLook(app);
    // Shows the caller whether a setting such as QT_FONT_DPI has had its effect on the pictures.
    QTextStream(stdout) << "scale factor " << Scaler::factor << '\n';
    // Read once and shared by the EQ and the table pictures, whose presets hold on to the pointer
    // from get().
    const Descriptions descriptions;
    eqPictures(descriptions.get());
    curvePlotPictures();
    axisAdjusterPicture();
    meterPictures();
    piePicture();
    sliderAndEditorPictures();
    tablePictures(descriptions.get());
    delegatePictures();
    overlayPictures();
    libraryPictures();
    Gallery::controlPanelPictures();
    return 0;
}
