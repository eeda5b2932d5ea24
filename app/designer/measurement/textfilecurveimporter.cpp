#include "app/designer/measurement/textfilecurveimporter.h"

#include "app/designer/measurement/stringtablemodel.h"

#include <QFile>

#include <cmath>
#include <iterator>

namespace {

constexpr int MinimumRows = 9;
// Every frequency step may differ from the mean step by this share of it.
constexpr double StepTolerance = 1e-3;
constexpr double ReferencePressurePa = 2e-5;
constexpr double Pi = 3.14159265358979323846;

// The standard rates in kHz, in the order a tie is decided in.
constexpr double StandardRatesKHz[] = {32, 44.1, 48, 88.2, 96, 192};

// The rate in Hz whose Nyquist frequency v (twice the last frequency) comes within 5 %; 0 for none.
double matchRateHz(double v)
{
    double best = 0;
    double bestDeviation = 0;
    for (double rate : StandardRatesKHz) {
        const double deviation = std::abs(v - rate) / rate;
        if (best == 0 || deviation < bestDeviation) {
            best = rate;
            bestDeviation = deviation;
        }
    }
    return bestDeviation < 0.05 ? best * 1000 : 0;
}

// The polar value in single precision; a negative or NaN magnitude gives NaN, a NaN product 0.
std::complex<float> polar(double magnitude, double angle)
{
    if (!(magnitude >= 0))
        return {NAN, NAN};
    double re = magnitude * std::cos(angle);
    double im = magnitude * std::sin(angle);
    if (std::isnan(re))
        re = 0;
    if (std::isnan(im))
        im = 0;
    return {static_cast<float>(re), static_cast<float>(im)};
}

std::complex<float> valueOf(int scheme, double a, double b)
{
    switch (scheme) {
    case TextFileCurveImporter::MagnitudePhase:
        return polar(a, b * Pi / 180);
    case TextFileCurveImporter::DecibelPhase:
        return polar(ReferencePressurePa * std::exp(a * std::log(10.0) / 20), b * Pi / 180);
    default:
        return {static_cast<float>(a), static_cast<float>(b)};
    }
}

} // namespace

TextFileCurveImporter::TextFileCurveImporter(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_table(new StringTableModel(this))
    , m_curve(Qel::emptyMeasurementCurve())
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_status = FileOpenFailed;
        return;
    }
    // One byte more than allowed tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes) {
        m_tooLarge = true;
        m_status = FileReadFailed;
        return;
    }
    const int end = bytes.indexOf('\0');
    // More lines than a curve has rows, with room for a header and a footer, cannot be a curve: such a
    // file is refused before its lines are indexed.
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    if (text.count('\n') + 1 > MaxCurveRows + MaxOtherLines) {
        m_tooLarge = true;
        m_status = FileReadFailed;
        return;
    }
    auto lines = std::make_shared<StringTableModel::Lines>();
    lines->text = text;
    lines->starts.push_back(0);
    for (int at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1))
        lines->starts.push_back(at + 1);
    m_lines = std::move(lines);
    if (m_lines->count() < 2) {
        m_status = FileReadFailed;
        return;
    }
    m_status = parse();
}

QString TextFileCurveImporter::errorMsg() const
{
    switch (m_status) {
    case NotInitialized:
        return tr("Not initialized!");
    case FileOpenFailed:
        return tr("File open failed.");
    case FileReadFailed:
        return m_tooLarge ? tr("File too large.") : tr("File read failed.");
    default:
        return QString();
    }
}

Zan::SamplingMetaData TextFileCurveImporter::meta() const
{
    return m_status == Ready ? m_curve.second : Zan::SamplingMetaData();
}

void TextFileCurveImporter::setColumnSeparator(const QRegularExpression &separator)
{
    m_separator = separator;
    reparse();
}

void TextFileCurveImporter::setNumberParsingLocale(const QLocale &locale)
{
    m_locale = locale;
    reparse();
}

