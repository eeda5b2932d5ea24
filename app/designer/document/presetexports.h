#pragma once

#include "app/designer/document/flashtools.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QProcess;
class QTemporaryDir;
class WorkingPresetKeeper;

namespace Zan {
class DPreset;
}

namespace Qel {
class DbManager;
class DCRUniversal;
enum class ExportErrorCode;
} // namespace Qel

// The designer document's exports: the working preset as binary image with its C source or as preset XML,
// the project as one flash image (srec_cat) and straight into a module's flash (flashrom), and the project
// as a device definition file. The file exports write through save files and raise Zan::Exception
// (PresetSaveFailed when a file cannot be written), so that a failure is never taken for a written file.
class PresetExports : public QObject
{
    Q_OBJECT

public:
    PresetExports(Qel::DCRUniversal *repository, Qel::DbManager *db, WorkingPresetKeeper *working, int flashSizeMBit);
    ~PresetExports() override;

    std::unique_ptr<Zan::DPreset> namedWorkingPresetForExporting() const;
    void exportBinaryWorkingPreset(const QString &path) const;
    void exportXmlWorkingPreset(const QString &path) const;
    void exportBinaryProject(const QString &path, int hwVersion, std::function<void()> onSuccess,
                             std::function<void()> onFailure);
    // Why the last exportBinaryProject failed, for the user; empty after a success.
    QString lastExportError() const { return m_lastExportError; }
    void flashProject(int hwVersion);
    void abortFlashProject();
    void exportDdd(const QString &path, std::function<void(Qel::ExportErrorCode)> onResult);

    void setFlashTools(const FlashTools &tools) { m_flashTools = tools; }
    const FlashTools &flashTools() const { return m_flashTools; }

signals:
    void logOutputAvailable(const QString &text);
    void flashProjectFinished(int exitCode);

private:
    // Empty on success, else why the image was not built, for the user.
    QString buildFlashImage(const QString &path, int hwVersion) const;
    void runFlashrom(const QString &imagePath);

    Qel::DCRUniversal *m_repository;
    Qel::DbManager *m_db;
    WorkingPresetKeeper *m_working;
    int m_flashSizeMBit;
    FlashTools m_flashTools;
    QProcess *m_flashProcess = nullptr;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_lastExportError;
};
