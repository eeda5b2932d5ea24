// Writes scenario files with amplifiers of both generations, made and written by the program's own
// devices model and project writer, as seeds for scenariomanager_fuzz (the old-version fixtures of
// the test data stand beside them).
// Built with the fuzz targets; run: make_scenariomanager_seeds fuzz/corpus/scenariomanager

#include "seedwriter.h"

#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray scenario(const Qel::DCRUniversal *repository, int nAmplifiers, int nAmplifier2s)
{
    QTemporaryDir dir;
    const auto manager = Qel::makeTemporaryDbManager(repository, nullptr);
    auto *devices = manager->part<Qel::DevicesModel>();
    if (!devices)
        throw Zan::Exception(QStringLiteral("no devices model"));
    for (int i = 0; i < nAmplifiers; ++i) {
        devices->addDspAmplifier(Zan::DeviceTypeId(154), Zan::DeviceUniqueId(), 2, Zan::VendorId(0x31),
                                 QStringLiteral("Jov %1").arg(i), {});
    }
    for (int i = 0; i < nAmplifier2s; ++i) {
        devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(quint32(100 + i)), 2, Zan::VendorId(49),
                               QStringLiteral("Krel %1").arg(i), {});
    }
    const QString fileName = dir.filePath(QStringLiteral("seed.cvp"));
    if (!Qel::writeProject(*manager, fileName))
        throw Zan::Exception(QStringLiteral("cannot write the scenario"));
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    return SeedWriter::run(argc, argv, [] {
        const Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        return SeedWriter::Seeds{{QStringLiteral("amplifiers.cvp"), scenario(&repository, 1, 2)},
                                 {QStringLiteral("empty.cvp"), scenario(&repository, 0, 0)}};
    });
}