void TextFileCurveImporter::setColumnScheme(int scheme)
{
    m_scheme = scheme;
    m_table->setColumnScheme(scheme);
    reparse();
}

void TextFileCurveImporter::setFooterIgnored(bool ignored)
{
    m_footerIgnored = ignored;
    reparse();
}

void TextFileCurveImporter::setNHeaderLines(int n)
{
    m_headerLines = n;
    QString header;
    if (m_lines && n > 0)
        header = QString::fromLatin1(n < m_lines->count() ? m_lines->text.left(m_lines->starts[size_t(n)] - 1) : m_lines->text);
    m_status = parse();
    emit headerChanged(header);
    emit resultChanged();
}

void TextFileCurveImporter::reparse()
{
    m_status = parse();
    emit resultChanged();
}

int TextFileCurveImporter::parse()
{
    m_curve = Qel::emptyMeasurementCurve();
    if (!m_lines) {
        m_table->setMatrix({});
        return ColumnsNotIdentified;
    }
    // The rows are split one at a time as they are converted; the table splits those it shows.
    const int first = qMax(0, m_headerLines);
    const int rows = first >= m_lines->count() ? 0 : m_lines->count() - first;
    const auto showRows = [&](int n) { m_table->setLines(m_lines, first, n, m_separator); };
    if (rows == 0 || m_lines->fields(first, m_separator).size() != 3) {
        showRows(rows);
        return ColumnsNotIdentified;
    }

    QVector<double> columns[3];
    for (QVector<double> &column : columns)
        column.reserve(rows);
    QString footer;
    int shown = rows;
    for (int row = 0; row < rows; ++row) {
        const QStringList fields = m_lines->fields(first + row, m_separator);
        if (fields.isEmpty())
            break; // a blank line ends the data
        double numbers[3];
        bool converted = true;
        for (int c = 0; c < 3 && converted; ++c) {
            converted = c < fields.size(); // a missing field does not convert
            if (converted)
                numbers[c] = m_locale.toDouble(fields.at(c), &converted);
            // The locale reads "nan" and "inf"; no measurement holds them.
            converted = converted && std::isfinite(numbers[c]);
        }
        if (!converted) {
            if (!m_footerIgnored) {
                showRows(rows);
                return NotANumber;
            }
            footer = QString::fromLatin1(m_lines->text.mid(m_lines->starts[size_t(first + row)]));
            shown = row;
            break;
        }
        for (int c = 0; c < 3; ++c)
            columns[c].append(numbers[c]);
    }
    showRows(shown);
    emit footerChanged(footer);

    const QVector<double> &f = columns[0];
    const int n = f.size();
    if (n < MinimumRows)
        return TooFewSamples;
    // Every step, not only the first and the last, and relative to the step: a file in kHz has steps
    // a thousand times smaller than one in Hz.
    const double meanStep = (f[n - 1] - f[0]) / (n - 1);
    if (!(meanStep > 0))
        return NonLinearFrequencies;
    for (int i = 1; i < n; ++i) {
        if (!(std::abs((f[i] - f[i - 1]) - meanStep) <= StepTolerance * meanStep))
            return NonLinearFrequencies;
    }
    // Bin i stands for i * fs / (2 (n - 1)): a file that does not start at 0 Hz would be read shifted.
    if (std::abs(f[0]) > meanStep / 2)
        return FrequenciesNotFromZero;
    if (((n - 1) & (n - 2)) != 0)
        return BadSampleCount;
    double fs = matchRateHz(2 * f[n - 1]);
    if (fs == 0)
        fs = matchRateHz(2 * f[n - 1] / 1000);
    if (fs == 0)
        return SampleRateNotFound;

    QVector<std::complex<float>> values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.append(valueOf(m_scheme, columns[1][i], columns[2][i]));
    m_curve = {values, Zan::SamplingMetaData(fs, static_cast<std::uint64_t>(n), 0.0)};
    return Ready;
}
