#include "qel/project/textfilefirimporter.h"

#include "qel/logging.h"
#include "zan/common/exception.h"
#include "zan/filters/firfilter.h"

#include <QDebug>
#include <QFile>
#include <QStringListModel>

#include <vector>

namespace Qel {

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
    m_filter.reset();
    QStringList fields;
    for (const QString &field : QString::fromUtf8(m_content).split(m_separator)) {
        const QString trimmed = field.trimmed();
        if (!trimmed.isEmpty())
            fields << trimmed;
    }
    m_model->setStringList(fields);

    std::vector<float> taps;
    taps.reserve(size_t(fields.size()) + 1);
    bool allNumbers = !fields.isEmpty() && fields.size() <= MaxTaps;
    for (int i = 0; allNumbers && i < fields.size(); ++i) {
        const float tap = m_locale.toFloat(fields[i], &allNumbers);
        taps.push_back(tap);
    }
    if (!allNumbers) {
        m_status = NotAllNumbers;
        return;
    }
    const bool padded = taps.size() % 2 != 0;
    if (padded)
        taps.push_back(0.0f);
    try {
        m_filter = Zan::FirFilter::fromFirCoeffs(std::move(taps), m_meta, Zan::FirFilter::LinearPhase);
    } catch (const Zan::Exception &e) {
        qCWarning(lcProject) << "FIR taps do not fit the grid:" << e.what();
        m_status = NotAllNumbers;
        return;
    }
    m_status = padded ? ReadyPadded : Ready;
}

} // namespace Qel
