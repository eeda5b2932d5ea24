// Fuzzes the loader of custom-controller files: any content must give a definition (with or without
// values) or nothing, never throw or crash; a definition with values always fits its values, and every
// number it holds is one the controller items take.
#include "qel/cuscon/cusconfile.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "vmrepository.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryFile>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)
    static const VmRepository repository;

    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.flush();
    const Qel::Cus::CusConFileContents contents = Qel::Cus::loadCusConFile(file.fileName(), &repository);
    if (contents.values && !contents.definition)
        std::abort();
    if (contents.values && !contents.definition->isConsistentWith(*contents.values))
        std::abort();
    return 0;
}
