// Fuzzes opening a project file read-only with the scenario's object models, and reading it into a
// working scenario that has them: any bytes must give one of the file states, the read must answer
// true or false, and the working database must stay sound (integrity check, no dangling reference).
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/projectoperations.h"

#include "leakcheckspaused.h"
#include "scenariofuzz.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Environment
{
    QTemporaryDir dir;
    const Qel::DCRUniversal *repository = nullptr;
    Qel::ScenarioDbManager::Ptr work{nullptr, nullptr};
};

Environment &environment()
{
    static Environment *instance = [] {
        static int argc = 1;
        static char name[] = "scenariomanager_fuzz";
        static char *argv[] = {name, nullptr};
        // The listener objects draw their icons: a pixmap needs a GUI application (offscreen, no display).
        // The test runner of committed inputs has made one.
        if (!QCoreApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            new QGuiApplication(argc, argv);
        }
        qInstallMessageHandler(quiet);
        auto *e = new Environment;
        e->repository = new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        e->work = Qel::makeTemporaryDbManager(e->repository, nullptr);
        if (e->work->stage() != 2)
            std::abort();
        return e;
    }();
    return *instance;
}

} // namespace

// fontconfig drops a few allocations of its set-up: libFuzzer's leak check after an input reports every
// unreachable block, so the font database is set up here, where they are not counted.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    environment();
    [[maybe_unused]] const LeakChecksPaused paused;
    QFontDatabase().families();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Environment &env = environment();
    const QString fileName = ScenarioFuzz::writeInput(QDir(env.dir.path()), data, size);
    {
        const auto readonly = Qel::makeReadonlyDbManager(env.repository, nullptr, fileName);
        const int state = int(Qel::fileState(*readonly));
        if (state < 0 || state > int(Qel::ScenarioDbManager::FileState::Damaged))
            std::abort();
        Qel::compileHtmlSummary(*readonly);
    }
    Qel::readProject(*env.work, fileName);
    const QSqlDatabase db = env.work->database();
    ScenarioFuzz::abortUnlessSound(db);
    Qel::fileState(*env.work);
    return 0;
}
