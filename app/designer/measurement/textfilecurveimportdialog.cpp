/*
 * Lets the user set how a text curve file is read and shows the effect at once. A changed setting
 * goes to the importer, which parses again and emits resultChanged; update() then reads curve,
 * grid and status back into the plot, the read-only fields, the status line and the OK button.
 * Header and footer text arrive through signals of their own, and the table view watches the
 * importer's model directly. The importer is borrowed, so it must live as long as the dialog can
 * still call it.
 */
#include "app/designer/measurement/textfilecurveimportdialog.h"

#include "app/common/readablecolour.h"
#include "app/designer/measurement/measurementimportcurveplot.h"
#include "app/designer/measurement/stringtablemodel.h"
#include "app/designer/measurement/textfilecurveimporter.h"
#include "zan/response/plottable.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>

namespace {

// Returns the object it was given with its type kept, so that a name can be set inside an
// initialiser or a call. It serves layouts as well as widgets, since the name belongs to QObject.
template<class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QTextBrowser *plainBrowser(const char *name, const QString &toolTip)
{
    auto *browser = named(new QTextBrowser, name);
    browser->setAcceptRichText(false);
    browser->setToolTip(toolTip);
    return browser;
}

} // namespace

// The widgets are filled before the signals are connected, so nothing is sent to the importer
// during the setup. This relies on the first entry of each box matching the importer's own
// defaults: comma, dot and real/imaginary.
TextFileCurveImportDialog::TextFileCurveImportDialog(TextFileCurveImporter *importer, QWidget *parent)
    : QDialog(parent)
    , m_importer(importer)
    , m_headerLines(named(new QSpinBox, "headerLinesSpinBox"))
    , m_separator(named(new QComboBox, "columnSeparatorBox"))
    , m_decimalMark(named(new QComboBox, "decimalMarkBox"))
    , m_columns(named(new QComboBox, "columnsBox"))
    , m_sampleRate(named(new QDoubleSpinBox, "sampleRateBox"))
    , m_lines(named(new QSpinBox, "numberOfLinesBox"))
    , m_ignoreFooter(named(new QCheckBox, "ignoreFooterBox"))
    , m_status(named(new QLabel(tr("Ready for import...")), "statusLabel"))
    , m_plot(named(new MeasurementImportCurvePlot, "plot"))
    , m_header(plainBrowser("headerDisplay", tr("ignored header content")))
    , m_table(named(new QTableView, "tableView"))
    , m_footer(plainBrowser("footerDisplay", tr("ignored footer content")))
    , m_buttons(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "buttonBox"))
{
    setObjectName(QStringLiteral("TextFileCurveImportDialog"));
    setWindowTitle(tr("Importing Curve from Text File ..."));
    const ZanGui::Scaler scaler(this);
    resize(scaler.size(QSize(699, 385)));

    // The order is a contract with onColumnSeparatorIndexChanged(), which picks the pattern by
    // index.
    m_separator->addItems({tr("Comma"), tr("Semicolon"), tr("White Space")});
    m_decimalMark->addItems({tr("Dot"), tr("Comma")});
    // The index goes to setColumnScheme() unchanged, so the entries must stay in the order of
    // ColumnScheme: 0 real/imaginary, 1 magnitude/phase, 2 level/phase.
    m_columns->addItems(
        {tr("Frequency/Real/Imag"), tr("Frequency/Magnitude[Pa]/Phase"), tr("Frequency/Magnitude[dB]/Phase")});
    m_columns->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // These two boxes show results of the parse and take no input. The casts give the list one
    // common element type.
    for (QAbstractSpinBox *box : {static_cast<QAbstractSpinBox *>(m_sampleRate), static_cast<QAbstractSpinBox *>(m_lines)}) {
        box->setReadOnly(true);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    m_sampleRate->setDecimals(1);
    // A spin box clamps what it is given, and the default maximum of 99.99 would show 192 kHz
    // wrongly.
    m_sampleRate->setMaximum(1000);
    m_sampleRate->setSuffix(QStringLiteral(" kHz"));
    // Needed for the same reason: with the default maximum of 99, a curve of 1025 samples would
    // read as 99.
    m_lines->setMaximum(9999999);
    m_plot->setMaximumSize(scaler.size(QSize(1000, 200)));
    // The view does not take ownership of the model, which stays a child of the importer.
    m_table->setModel(importer->tableModel());
    m_table->setToolTip(tr("evaluated data"));
    m_footer->hide();

    auto *form = named(new QFormLayout, "formLayout");
    form->setSizeConstraint(QLayout::SetFixedSize);
    const struct
    {
        const char *name;
        QString text;
        QWidget *field;
    } rows[] = {
        {"headerLinesLabel", tr("Number of header lines"), m_headerLines},
        {"columnSeparatorLabel", tr("Column separator"), m_separator},
        {"decimalMarkLabel", tr("Decimal mark"), m_decimalMark},
        {"columnsLabel", tr("Columns"), m_columns},
        {"sampleRateLabel", tr("Sample rate"), m_sampleRate},
        {"numberOfLinesLabel", tr("Number of lines"), m_lines},
        {"ignoreFooterLabel", tr("Ignore Footer"), m_ignoreFooter},
    };
    for (const auto &row : rows)
        form->addRow(named(new QLabel(row.text), row.name), row.field);

    auto *splitter = named(new QSplitter(Qt::Vertical), "splitter");
    splitter->addWidget(m_header);
    splitter->addWidget(m_table);
    splitter->addWidget(m_footer);

    auto *grid = named(new QGridLayout(this), "gridLayout");
    grid->addLayout(form, 0, 0);
    grid->addWidget(m_status, 1, 0);
    grid->addWidget(m_plot, 2, 0);
    grid->addWidget(splitter, 0, 1, 3, 1);
    grid->addWidget(m_buttons, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);

    // These three settings take the signal's value as it is; separator and decimal mark first need
    // their index translated, so they go through slots of the dialog.
    connect(m_headerLines, qOverload<int>(&QSpinBox::valueChanged), importer, &TextFileCurveImporter::setNHeaderLines);
    connect(m_columns, qOverload<int>(&QComboBox::currentIndexChanged), importer, &TextFileCurveImporter::setColumnScheme);
    connect(m_ignoreFooter, &QCheckBox::toggled, importer, &TextFileCurveImporter::setFooterIgnored);
    connect(m_separator, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TextFileCurveImportDialog::onColumnSeparatorIndexChanged);
    connect(m_decimalMark, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TextFileCurveImportDialog::onDecimalMarkIndexChanged);
    connect(importer, &TextFileCurveImporter::headerChanged, m_header, &QTextBrowser::setPlainText);
    connect(importer, &TextFileCurveImporter::footerChanged, m_footer, &QTextBrowser::setPlainText);
    connect(importer, &TextFileCurveImporter::resultChanged, this, &TextFileCurveImportDialog::update);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after setFooterIgnored(), and Qt calls slots in the order of connection: the
    // importer has parsed again before the footer pane appears or goes.
    connect(m_ignoreFooter, &QCheckBox::toggled, m_footer, &QWidget::setVisible);
    // The importer parsed the file in its own constructor, before these connections existed, so
    // that first result has to be fetched here.
    update();
}

void TextFileCurveImportDialog::onColumnSeparatorIndexChanged(int index)
{
    // White space matches as a run, so "0  1.5 2" gives three fields. The clamp turns the -1 of a
    // box without a selection into the comma.
    static const QString Patterns[] = {QStringLiteral("\\,"), QStringLiteral("\\;"), QStringLiteral("\\s+")};
    m_importer->setColumnSeparator(QRegularExpression(Patterns[qBound(0, index, 2)]));
}

void TextFileCurveImportDialog::onDecimalMarkIndexChanged(int index)
{
    // The German locale stands for the decimal comma and reads "1,5" as 1.5, but it takes the dot
    // as a group separator. Lines are split before numbers are read, so a decimal comma needs a
    // column separator other than the comma.
    m_importer->setNumberParsingLocale(index == 1 ? QLocale(QLocale::German) : QLocale::c());
}

// Hides QWidget::update(): this one refreshes the contents from the importer and is no repaint
// request.
void TextFileCurveImportDialog::update()
{
    // The importer resets its curve at the start of each parse, so after a failure the plot gets
    // the empty curve and not the previous one.
    const Zan::Plottable plot = Zan::prepareComplexCurveForPlotting(m_importer->curve());
    m_plot->setSamples(plot.freqsHz, plot.levelsDb);
    const Zan::SamplingMetaData meta = m_importer->meta();
    // Unless the status is Ready, meta() returns a default grid; without a positive rate both
    // fields show 0. A rate of 44100 Hz is shown as 44.1 kHz.
    const bool hasRate = meta.sampleRate() > 0;
    m_sampleRate->setValue(hasRate ? meta.sampleRate() / 1000 : 0);
    m_lines->setValue(hasRate ? int(meta.nSamples()) : 0);

    // QT_TR_NOOP only marks the texts for translation; tr() looks them up at each update, so the
    // static table holds no translated strings. A status without an entry leaves the label's text
    // as it is.
    static const struct
    {
        int status;
        const char *text;
    } Texts[] = {
        {TextFileCurveImporter::NotANumber, QT_TR_NOOP("Some values couldn't be identified as numbers")},
        {TextFileCurveImporter::ColumnsNotIdentified, QT_TR_NOOP("Required columns are not identified")},
        {TextFileCurveImporter::TooFewSamples, QT_TR_NOOP("Too few samples found")},
        {TextFileCurveImporter::NonLinearFrequencies, QT_TR_NOOP("Non-linearly spaced frequency vector: unsupported")},
        {TextFileCurveImporter::BadSampleCount, QT_TR_NOOP("Number of samples needs to be 2^N+1")},
        {TextFileCurveImporter::SampleRateNotFound, QT_TR_NOOP("Could not identify samplingrate")},
        {TextFileCurveImporter::Ready, QT_TR_NOOP("Ready for import")},
        {TextFileCurveImporter::FrequenciesNotFromZero, QT_TR_NOOP("Frequency vector does not start at 0 Hz: unsupported")},
    };
    const int status = m_importer->status();
    for (const auto &t : Texts) {
        if (t.status == status)
            m_status->setText(tr(t.text));
    }
    const bool ready = status == TextFileCurveImporter::Ready;
    // The style's alert colour, made to read on the dialog's dark background: on the dialog polished, since
    // before (as the constructor's first update ran) its palette is the application's light one.
    ensurePolished();
    const QColor alert = ReadableColour::asTextOf(ZanGui::GlobalStyleParams::instance()->alertFontColor(), this);
    // The empty sheet takes away the alert colour that an earlier failure may have set.
    m_status->setStyleSheet(ready ? QString() : QStringLiteral("color: ") + alert.name());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(ready);
}
