/*
 * Asks for a target file, has the preset manager write pending edits back and then exports a fresh
 * copy of the stored preset. Both buttons take the same path and differ only in the encrypt flag.
 * The export itself sits in a callback handed to the manager, so it must run after the write-back
 * and must cope with the box being gone by then.
 */
#include "app/designer/export/exportkt5groupbox.h"

#include "app/common/prompter.h"
#include "app/designer/document/existingstart.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/export/kt5channeleditor.h"
#include "app/logging.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zangui/dialogs/savefiledialog.h"

#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Holds the full path of the file chosen last, not just its folder.
const QString PathKey = QStringLiteral("kt5XmlExportPath");

} // namespace

ExportKt5GroupBox::ExportKt5GroupBox(PresetManager *manager, QWidget *parent)
    : QGroupBox(tr("KT5"), parent),
      m_manager(manager),
      m_channelEditor(new Kt5ChannelEditor(manager->workingPreset())),
      m_fileChooser(&ZanGui::getSaveFileName)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_channelEditor);
    auto *enciphered = new QPushButton(tr("Export KT5 FIR"));
    auto *plain = new QPushButton(tr("Export KT5 FIR (plain text)"));
    layout->addWidget(enciphered);
    layout->addWidget(plain);
    connect(enciphered, &QPushButton::clicked, this, [this] { exportKt5FirXml(true); });
    connect(plain, &QPushButton::clicked, this, [this] { exportKt5FirXml(false); });
}

ExportKt5GroupBox::~ExportKt5GroupBox() = default;

void ExportKt5GroupBox::exportKt5FirXml(bool encrypt)
{
    QSettings settings;
    const QString start = existingStart(
        settings.value(PathKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString());
    // An empty path means no file was chosen; returning before the settings are touched keeps the
    // remembered path.
    const QString path = m_fileChooser(this, tr("Export kt5 XML..."), start, tr("KT5 FIR XML (*.xml)"));
    if (path.isEmpty())
        return;
    // Stored before the export runs, so the path is remembered even if the export fails.
    settings.setValue(PathKey, path);
    // Becomes null when the box is destroyed, which the callback tests before it touches a member.
    QPointer<ExportKt5GroupBox> self(this);
    m_manager->writeWorkingPresetChangesToDbIfNeeded([self, path, encrypt] {
        if (!self)
            return;
        try {
            // Read inside the callback, so that the copy contains the edits just written back. The
            // unique_ptr owns it until the export is done.
            const std::unique_ptr<Zan::DPreset> copy =
                self->m_manager->presetFromRow(self->m_manager->workingPresetAddr().second, false);
            self->m_export.exportPresetToKt5Xml(copy.get(), path, self->m_manager->signalFlowSim(), encrypt);
        } catch (const Zan::Exception &e) {
            qCWarning(lcApp) << "KT5 export to" << path << "failed:" << e.message();
            Prompter::current().tell(self, Prompter::Icon::Critical, tr("Error Exporting KT5 FIR"),
                                     tr("The KT5 FIR file \"%1\" was not written.").arg(path) + QStringLiteral("\n\n")
                                         + e.message());
        }
    });
}
