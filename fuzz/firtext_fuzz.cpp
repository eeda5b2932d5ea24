// Fuzzes the FIR text importer: the first byte picks the separator and the decimal mark, the rest is
// the file. Whatever the bytes, the importer must hold a FIR exactly when it is ready, with an even
// tap count within the device limit and finite taps only.
#include "fuzzinput.h"
#include "qel/project/textfilefirimporter.h"
#include "zan/filters/firfilter.h"
#include "zan/response/samplingmetadata.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

QTemporaryDir &folder()
{
    static QTemporaryDir *dir = [] {
        static int argc = 1;
        static char name[] = "firtext_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        return new QTemporaryDir;
    }();
    return *dir;
}

void check(const Qel::TextFileFirImporter &importer)
{
    if (importer.isReady() != (importer.firFilter() != nullptr))
        std::abort();
    if (const Zan::FirFilter *filter = importer.firFilter()) {
        const std::size_t n = filter->getFirCoeffs().size();
        if (n == 0 || n % 2 != 0 || n > std::size_t(Qel::TextFileFirImporter::MaxTaps) + 1)
            std::abort();
        for (const float tap : filter->getFirCoeffs())
            if (!std::isfinite(tap))
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString fileName = writeFuzzInput(QDir(folder().path()), QStringLiteral("taps.txt"), data + 1, size - 1);
    static const char separators[] = {'\n', ',', ';', '\t', ' '};
    Qel::TextFileFirImporter importer(fileName, Zan::StandardGrid);
    check(importer);
    importer.setSeparator(QLatin1Char(separators[data[0] % sizeof separators]));
    check(importer);
    importer.setNumberParsingLocale(data[0] & 0x80 ? QLocale(QLocale::German) : QLocale::c());
    check(importer);
    return 0;
}
