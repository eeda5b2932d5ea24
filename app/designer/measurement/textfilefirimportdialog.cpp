/*
 * Shows how a text file of FIR taps is read while separator and decimal mark are being chosen. A
 * changed box is translated into an importer setting, and the importer's resultChanged leads back
 * to update(), which redraws the bars, words the status line and switches the OK button. The list
 * view shows the importer's model directly. The importer is borrowed and must outlast its use
 * here.
 */
#include "app/designer/measurement/textfilefirimportdialog.h"

#include "qel/project/textfilefirimporter.h"
#include "zan/filters/firfilter.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

#include <qwt_column_symbol.h>
#include <qwt_plot.h>
#include <qwt_plot_barchart.h>
#include <qwt_plot_grid.h>

namespace {

// Distance between the major ticks of the tap axis: 256 taps give ticks at 0, 64, 128, 192 and
// 256.
constexpr double TapAxisStep = 64;

} // namespace

TextFileFirImportDialog::TextFileFirImportDialog(Qel::TextFileFirImporter *importer, QWidget *parent)
    : QDialog(parent)
    , m_importer(importer)
    , m_separator(new QComboBox)
    , m_decimalMark(new QComboBox)
    , m_status(new QLabel(tr("Ready for import...")))
    , m_plot(new QwtPlot)
    , m_list(new QListView)
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
    , m_bars(new QwtPlotBarChart(QString()))
{
    setObjectName(QStringLiteral("TextFileFirImportDialog"));
    setWindowTitle(tr("Importing Curve from Text File ..."));
    resize(ZanGui::Scaler(this).size(QSize(668, 421)));
    m_separator->setObjectName(QStringLiteral("separatorBox"));
    m_decimalMark->setObjectName(QStringLiteral("decimalMarkBox"));
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_plot->setObjectName(QStringLiteral("plot"));
    m_list->setObjectName(QStringLiteral("listView"));
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    // The entries must stay in the order of the Separators array in onSeparatorIndexChanged(),
    // which is read by index.
    m_separator->addItems({tr("New Line"), tr("Comma"), tr("Semicolon")});
    m_decimalMark->addItems({tr("Dot"), tr("Comma")});
    m_list->setModel(importer->model());

    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addRow(new QLabel(tr("Separator")), m_separator);
    form->addRow(new QLabel(tr("Decimal mark")), m_decimalMark);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // The widgets were created without a parent; placing them in the dialog's grid makes them its
    // children, which it deletes with itself.
    grid->addLayout(form, 0, 0);
    grid->addWidget(m_status, 1, 0);
    grid->addWidget(m_plot, 2, 0);
    grid->addWidget(m_list, 0, 1, 3, 1);
    grid->addWidget(m_buttons, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);

    m_plot->setAxisTitle(QwtPlot::xBottom, tr("t [samples]"));
    m_plot->setAxisTitle(QwtPlot::yLeft, tr("FIR Coeff"));
    // A fixed scale turns off autoscaling for this axis, so bar heights compare between files, and
    // a tap beyond -1 or 1 is cut at the edge of the plot.
    m_plot->setAxisScale(QwtPlot::yLeft, -1, 1);
    (new QwtPlotGrid)->attach(m_plot);
    auto *symbol = new QwtColumnSymbol(QwtColumnSymbol::Box);
    symbol->setFrameStyle(QwtColumnSymbol::NoFrame);
    symbol->setPalette(QPalette(ZanGui::GlobalStyleParams::instance()->meterLevelMid()));
    // The chart takes ownership of the symbol, and the plot deletes the items attached to it, so
    // neither is deleted by the dialog.
    m_bars->setSymbol(symbol);
    m_bars->setSpacing(0);
    m_bars->attach(m_plot);

    connect(m_separator, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TextFileFirImportDialog::onSeparatorIndexChanged);
    connect(m_decimalMark, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TextFileFirImportDialog::onDecimalMarkIndexChanged);
    connect(importer, &Qel::TextFileFirImporter::resultChanged, this, &TextFileFirImportDialog::update);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Shows the state the importer already has, without waiting for a first resultChanged, and
    // replaces the label's initial text.
    update();
}

void TextFileFirImportDialog::onSeparatorIndexChanged(int index)
{
    // The clamp keeps the index inside the array; -1, a box without a selection, falls back to the
    // new line.
    static const QChar Separators[] = {QLatin1Char('\n'), QLatin1Char(','), QLatin1Char(';')};
    m_importer->setSeparator(Separators[qBound(0, index, 2)]);
}

void TextFileFirImportDialog::onDecimalMarkIndexChanged(int index)
{
    // The German locale is used for its decimal comma, so "0,25" reads as 0.25.
    m_importer->setNumberParsingLocale(index == 1 ? QLocale(QLocale::German) : QLocale::c());
}

void TextFileFirImportDialog::update()
{
    // Without a filter the bars are hidden rather than emptied, and the tap axis keeps its last
    // range.
    if (const Zan::FirFilter *fir = m_importer->firFilter()) {
        const std::vector<float> &taps = fir->getFirCoeffs();
        // The chart takes doubles, so the float taps are widened; tap i is drawn at position i,
        // which is why the axis runs from 0 to the number of taps.
        m_bars->setSamples(QVector<double>(taps.begin(), taps.end()));
        m_bars->setVisible(true);
        m_plot->setAxisScale(QwtPlot::xBottom, 0, double(taps.size()), TapAxisStep);
    } else {
        m_bars->setVisible(false);
    }
    // QwtPlot does not redraw by itself unless auto replot is on, so both branches depend on this
    // call.
    m_plot->replot();

    // Padding counts as success but gets its own text, since the imported filter then has one tap
    // more than the file. Any status other than these two is worded as a number error, with the
    // importer's problem text added when there is one.
    if (m_importer->status() == Qel::TextFileFirImporter::ReadyPadded)
        m_status->setText(tr("Ready for import (added 0.0 to reach even number of taps)"));
    else if (m_importer->status() == Qel::TextFileFirImporter::Ready)
        m_status->setText(tr("Ready for import"));
    else
        m_status->setText(m_importer->problem().isEmpty()
                              ? tr("File contains data that couldn't be identified as numbers")
                              : tr("File contains data that couldn't be identified as numbers: %1")
                                    .arg(m_importer->problem()));
    const bool ready = m_importer->isReady();
    // An empty style sheet restores the normal text colour after an earlier failure.
    m_status->setStyleSheet(ready ? QString()
                                  : QStringLiteral("color: ") + ZanGui::GlobalStyleParams::instance()->alertFontColor().name());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(ready);
}
