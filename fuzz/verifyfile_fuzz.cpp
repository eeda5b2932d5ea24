// Fuzzes the check of a definition file before installation on whole archives: the input is written as
// the file, verified against a model of the built-in definitions, and the event loop runs until the
// future ends. It must end with exactly one result whose state is one of the seven; an error stored
// in the future, a cancelled future or a hang stops the run. Seeds: copies of built-in definition files
// (resources/speaker_library, written by its make_speaker_library.cpp) and one cut short.
#include "fuzzinput.h"
#include "qel/preset/dcruniversal.h"
#include "qel/speakers/speakerlibrarymodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Environment
{
    QTemporaryDir dir;
    const Qel::DCRUniversal *repository = nullptr;
    Qel::SpeakerLibraryModel *model = nullptr;
};

Environment &environment()
{
    static Environment *instance = [] {
        static int argc = 1;
        static char name[] = "verifyfile_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        auto *e = new Environment;
        e->repository = new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        e->model = new Qel::SpeakerLibraryModel(QDir(e->dir.path()), e->repository);
        return e;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Environment &env = environment();
    const QString fileName = writeFuzzInput(QDir(env.dir.path()), QStringLiteral("input.cvsd"), data, size);
    const QFuture<Qel::SpeakerLibraryModel::VerifyResult> future = env.model->verifyFile(fileName);
    QElapsedTimer clock;
    clock.start();
    while (!future.isFinished()) {
        if (clock.elapsed() > 60000)
            std::abort();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (future.isCanceled() || future.resultCount() != 1)
        std::abort();
    const int state = int(future.result().state);
    if (state < 0 || state > int(Qel::Kep::DsdFileState::ReplacesNewerVersion))
        std::abort();
    return 0;
}
