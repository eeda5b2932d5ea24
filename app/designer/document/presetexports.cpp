/*
 * Turns the working preset or the whole project into files and hands the project's flash image to
 * a programmer. Single preset exports work on a renamed clone, while project exports first have
 * the working preset written back, because they read the stored presets. To flash,
 * exportBinaryProject builds the image through srec_cat and its success callback starts flashrom
 * on it. The build blocks until srec_cat ends or times out, whereas flashrom is only waited for
 * until it has started and then reports through signals.
 */
#include "app/designer/document/presetexports.h"

#include "app/designer/document/projectidentity.h"
#include "app/designer/document/workingpresetkeeper.h"

#include "app/logging.h"

#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zan/binary/binaryfileimportexport.h"
#include "zan/common/exception.h"
#include "zan/common/savefile.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Projects of this amplifier type carry preset XML rows instead of binary presets.
constexpr Zan::DeviceTypeId DemoDeviceType = Qel::Dti::KrelAmp;
// The controller's flash holds 2 MBit whatever the flash size option says.
constexpr int ControllerFlashMBit = 2;
// One MBit is 1048576 bits, so 131072 bytes: a flash of 2 MBit gives an image of 0x40000 bytes.
constexpr int BytesPerMBit = 0x20000;
// An FTDI FT2232H adapter in SPI mode with clock divisor 8.
const QString FlashProgrammer = QStringLiteral("ft2232_spi:type=2232H,divisor=8");

QString hex(qint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

// The system environment with folder added to the search path.
QProcessEnvironment environmentWith(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString path = environment.value(QStringLiteral("PATH"), environment.value(QStringLiteral("Path")));
    // The folder goes last, so whatever the existing entries already provide is found first.
    environment.insert(QStringLiteral("PATH"), path.isEmpty() ? folder : path + QDir::listSeparator() + folder);
    return environment;
}

// Latin-1 text up to the first zero byte.
QString latin1UpToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

} // namespace

PresetExports::PresetExports(Qel::DCRUniversal *repository, Qel::DbManager *db, WorkingPresetKeeper *working,
                             int flashSizeMBit)
    : m_repository(repository),
      m_db(db),
      m_working(working),
      m_flashSizeMBit(flashSizeMBit),
      m_flashTools(FlashTools::standard()),
      m_tempDir(std::make_unique<QTemporaryDir>())
{
}

// The header only declares QTemporaryDir, so its unique_ptr has to be destroyed here, where the
// type is complete.
PresetExports::~PresetExports() = default;

std::unique_ptr<Zan::DPreset> PresetExports::namedWorkingPresetForExporting() const
{
    // This has to come before the clone, which would otherwise miss what the simulation changes in
    // the working preset.
    m_working->updatePresetFirsFromSimulation();
    std::unique_ptr<Zan::DPreset> copy(m_working->workingPreset()->clone());
    // The name is written into the clone, so exporting does not put it into the working preset.
    copy->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, m_working->workingPresetName(), true);
    return copy;
}

void PresetExports::exportBinaryWorkingPreset(const QString &path) const
{
    // One copy serves both files, so the binary and the C source hold the same preset. For out.bin
    // the source becomes out.bin.c; an exception from the first export leaves the second
    // unwritten.
    const std::unique_ptr<Zan::DPreset> copy = namedWorkingPresetForExporting();
    const Zan::BinaryFileImportExport exporter(m_repository);
    exporter.exportToFile(copy.get(), path);
    exporter.exportToCFile(copy.get(), path + QStringLiteral(".c"), true);
}

void PresetExports::exportXmlWorkingPreset(const QString &path) const
{
    namedWorkingPresetForExporting()->saveFile(path);
}

void PresetExports::exportBinaryProject(const QString &path, int hwVersion, std::function<void()> onSuccess,
                                        std::function<void()> onFailure)
{
    // A refused write-back fails the build too, so that a running flash ends.
    m_working->writeBackThen({[this, path, hwVersion, onSuccess, onFailure] {
                                  // Stored before either callback runs, so onFailure can already
                                  // read lastExportError. An empty text means success and also
                                  // clears the message of an earlier failure.
                                  m_lastExportError = buildFlashImage(path, hwVersion);
                                  if (m_lastExportError.isEmpty())
                                      onSuccess();
                                  else
                                      onFailure();
                              },
                              [this, onFailure] {
                                  m_lastExportError = tr("The working preset could not be stored in the working database.");
                                  onFailure();
                              },
                              false});
}

