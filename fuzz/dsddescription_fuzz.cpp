// Fuzzes the reader of definition files on the plain JSON of the description: the input becomes the
// description member of a file that also holds a one-channel .spk member ("flat.spk") and an empty
// drawing ("empty.geom"). Reading must end normally or with Zan::ConfigurationError (and its kinds) or
// Zan::SpkReadError; anything else escapes and stops the run.
#include "qel/speakers/dsdfilewriter.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkwriter.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

QByteArray flatSpk()
{
    auto stream = std::make_shared<std::ostringstream>();
    {
        Zan::SpkWriter writer(stream, Zan::SamplingMetaData(48000.0, 5), 1);
        writer.write(std::vector<std::complex<float>>(5, std::complex<float>(1.0f, 0.0f)));
        writer.commit();
    }
    const std::string bytes = stream->str();
    return QByteArray(bytes.data(), int(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)
    static QTemporaryDir dir;
    static const QVector<Qel::DsdMember> members{{QStringLiteral("flat.spk"), flatSpk()},
                                                 {QStringLiteral("empty.geom"), QByteArray(R"({"format_version":1,"edges":[]})")}};
    static Qel::SpeakerLibrary library(nullptr);

    const QString file = dir.filePath(QStringLiteral("fuzz.cvsd"));
    Qel::writeDsdFile(file, QByteArray(reinterpret_cast<const char *>(data), int(size)), members);
    library.clearAll();
    try {
        library.parseDsdFile(file);
    } catch (const Zan::ConfigurationError &) {
    } catch (const Zan::SpkReadError &) {
    }
    return 0;
}
