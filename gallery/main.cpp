// zangui_gallery <folder>: renders the widget kit's widgets in typical states and saves one PNG per
// picture into the folder. Run it under Xvfb (scripts/screenshots.sh) for real fonts; it also runs on
// the offscreen platform.

#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/htmldelegate.h"
#include "zangui/delegates/progressbardelegate.h"
#include "zangui/delegates/radiobuttondelegate.h"
#include "zangui/delegates/readonlydelegate.h"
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
#include "zangui/plot/curveplot.h"
#include "zangui/plot/gappedqwtplotcurve.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/plot/pieplot.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/style/zanpalette.h"
#include "zangui/widgets/fancyslider.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

#include <qwt_plot_canvas.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace ZanGui;

namespace {

QDir outputFolder;

// A round badge with the band number, as the start-up style configuration draws them.
QIcon badge(int number, bool checkedLook)
{
    QIcon icon;
    for (bool on : {false, true}) {
        QPixmap pixmap(28, 28);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = QColor::fromHsv((number * 37) % 360, 170, 230);
        painter.setBrush(on || !checkedLook ? colour : colour.darker(250));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 26, 26);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(number + 1));
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, on ? QIcon::On : QIcon::Off);
        icon.addPixmap(pixmap, QIcon::Active, on ? QIcon::On : QIcon::Off);
    }
    return icon;
}

// The built-in icon sets, white for normal and grey for disabled use, as the start-up code hands them out.
void addMono(QIcon &icon, const QString &name, QIcon::State state)
{
    const QString pattern = QStringLiteral("://resources/mono/col-%1/%2.png");
    icon.addFile(pattern.arg(QStringLiteral("ffffff"), name), QSize(), QIcon::Normal, state);
    icon.addFile(pattern.arg(QStringLiteral("b3b5b6"), name), QSize(), QIcon::Disabled, state);
}

class GalleryIcons : public GlobalStyleParams::IconProvider
{
public:
    QIcon icon(const QString &name, Zan::IconColourScheme, const QString &variant) override
    {
        QIcon icon;
        addMono(icon, name, QIcon::Off);
        if (!variant.isEmpty())
            addMono(icon, variant, QIcon::On);
        return icon;
    }
    QIcon muteButtonIcon() override
    {
        QIcon icon;
        icon.addFile(QStringLiteral("://speaker"), QSize(), QIcon::Normal, QIcon::Off);
        icon.addFile(QStringLiteral("://speakermute"), QSize(), QIcon::Normal, QIcon::On);
        icon.addFile(QStringLiteral("://speaker-disabled"), QSize(), QIcon::Disabled, QIcon::Off);
        icon.addFile(QStringLiteral("://speakermute-disabled"), QSize(), QIcon::Disabled, QIcon::On);
        return icon;
    }
    QIcon eqTableIcon(int kind, bool flag) override { return badge(kind, flag); }
};

void save(QWidget *widget, const QString &name, const QSize &size)
{
    widget->resize(size);
    widget->show();
    QApplication::processEvents();
    if (auto *plot = qobject_cast<QwtPlot *>(widget))
        plot->replot();
    QApplication::processEvents();
    const QString path = outputFolder.filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path))
        QTextStream(stderr) << "could not write " << path << '\n';
}

// The built-in description of the default amplifier family, for presets with EQ bands and filters.
class Descriptions
{
public:
    Descriptions() : m_description(std::make_unique<Zan::PresetDescription>())
    {
        Zan::PresetDescriptionXmlReader reader;
        reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        reader.readDescription(QStringLiteral(":/fax/dsp.fax"), m_description.get());
    }
    const Zan::PresetDescription *get() const { return m_description.get(); }

private:
    std::unique_ptr<Zan::PresetDescription> m_description;
};

struct Band
{
    Zan::Eqtype type;
    double hz, db, q;
    bool active = true;
};

void fill(EqTableModel &model, const QVector<Band> &bands)
{
    for (const Band &band : bands) {
        const int row = model.addElement();
        model.setData(model.index(row, EqTableModel::TypeColumn), int(band.type));
        model.setData(model.index(row, EqTableModel::FrequencyColumn), band.hz);
        model.setData(model.index(row, EqTableModel::GainColumn), band.db);
        model.setData(model.index(row, EqTableModel::QualityColumn), band.q);
        model.setData(model.index(row, EqTableModel::ActiveColumn), band.active);
    }
}

