/*
 * Puts the raw console and one export button into a window. The export runs in stages: ask for a
 * file, refuse a device's preset, let the preset manager store pending changes, then read the
 * preset back from its row and write the XML. The last stages run in a callback, so they reach the
 * window only through a guarded pointer.
 */
#include "app/start/devtools.h"

#include "app/common/prompter.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/export/kt5firxmlexport.h"
#include "app/logging.h"
#include "app/start/devicecommbox.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zangui/dialogs/savefiledialog.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString ExportPathKey = QStringLiteral("kt5XmlExportPath");

} // namespace

DevTools::DevTools(Zan::SlipDataExchanger *transport, PresetManager *presetManager, QAbstractItemModel *devices,
                   QWidget *parent)
    : QMainWindow(parent)
    , chooseFileToSave(&ZanGui::getSaveFileName)
    , m_presetManager(presetManager)
    , m_export(std::make_unique<Kt5FirXmlExport>())
{
    setWindowFlag(Qt::Window);
    setWindowTitle(tr("Devtools"));
    auto *frame = new QFrame(this);
    auto *layout = new QVBoxLayout(frame);
    m_console = new DeviceCommBox(transport, presetManager, devices, frame);
    auto *exportButton = new QPushButton(tr("Export KT5 plain text..."), frame);
    exportButton->setObjectName(QStringLiteral("exportKt5Button"));
    layout->addWidget(m_console);
    layout->addWidget(exportButton);
    setCentralWidget(frame);
    connect(exportButton, &QPushButton::clicked, this, &DevTools::exportKt5FirXmlPlainText);
}

// Kept out of the header, where the export class is only declared and unique_ptr could not delete
// it.
DevTools::~DevTools() = default;

void DevTools::exportKt5FirXmlPlainText()
{
    // Until an export has succeeded the dialog starts in the documents folder; later it proposes
    // the last file written.
    const QString start = QSettings()
                              .value(ExportPathKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .toString();
    const QString path = chooseFileToSave(this, tr("Export kt5 XML..."), start, tr("KT5 FIR XML (*.xml)"));
    if (path.isEmpty())
        return;
    // A preset of a device is no project preset: nothing can be exported, so say so and keep the old path.
    if (m_presetManager->workingPresetAddr().first) {
        Prompter::current().tell(this, Prompter::Icon::Information, tr("Nothing Exported"),
                                 tr("The working preset belongs to a device. Open a preset of the project to export it."));
        return;
    }
    QPointer<DevTools> guarded(this);
    // The callback may run after the window is gone, hence the guard; the path is captured by
    // value because this method's locals may no longer exist then.
    m_presetManager->writeWorkingPresetChangesToDbIfNeeded([guarded, path] {
        if (!guarded)
            return;
        const std::unique_ptr<Zan::DPreset> preset =
            guarded->m_presetManager->presetFromRow(guarded->m_presetManager->workingPresetAddr().second, true);
        try {
            // Thrown inside the try so that a preset that cannot be read ends in the same message
            // as a failed export.
            if (!preset)
                throw Zan::Exception(tr("The working preset could not be read."));
            guarded->m_export->exportPresetToKt5Xml(preset.get(), path, guarded->m_presetManager->signalFlowSim(), false);
        } catch (const Zan::Exception &e) {
            qCWarning(lcApp) << "KT5 export to" << path << "failed:" << e.what();
            Prompter::current().tell(guarded, Prompter::Icon::Critical, tr("Export Failed"),
                                     tr("The preset could not be exported to %1:\n%2").arg(path, e.message()));
            return;
        }
        // Reached only after a successful export; a failed one leaves the old path in place.
        QSettings().setValue(ExportPathKey, path);
    });
}
