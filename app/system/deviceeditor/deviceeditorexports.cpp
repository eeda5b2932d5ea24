#include "app/system/deviceeditor/deviceeditorexports.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "zan/binary/binaryfileimportexport.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zangui/dialogs/savefiledialog.h"

#include <QCoreApplication>

#include <functional>

namespace DeviceEditorExports {

namespace {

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
    Q_ASSERT(preset && repository);
    return exportWith(parent, tr("Export Preset as Binary"), QStringLiteral("kep-export.bin"), tr("bin-Presets (*.bin)"),
                      [&](const QString &path) { Zan::BinaryFileImportExport(repository).exportToFile(preset, path); });
}

QString exportPresetToXml(QWidget *parent, const Zan::DPreset *preset)
{
    Q_ASSERT(preset);
    return exportWith(parent, tr("Export Preset as XML"), QStringLiteral("kep-export.xml"), tr("xml-files (*.xml)"),
                      [&](const QString &path) { preset->saveFile(path); });
}

} // namespace DeviceEditorExports