// srec_cat writes the image into the build's own folder; the target is replaced only by a whole image.
QString PresetExports::buildFlashImage(const QString &path, int hwVersion) const
{
    // The folder and all files in it are removed when this object goes out of scope, whichever
    // return is taken.
    const QTemporaryDir build;
    if (!build.isValid()) {
        qCWarning(lcApp) << "No folder for the flash image build:" << build.errorString();
        return tr("No temporary folder for building the image: %1").arg(build.errorString());
    }
    const Zan::DeviceTypeId deviceType = projectDeviceTypeId(*m_db);
    const Qel::PresetListSqlModel *list = m_db->presetListModel();
    const FlashLayout layout = flashLayoutFor(deviceType.value(), hwVersion);
    if (!QFileInfo::exists(QDir(m_flashTools.loaderFolder).filePath(layout.loaderFile))) {
        qCWarning(lcApp) << "Loader" << layout.loaderFile << "is missing in" << m_flashTools.loaderFolder;
        return tr("The loader \"%1\" is missing in \"%2\".")
            .arg(layout.loaderFile, QDir::toNativeSeparators(m_flashTools.loaderFolder));
    }
    const bool controller = deviceType == Qel::Dti::JovController;
    const int flashMBit = controller ? ControllerFlashMBit : m_flashSizeMBit;
    const qint64 imageSize = qint64(flashMBit) * BytesPerMBit;
    // Summed in 64 bits, so many rows cannot overflow an int. For the controller the slots start
    // at 0x10000 and take 0x4000 each: 12 presets end exactly at 0x40000 and fit, a 13th would end
    // at 0x44000 and is refused.
    const qint64 end = layout.firstOffset + qint64(list->rowCount()) * layout.slotSize;
    if (end > imageSize) {
        qCWarning(lcApp) << "The presets end at" << hex(end) << "beyond the flash size" << hex(imageSize);
        return tr("The %n preset(s) do not fit into a flash of %1 MBit.", nullptr, list->rowCount())
            .arg(flashMBit);
    }

    QStringList arguments{layout.loaderFile, QStringLiteral("-intel")};
    const Zan::BinaryFileImportExport exporter(m_repository);
    qint64 offset = layout.firstOffset;
    for (int row = 0; row < list->rowCount(); ++row) {
        // Numbered by row, so equal preset names, or names with characters a file name cannot
        // hold, do not matter.
        const QString presetFile = QDir(build.path()).filePath(QStringLiteral("%1.preset").arg(row));
        try {
            exporter.exportToFile(list->presetRef(row), presetFile);
        } catch (const Zan::Exception &e) {
            // One preset without an image ends the whole build; no slot is skipped, as a gap would
            // go unnoticed in the flash.
            qCWarning(lcApp) << "Preset" << row << "has no binary image:" << e.message();
            return tr("The preset \"%1\" has no binary image: %2").arg(list->presetName(row), e.message());
        }
        // The options apply to the input file named just before them. With a first offset of
        // 0x10000 and slots of 0x4000, row 2 is placed at 0x18000, passed as 98304.
        arguments << presetFile << QStringLiteral("-binary") << QStringLiteral("-bit-reverse") << QStringLiteral("-offset")
                  << QString::number(offset);
        offset += layout.slotSize;
    }
    if (controller)
        qCDebug(lcApp) << "Assuming flash size" << ControllerFlashMBit << "MBit for BXTR1 device";
    const QString image = QDir(build.path()).filePath(QFileInfo(path).fileName());
    // After the loop offset equals end, so the fill runs from behind the last slot to the end of
    // the flash. That brings the output up to imageSize, which the size check below relies on.
    arguments << QStringLiteral("-fill") << QStringLiteral("0xff") << hex(offset) << hex(imageSize) << QStringLiteral("-o")
              << image << QStringLiteral("-binary");

    QProcess srecCat;
    srecCat.setProcessEnvironment(environmentWith(build.path()));
    // The loader is passed as a bare file name, so srec_cat must run in loaderFolder to find it.
    srecCat.setWorkingDirectory(m_flashTools.loaderFolder);
    qCDebug(lcApp) << "Running" << m_flashTools.srecCat << arguments;
    srecCat.start(m_flashTools.srecCat, arguments);
    const bool finished = srecCat.waitForFinished(m_flashTools.buildTimeoutMs);
    // waitForFinished also returns false when the program could not be started, and then there is
    // nothing to kill. After a timeout the second wait lets the killed process end before its
    // folder is removed.
    if (!finished && srecCat.state() != QProcess::NotRunning) {
        srecCat.kill();
        srecCat.waitForFinished(m_flashTools.buildTimeoutMs);
    }
    qCDebug(lcApp) << "File export output:" << srecCat.readAllStandardError();
    if (!finished || srecCat.exitStatus() != QProcess::NormalExit || srecCat.exitCode() != 0) {
        // An exit code exists only for a finished process; otherwise the text from QProcess tells
        // a timeout from a failed start.
        const QString why = finished ? tr("exit code %1").arg(srecCat.exitCode()) : srecCat.errorString();
        qCWarning(lcApp) << "srec_cat failed:" << why;
        return tr("The image builder \"%1\" failed: %2").arg(m_flashTools.srecCat, why);
    }
    QFile built(image);
    // An exit code of 0 is not enough: a missing or short image must not replace the target.
    if (!built.open(QIODevice::ReadOnly) || built.size() != imageSize) {
        qCWarning(lcApp) << "srec_cat left no image of" << imageSize << "bytes:" << image;
        return tr("The image builder \"%1\" left no image of %2 bytes.").arg(m_flashTools.srecCat).arg(imageSize);
    }
    QString reason;
    if (!Zan::saveWholeFile(path, built.readAll(), &reason)) {
        qCWarning(lcApp) << "Cannot write the flash image" << path << ":" << reason;
        return tr("The file cannot be written: %1").arg(reason);
    }
    return {};
}

