#pragma once

#include "app/designer/measurement/stringtablemodel.h"
#include "qel/project/measurementlistmodel.h"

#include <QLocale>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

// Reads a measured complex response from a text table (frequency and two value columns, optional
// header and footer lines). The text stays in memory and is parsed again whenever a setting
// changes, so that a dialog can show each setting's effect at once. The file must run from 0 Hz to
// half the sample rate in equal steps.
class TextFileCurveImporter : public QObject
{
    Q_OBJECT

public:
    enum ColumnScheme { RealImag = 0, MagnitudePhase = 1, DecibelPhase = 2 };
    enum ParseResult {
        NotInitialized = 0,
        FileOpenFailed = 1,
        FileReadFailed = 2,
        NotANumber = 3,
        ColumnsNotIdentified = 4,
        TooFewSamples = 5,
        NonLinearFrequencies = 6,
        BadSampleCount = 7,
        SampleRateNotFound = 8,
        Ready = 9,
        FrequenciesNotFromZero = 10,
    };

    // Files above this are refused unread.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
    // The rows of the largest curve read (2^20 bins), and the lines a header and a footer may add: files
    // of more lines are refused as too large.
    static constexpr qint64 MaxCurveRows = (1 << 20) + 1;
    static constexpr qint64 MaxOtherLines = 4096;

    TextFileCurveImporter(const QString &fileName, QObject *parent = nullptr);

    StringTableModel *tableModel() const { return m_table; }
    // Read and parsed at least once.
    bool isOpen() const { return m_status > FileReadFailed; }
    // The reading failures; empty otherwise.
    QString errorMsg() const;
    // The curve's grid when Ready, else the "not set yet" grid.
    Zan::SamplingMetaData meta() const;
    const Qel::MeasurementCurve &curve() const { return m_curve; }
    int status() const { return m_status; }

    void setColumnSeparator(const QRegularExpression &separator);
    void setNumberParsingLocale(const QLocale &locale);
    void setColumnScheme(int scheme);
    void setFooterIgnored(bool ignored);
    void setNHeaderLines(int n);

signals:
    void headerChanged(const QString &header);
    void footerChanged(const QString &footer);
    void resultChanged();

private:
    void reparse();
    int parse();

    int m_status = NotInitialized;
    bool m_tooLarge = false;
    // The file's text by lines (Latin-1, up to the first zero byte), shared with the table.
    std::shared_ptr<const StringTableModel::Lines> m_lines;
    StringTableModel *m_table;
    QRegularExpression m_separator{QStringLiteral("\\,")};
    QLocale m_locale = QLocale::c();
    int m_scheme = RealImag;
    int m_headerLines = 0;
    bool m_footerIgnored = false;
    Qel::MeasurementCurve m_curve;
};
