#pragma once

#include "zan/response/samplingmetadata.h"

#include <QByteArray>
#include <QChar>
#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>

class QStringListModel;

namespace Zan {
class FirFilter;
}

namespace Qel {

// FIR taps from a text file: the file is read once, then split on the separator and parsed with the
// locale, again after every change of either. Empty fields (a trailing line feed, blank lines) are
// skipped; an odd number of taps gets one 0.0 appended. A field that is no finite number (also "nan"
// and "inf", which the locale reads) makes the list NotAllNumbers.
class TextFileFirImporter : public QObject
{
    Q_OBJECT

public:
    enum Status {
        NotInitialised = 0,
        FileNotOpened = 1,
        // Also for a file above MaxFileBytes.
        FileNotRead = 2,
        // Also for no taps at all and for more than MaxTaps.
        NotAllNumbers = 3,
        Ready = 4,
        ReadyPadded = 5,
    };
    Q_ENUM(Status)

    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
    // The longest FIR a device takes.
    static constexpr int MaxTaps = 16384;

    TextFileFirImporter(const QString &fileName, Zan::SamplingMetaData meta, QObject *parent = nullptr);
    ~TextFileFirImporter() override;

    // The fields split from the file.
    QStringListModel *model() const { return m_model; }
    void setSeparator(QChar separator);
    void setNumberParsingLocale(const QLocale &locale);
    QChar separator() const { return m_separator; }
    QLocale numberParsingLocale() const { return m_locale; }

    Status status() const { return m_status; }
    // The file was read.
    bool isOpen() const { return m_status >= NotAllNumbers; }
    bool isReady() const { return m_status == Ready || m_status == ReadyPadded; }
    // Why the file could not be read; empty once it was.
    QString errorMsg() const;
    // Why the fields are no tap list (status NotAllNumbers), naming the line of the first field that
    // is no finite number; empty otherwise.
    QString problem() const { return m_problem; }
    // Null unless ready.
    const Zan::FirFilter *firFilter() const { return m_filter.get(); }

signals:
    void resultChanged();

private:
    void parse();

    Zan::SamplingMetaData m_meta;
    QByteArray m_content;
    QChar m_separator = QLatin1Char('\n');
    QLocale m_locale = QLocale::c();
    Status m_status = NotInitialised;
    QString m_problem;
    QStringListModel *m_model;
    std::unique_ptr<Zan::FirFilter> m_filter;
};

} // namespace Qel