const Zan::TIAddr Output = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]"));

void eqPictures(const Zan::PresetDescription *description)
{
    const struct {
        const char *name;
        QVector<Band> bands;
        int highlight;
        bool phase;
    } pictures[] = {
        {"eq-bell", {{Zan::EqBell, 1000, 6, 1.4}}, -1, false},
        {"eq-shelves", {{Zan::EqLowShelf12, 120, 5, 0.7}, {Zan::EqHighShelf6, 6000, -4, 0.7}}, -1, false},
        {"eq-passes", {{Zan::EqHighPass12, 60, 0, 0.7}, {Zan::EqLowPass12, 12000, 0, 0.7}}, -1, false},
        {"eq-highlighted",
         {{Zan::EqBell, 250, -5, 2}, {Zan::EqBell, 2500, 4, 1.2}, {Zan::EqHighShelf12, 9000, -3, 0.7}},
         1,
         false},
        {"eq-phase", {{Zan::EqHighPass12, 80, 0, 0.7}, {Zan::EqBell, 3000, 6, 2}}, -1, true},
    };
    for (const auto &picture : pictures) {
        Zan::DPreset preset(description);
        EqTableModel model;
        model.setAddress(&preset, Output);
        fill(model, picture.bands);
        ZanGui::EqGui gui;
        gui.setEqModel(&model);
        gui.setGainScale(-20, 20);
        gui.setPhaseVisible(picture.phase);
        gui.resize(640, 360);
        gui.show();
        gui.setGainScale(-20, 20); // markers placed on the shown canvas
        if (picture.highlight >= 0)
            gui.setHighlightEq(picture.highlight);
        save(&gui, QString::fromLatin1(picture.name), QSize(640, 360));
    }
}

void curvePlotPictures()
{
    for (bool legendShown : {true, false}) {
        CurvePlot plot(nullptr, QStringLiteral("frequency [Hz]"), QStringLiteral("level [dB]"));
        plot.setAxisScale(QwtPlot::xBottom, 0, 100);
        plot.setAxisScale(QwtPlot::yLeft, -1.5, 1.5);
        auto *gapped = new GappedQwtPlotCurve(QStringLiteral("measured (gaps)"));
        gapped->setPen(QPen(QColor(255, 170, 0), 2));
        gapped->setLegendAttribute(QwtPlotCurve::LegendShowLine);
        QVector<QPointF> samples;
        for (int i = 0; i <= 100; ++i) {
            const bool gap = (i > 30 && i < 45) || (i > 70 && i < 75);
            samples.append(QPointF(i, gap ? std::numeric_limits<double>::quiet_NaN() : std::sin(i / 8.0)));
        }
        gapped->setGappedSamples(samples);
        gapped->attach(&plot);
        QwtPlotCurve *model = plot.createCurve(QPen(QColor(120, 200, 255), 1), QStringLiteral("model"));
        QVector<QPointF> line;
        for (int i = 0; i <= 100; ++i)
            line.append(QPointF(i, 0.8 * std::cos(i / 10.0)));
        model->setSamples(line);
        auto *legend = new HideableLegend(&plot, false);
        if (!legendShown)
            legend->hideLegend();
        save(&plot, legendShown ? QStringLiteral("curveplot-gapped-legend") : QStringLiteral("curveplot-legend-hidden"),
             QSize(560, 320));
    }
}

void meterPictures()
{
    QWidget panel;
    auto *row = new QHBoxLayout(&panel);
    const double levels[] = {0.2, 0.55, 0.8, 1.0};
    for (double level : levels) {
        auto *meter = new LevelMeter;
        ZanGui::setLevelMeterDefaultScheme(meter, false);
        meter->setWidth(12);
        meter->setLevel(level);
        row->addWidget(meter);
    }
    auto *muted = new LevelMeter;
    ZanGui::setLevelMeterDefaultScheme(muted, true);
    muted->setWidth(12);
    muted->setLevel(0.6);
    row->addWidget(muted);
    auto *scaled = new ScaleLevelMeter;
    scaled->setRange(-60, 0, 7);
    ZanGui::setLevelMeterDefaultScheme(scaled, false);
    scaled->setBarWidth(12);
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
        led->setRectangular(i % 2 == 1);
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
    line->setFixedSize(60, 30);
    row->addWidget(line);
    save(&panel, QStringLiteral("meters"), QSize(900, 280));
}

