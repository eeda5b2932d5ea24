// Fuzzes the read-only open of project and definition files: any bytes must give one of the file
// states, and the reads a caller makes next (version, signature check, identity) must not crash,
// whatever the state. The file is opened through the program's repository, so preset XML in it is
// loaded too.
#include "fuzzinput.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"

#include <QCoreApplication>
#include <QDir>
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
};

Environment &environment()
{
    static Environment *instance = [] {
        static int argc = 1;
        static char name[] = "projectdb_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        auto *e = new Environment;
        e->repository = new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        return e;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Environment &env = environment();
    const QString fileName = writeFuzzInput(QDir(env.dir.path()), QStringLiteral("input.ddd"), data, size);
    {
        const auto manager = Qel::DbManager::makeReadonlyDbManager(env.repository, fileName);
        const int state = manager->fileState();
        if (state < Qel::DbManager::Okay || state > Qel::DbManager::NewerVersion)
            std::abort();
        manager->getFileVersion();
        manager->verifyDddSignature();
        manager->hasBinaryPresets();
        if (const Qel::ProjectSettings *settings = manager->projectSettings()) {
            settings->fullModelId();
            settings->requiredHwFeatures();
            settings->bridgingMode();
        }
    }
    const Qel::DbManager::VerifyResult verified = Qel::DbManager::verifyFile(env.repository, fileName);
    if (verified.fileState < Qel::DbManager::Okay || verified.fileState > Qel::DbManager::NewerVersion)
        std::abort();
    return 0;
}
