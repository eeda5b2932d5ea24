/*
 * Takes each export through the same steps: ask for a path, produce the data, write it, report a
 * failure. The two preset exports share exportWith and are finished when they return. The array
 * export returns a future instead and does its writing in a watcher's callback once the build has
 * ended, so by then the system or the parent widget may be gone and both are held by guarded
 * pointers.
 */
#include "app/system/deviceeditor/deviceeditorexports.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "zan/binary/binaryfileimportexport.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zangui/dialogs/savefiledialog.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/xglcfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

#include <functional>

namespace DeviceEditorExports {

namespace {

// Free functions have no class to take a translation context from, so the editor's context is
// named here.
QString tr(const char *text)
{
    return QCoreApplication::translate("DeviceEditor", text);
}

// Asks for the file and writes it; a write the preset or the file refuses is told in one box.
QString exportWith(QWidget *parent, const QString &caption, const QString &proposal, const QString &filter,
                   const std::function<void(const QString &)> &write)
{
    const QString path = ZanGui::getSaveFileName(parent, caption, proposal, filter);
    if (path.isEmpty())
        return {};
    // Only a refused save is turned into a message and an empty path; any other exception travels
    // on to the caller.
    try {
        write(path);
    } catch (const Zan::PresetSaveFailed &e) {
        qCWarning(lcApp) << "Preset export to" << path << "failed:" << e.message();
        Prompter::current().tell(parent, Prompter::Icon::Critical, caption,
                                 tr("The preset could not be written to %1.").arg(path));
        return {};
    }
    return path;
}

} // namespace

QString exportPresetToBinary(QWidget *parent, const Zan::DPreset *preset, const Zan::DeviceConfigRepo *repository)
{
    // Checked in debug builds only; in a release build the caller alone answers for both pointers.
    Q_ASSERT(preset && repository);
    // Capturing by reference is fine here because exportWith runs the function before it returns
    // and does not store it.
    return exportWith(parent, tr("Export Preset as Binary"), QStringLiteral("kep-export.bin"), tr("bin-Presets (*.bin)"),
                      [&](const QString &path) { Zan::BinaryFileImportExport(repository).exportToFile(preset, path); });
}

QString exportPresetToXml(QWidget *parent, const Zan::DPreset *preset)
{
    Q_ASSERT(preset);
    return exportWith(parent, tr("Export Preset as XML"), QStringLiteral("kep-export.xml"), tr("xml-files (*.xml)"),
                      [&](const QString &path) { preset->saveFile(path); });
}

QFuture<QString> exportXglc(QWidget *parent, Qel::BeamLoudspeakerSystemObject *system, const ArrayBuild &build)
{
    Q_ASSERT(system && build);
    // A future completed by hand: copies of this interface share one state, so the copy captured
    // by the callback finishes the same future that is returned below.
    QFutureInterface<QString> done;
    done.reportStarted();
    const QPointer<Qel::BeamLoudspeakerSystemObject> guarded(system);
    const QString caption = tr("Export Speaker to XGLC...");
    QSettings settings;
    const QString folder =
        settings.value(QStringLiteral("systemXglcPath"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString();
    // Proposes the system's name inside the remembered folder: a system called "Left" is offered
    // as "Left.xglc" there.
    const QString path = ZanGui::getSaveFileName(parent, caption, QDir(folder).filePath(system->name() + QStringLiteral(".xglc")),
                                                 tr("Speakerlab xglc files (*.xglc)"));
    // The system is tested again because it may have been deleted while the file dialog was open.
    if (path.isEmpty() || !guarded) {
        // Finishes the future without storing a result, so a reader should check resultCount()
        // before asking for one.
        done.reportFinished(nullptr);
        return done.future();
    }
    // Only the folder is remembered, and before the build starts, so an export that fails later
    // still sets the next proposal.
    settings.setValue(QStringLiteral("systemXglcPath"), QFileInfo(path).absolutePath());

    using Built = QFuture<std::shared_ptr<Qel::BeamsteeringArray>>;
    const Built array = build(system);
    // Override cursors form a stack: this one call needs exactly one restore, which the callback
    // makes first, before any of its returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Lives as long as the application: the export ends even when the editor goes first.
    auto *watcher = new QFutureWatcher<std::shared_ptr<Qel::BeamsteeringArray>>(QCoreApplication::instance());
    // If the parent closes during the build this becomes null, and the message box opens without a
    // parent.
    const QPointer<QWidget> boxParent(parent);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [=]() mutable {
        watcher->deleteLater();
        // Every end gives the cursor back, a failed or cancelled build too.
        QGuiApplication::restoreOverrideCursor();
        // Logs, tells the user and finishes the future, so a failing branch only has to return it.
        // Its reference captures hold because it is called only inside this callback.
        const auto fail = [&](const QString &why) {
            qCWarning(lcApp) << "Export to" << path << "failed:" << why;
            Prompter::current().tell(boxParent.data(), Prompter::Icon::Critical, caption,
                                     tr("The speaker could not be exported to %1.").arg(path));
            done.reportFinished(nullptr);
        };
        std::shared_ptr<Qel::BeamsteeringArray> built;
        try {
            // A cancelled build, or one without a result, is not read at all: the array stays null
            // and the test further down reports it.
            if (!array.isCanceled() && array.resultCount() > 0)
                built = array.result();
        } catch (const std::exception &e) {
            return fail(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            return fail(QStringLiteral("the array build failed"));
        }
        // A deleted system ends the export with a log line and no box, since there is nothing left
        // to take filters from.
        if (!guarded) {
            qCWarning(lcApp) << "Cancelling export to" << path << "as BLSO unexpectedly deleted";
            done.reportFinished(nullptr);
            return;
        }
        if (!built)
            return fail(QStringLiteral("the array build gave no array"));
        qCDebug(lcApp) << "Exporting to" << path;
        Qel::XglcFile file(path);
        if (!file.exportFilters(built.get(), guarded.data(), 513))
            return fail(file.errorString());
        const QString written = path;
        done.reportFinished(&written);
    });
    // The future is set after the connection is made, so even a build that has already finished is
    // noticed.
    watcher->setFuture(array);
    return done.future();
}

} // namespace DeviceEditorExports