void piePicture()
{
    ZanGui::PiePlot pie;
    pie.configurePie({{QBrush(QColor(230, 80, 60)), QStringLiteral("A")},
                      {QBrush(QColor(80, 160, 230)), QStringLiteral("B")},
                      {QBrush(QColor(120, 200, 90)), QStringLiteral("C")}});
    pie.setValues({3, 2, 1});
    pie.setSeparatorColor(Qt::white);
    save(&pie, QStringLiteral("pie"), QSize(300, 240));
}

void sliderAndEditorPictures()
{
    QWidget sliders;
    auto *column = new QVBoxLayout(&sliders);
    for (bool enabled : {true, false}) {
        auto *slider = new ZanGui::FancySlider;
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(-80, 10);
        slider->setValue(-12);
        slider->setMarkerValue(-20);
        slider->setEnabled(enabled);
        column->addWidget(slider);
    }
    save(&sliders, QStringLiteral("slider"), QSize(320, 90));

    QWidget editors;
    auto *form = new QGridLayout(&editors);
    auto *delay = new DelayEditor;
    delay->setRange(0, 48000);
    delay->setValue(480);
    auto *delay192 = new ZanGui::Delay192Editor;
    delay192->setValue(1920);
    auto *voltage = new VoltageEditor;
    voltage->setValue(2.83);
    auto *colour = new ColourButton;
    colour->setColour(QColor(200, 120, 40));
    const QPair<QString, QWidget *> rows[] = {{QStringLiteral("delay"), delay},
                                             {QStringLiteral("delay 1/192 ms"), delay192},
                                             {QStringLiteral("voltage"), voltage},
                                             {QStringLiteral("colour"), colour}};
    for (int i = 0; i < 4; ++i) {
        form->addWidget(new QLabel(rows[i].first), i, 0);
        form->addWidget(rows[i].second, i, 1);
    }
    save(&editors, QStringLiteral("editors"), QSize(520, 170));
}

void tablePictures(const Zan::PresetDescription *description)
{
    Zan::DPreset preset(description);
    const QVector<Band> bands{{Zan::EqBell, 250, -5, 2},
                              {Zan::EqHighShelf12, 9000, -3, 0.7},
                              {Zan::EqLowPass6, 16000, 0, 0.7, false}};
    {
        DynamicEqTableModel model;
        model.setAddress(&preset, Output);
        fill(model, bands);
        QTableView view;
        view.setModel(&model);
        view.setItemDelegate(new StyledEqTableDelegate(&view));
        view.resizeColumnsToContents();
        save(&view, QStringLiteral("eq-table"), QSize(460, 150));
    }
    {
        EqTableModel model;
        model.setAddress(&preset, Output);
        auto *transposed = new TransposingProxyModel;
        transposed->setSourceModel(&model);
        CenteringProxyModel centred;
        centred.setSourceModel(transposed);
        QTableView view;
        view.setModel(&centred);
        auto *delegate = new JcEqTableDelegate(&view);
        view.setItemDelegate(delegate);
        JcHelper::setEqTableJovControllerLayout(&view);
        model.setHoveredEq(1);
        save(&view, QStringLiteral("controller-eq-table"), QSize(360, 190));
        delete transposed;
    }
    {
        FilterTableModel filters;
        filters.setAddress(&preset, Output);
        filters.addElement();
        filters.addElement();
        QTableView view;
        view.setModel(&filters);
        view.setItemDelegate(new StyledEqTableDelegate(&view));
        view.resizeColumnsToContents();
        save(&view, QStringLiteral("filter-table"), QSize(420, 110));
    }
}