void PresetExports::flashProject(int hwVersion)
{
    // m_tempDir lives as long as this object, unlike the build folder, because flashrom still
    // reads the image after this method has returned.
    const QString image = QDir(m_tempDir->path()).filePath(QStringLiteral("project.flash"));
    exportBinaryProject(
        image, hwVersion, [this, image] { runFlashrom(image); },
        [this] {
            emit logOutputAvailable(tr("Generating binary failed. aborting"));
            emit flashProjectFinished(-1);
        });
}

void PresetExports::runFlashrom(const QString &imagePath)
{
    const QStringList arguments{QStringLiteral("-p"), FlashProgrammer, QStringLiteral("-f"), QStringLiteral("-w"), imagePath};
    // The process has no parent, so both the finished handler and the failed start below have to
    // pass it to deleteLater.
    auto *process = new QProcess;
    m_flashProcess = process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setProcessEnvironment(environmentWith(m_tempDir->path()));
    // A killed programmer must not read as success: without an exit code of its own it reports -1.
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, process](int exitCode, QProcess::ExitStatus status) {
                // Compared first, so that the end of an earlier process cannot clear the pointer
                // to a later one.
                if (m_flashProcess == process)
                    m_flashProcess = nullptr;
                process->deleteLater();
                emit flashProjectFinished(status == QProcess::NormalExit || exitCode != 0 ? exitCode : -1);
            });
    connect(process, &QProcess::readyRead, this,
            [this, process] { emit logOutputAvailable(latin1UpToZero(process->readAll())); });
    qCDebug(lcApp) << "Running" << m_flashTools.flashrom << arguments;
    process->start(m_flashTools.flashrom, arguments);
    if (process->waitForStarted(m_flashTools.startTimeoutMs)) {
        emit logOutputAvailable(tr("Starting to flash device..."));
        return;
    }
    m_flashProcess = nullptr;
    // Disconnected before the kill, else the finished handler would report a second end besides
    // the -1 below.
    process->disconnect(this);
    process->kill();
    process->deleteLater();
    emit logOutputAvailable(tr("Failed to start flashrom."));
    emit flashProjectFinished(-1);
}

void PresetExports::abortFlashProject()
{
    // Does nothing while the image is still being built, as no flashrom runs yet. After a kill the
    // finished handler clears the pointer and emits flashProjectFinished.
    if (m_flashProcess && m_flashProcess->state() != QProcess::NotRunning)
        m_flashProcess->kill();
}

void PresetExports::exportDdd(const QString &path, std::function<void(Qel::ExportErrorCode)> onResult)
{
    qCDebug(lcApp) << "Exporting project to" << path << "...";
    m_working->writeWorkingPresetChangesToDbIfNeeded([this, path, onResult] {
        const bool demo = projectDeviceTypeId(*m_db) == DemoDeviceType;
        const Qel::ProjectSettings *settings = m_db->projectSettings();
        const bool standalone = settings && settings->isStandalone();
        // The demo type passes false and true whatever its settings say. Other projects pass true
        // and their standalone setting, which counts as false when there are no settings.
        onResult(m_db->exportProject(path, !demo, demo || standalone));
    });
}
