/*
 * Turns the text of a file into a FIR filter and keeps the bytes, so that a new separator or
 * locale needs no second read. The constructor loads the file and parses it once; each setter
 * parses again and then emits resultChanged. The parse fills the field model before it judges the
 * fields, so the user can see the split even when it yields no filter.
 */
#include "qel/project/textfilefirimporter.h"

#include "qel/logging.h"
#include "zan/common/exception.h"
#include "zan/filters/firfilter.h"

#include <QDebug>
#include <QFile>
#include <QStringListModel>

#include <cmath>
#include <vector>

namespace Qel {

// No signal comes from here, as nothing can be connected yet; read status() after construction.
TextFileFirImporter::TextFileFirImporter(const QString &fileName, Zan::SamplingMetaData meta, QObject *parent)
    : QObject(parent), m_meta(meta), m_model(new QStringListModel(this))
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_status = FileNotOpened;
        return;
    }
    // One byte more than allowed tells a file that is too large from one that just fits. Read by the
    // file's size: read(n) allocates all n bytes first, however short the file.
    m_content = file.read(qMin<qint64>(file.size(), MaxFileBytes) + 1);
    // A file of exactly 4194304 bytes passes; a longer one delivers 4194305 bytes and is refused
    // here. Clearing the content frees the partial read.
    if (file.error() != QFileDevice::NoError || m_content.size() > MaxFileBytes) {
        qCWarning(lcProject) << "FIR text file" << fileName << "not read:" << (m_content.size() > MaxFileBytes ? "too large" : file.errorString());
        m_content.clear();
        m_status = FileNotRead;
        return;
    }
    parse();
}

TextFileFirImporter::~TextFileFirImporter() = default;

void TextFileFirImporter::setSeparator(QChar separator)
{
    m_separator = separator;
    // A file that failed to open or read keeps its status, as there is nothing to parse. The
    // signal follows in either case, even when the value is unchanged.
    if (isOpen())
        parse();
    emit resultChanged();
}

void TextFileFirImporter::setNumberParsingLocale(const QLocale &locale)
{
    m_locale = locale;
    if (isOpen())
        parse();
    emit resultChanged();
}

QString TextFileFirImporter::errorMsg() const
{
    switch (m_status) {
    case NotInitialised:
        return QStringLiteral("Not initialized!");
    case FileNotOpened:
        return QStringLiteral("File open failed.");
    case FileNotRead:
        return QStringLiteral("File read failed.");
    default:
        return {};
    }
}

void TextFileFirImporter::parse()
{
    // Cleared first, so that every early return below leaves no filter from the previous parse.
    m_filter.reset();
    m_problem.clear();
    // Each field with the line it starts on, for the user's message.
    QStringList fields;
    std::vector<int> lines;
    const QString text = QString::fromUtf8(m_content);
    int line = 1;
    for (const QStringRef &field : text.splitRef(m_separator)) {
        const QStringRef trimmed = field.trimmed();
        if (!trimmed.isEmpty()) {
            fields << trimmed.toString();
            lines.push_back(line + int(text.midRef(field.position(), trimmed.position() - field.position()).count(QLatin1Char('\n'))));
        }
        // Line feeds inside a field are counted directly. When the line feed is the separator, the
        // split has removed it, so one is added.
        line += int(field.count(QLatin1Char('\n'))) + (m_separator == QLatin1Char('\n') ? 1 : 0);
    }
    m_model->setStringList(fields);

    if (fields.isEmpty()) {
        m_status = NotAllNumbers;
        m_problem = tr("The file holds no taps.");
        return;
    }
    if (fields.size() > MaxTaps) {
        m_status = NotAllNumbers;
        m_problem = tr("The file holds %1 taps; a device takes at most %2.").arg(fields.size()).arg(MaxTaps);
        return;
    }
    std::vector<float> taps;
    // One extra place for the padding zero below.
    taps.reserve(size_t(fields.size()) + 1);
    for (int i = 0; i < fields.size(); ++i) {
        bool ok = false;
        const float tap = m_locale.toFloat(fields[i], &ok);
        // The locale reads "nan" and "inf" as numbers: no device holds such a tap.
        if (!ok || !std::isfinite(tap)) {
            m_status = NotAllNumbers;
            // The field up to its first line break, and at most 40 characters of it.
            const QString shown = fields[i].section(QLatin1Char('\n'), 0, 0).trimmed().left(40);
            m_problem = tr("Line %1 holds \"%2\", which is no finite number.")
                            .arg(lines[size_t(i)])
                            .arg(shown.size() < fields[i].size() ? shown + QStringLiteral("...") : shown);
            return;
        }
        taps.push_back(tap);
    }
    // Five taps become six. MaxTaps is even, so padding cannot exceed it: 16383 taps become 16384.
    const bool padded = taps.size() % 2 != 0;
    if (padded)
        taps.push_back(0.0f);
    try {
        m_filter = Zan::FirFilter::fromFirCoeffs(std::move(taps), m_meta, Zan::FirFilter::LinearPhase);
    } catch (const Zan::Exception &e) {
        // The numbers were readable but the filter refused them; the status is still
        // NotAllNumbers, and the exception's message says why.
        qCWarning(lcProject) << "FIR taps do not fit the grid:" << e.what();
        m_status = NotAllNumbers;
        m_problem = e.message();
        return;
    }
    m_status = padded ? ReadyPadded : Ready;
}

} // namespace Qel