void delegatePictures()
{
    QStandardItemModel model(3, 5);
    model.setHorizontalHeaderLabels({QStringLiteral("read-only"), QStringLiteral("progress"), QStringLiteral("radio"),
                                     QStringLiteral("html"), QStringLiteral("busy device")});
    for (int row = 0; row < 3; ++row) {
        model.setData(model.index(row, 0), QStringLiteral("Amplifier %1").arg(row + 1));
        model.setData(model.index(row, 1), QStringLiteral("uploading"));
        model.setData(model.index(row, 1), 0.3 * (row + 1), ZanGui::ProgressRole);
        model.setData(model.index(row, 2), row == 1);
        model.setData(model.index(row, 3), QStringLiteral("<b>Preset</b> <i>%1</i>").arg(row + 1));
        model.setData(model.index(row, 4), QStringLiteral("Device %1").arg(row + 1));
        model.setData(model.index(row, 4), row != 1, Qt::UserRole);
    }
    QTableView view;
    view.setModel(&model);
    view.setItemDelegateForColumn(0, new ZanGui::ReadOnlyDelegate(&view));
    view.setItemDelegateForColumn(1, new ZanGui::ProgressBarDelegate(&view));
    view.setItemDelegateForColumn(2, new RadioButtonDelegate(&view));
    view.setItemDelegateForColumn(3, new HtmlDelegate(&view));
    view.setItemDelegateForColumn(4, new BusyDeviceDelegate(&view));
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    save(&view, QStringLiteral("delegates"), QSize(640, 140));

    // The kit's general table delegate, one editor kind per column, editors open.
    QStandardItemModel kinds(2, 3);
    kinds.setHorizontalHeaderLabels({QStringLiteral("value list"), QStringLiteral("scalar"), QStringLiteral("button")});
    QAction action(QStringLiteral("Apply"));
    for (int row = 0; row < 2; ++row) {
        kinds.setData(kinds.index(row, 0), QStringLiteral("valuelist"), ZanGui::EditorTypeRole);
        kinds.setData(kinds.index(row, 0), QStringList{QStringLiteral("Bessel"), QStringLiteral("Butterworth")},
                      ZanGui::ValueListRole);
        kinds.setData(kinds.index(row, 0), QVariantList{0, 1}, ZanGui::ValueListDataRole);
        kinds.setData(kinds.index(row, 0), row);
        kinds.setData(kinds.index(row, 1), QStringLiteral("scalar"), ZanGui::EditorTypeRole);
        kinds.setData(kinds.index(row, 1), -12.5 + 6 * row);
        kinds.setData(kinds.index(row, 1), -80.0, ZanGui::MinimumRole);
        kinds.setData(kinds.index(row, 1), 20.0, ZanGui::MaximumRole);
        kinds.setData(kinds.index(row, 1), 0.1, ZanGui::ResolutionRole);
        kinds.setData(kinds.index(row, 1), QStringLiteral(" dB"), ZanGui::UnitRole);
        kinds.setData(kinds.index(row, 2), QStringLiteral("button"), ZanGui::EditorTypeRole);
        kinds.setData(kinds.index(row, 2), QStringLiteral("Apply"));
        kinds.setData(kinds.index(row, 2), QVariant::fromValue(&action), ZanGui::ButtonActionRole);
    }
    QTableView fancy;
    fancy.setModel(&kinds);
    fancy.setItemDelegate(new ZanGui::FancyTableDelegate(&fancy));
    fancy.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fancy.openPersistentEditor(kinds.index(0, 0));
    fancy.openPersistentEditor(kinds.index(0, 1));
    save(&fancy, QStringLiteral("delegate-editors"), QSize(480, 110));
}

void applyDarkLook(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(45, 45, 45));
    palette.setColor(QPalette::WindowText, QColor(220, 220, 220));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
    palette.setColor(QPalette::Text, QColor(220, 220, 220));
    palette.setColor(QPalette::Button, QColor(55, 55, 55));
    palette.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    palette.setColor(QPalette::Highlight, QColor(2, 137, 183));
    app.setPalette(palette);
    QFile sheet(QStringLiteral(":/style/widgetkit.qss"));
    const QString styleSheet = sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
    GlobalStyleParams::init(styleSheet, QString(), std::make_unique<GalleryIcons>());
    app.setStyleSheet(styleSheet);
    for (int i = 0; i < 99; ++i)
        ZanPalette::instance().icons.append(badge(i, false));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: zangui_gallery <folder>\n";
        return 2;
    }
    outputFolder = QDir(QString::fromLocal8Bit(argv[1]));
    if (!outputFolder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << outputFolder.path() << '\n';
        return 1;
    }
    applyDarkLook(app);
    const Descriptions descriptions;
    eqPictures(descriptions.get());
    curvePlotPictures();
    meterPictures();
    piePicture();
    sliderAndEditorPictures();
    tablePictures(descriptions.get());
    delegatePictures();
    return 0;
}
