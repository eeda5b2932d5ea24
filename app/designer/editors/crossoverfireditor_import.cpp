// The Imported page of the FIR editor: taps from a text file or from another preset's channel.

#include "app/designer/editors/crossoverfireditor.h"

#include "app/common/prompter.h"
#include "app/designer/document/existingstart.h"
#include "app/designer/document/workingpresetwriteback.h"
#include "app/designer/measurement/firchannelimportdialog.h"
#include "app/designer/measurement/textfilefirimportdialog.h"
#include "app/logging.h"

#include "qel/preset/devamplifier.h"
#include "qel/preset/readsamplerate.h"
#include "qel/project/textfilefirimporter.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

// The value under this key is the full path of the last file imported, not its folder. It is
// written only once an import has gone through.
const QString FirImportPathKey = QStringLiteral("firImportPath");

// The runners that open the real dialogs. setImportRunners() falls back on them one by one, so a
// caller can replace a single step and keep the others.
CrossoverFirEditor::ImportRunners programRunners()
{
    CrossoverFirEditor::ImportRunners runners;
    runners.chooseFile = [](QWidget *parent, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
    runners.runTextDialog = [](Qel::TextFileFirImporter *importer, QWidget *parent) {
        TextFileFirImportDialog dialog(importer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    runners.runChannelDialog = [](Qel::PresetListSqlModel *presets,
                                  QWidget *parent) -> std::optional<std::pair<const Zan::DPreset *, Zan::TIAddr>> {
        FirChannelImportDialog dialog(presets, parent);
        // An accepted dialog without a preset counts as cancelled, so the caller gets either
        // nothing or a pair whose preset is not null.
        if (dialog.exec() != QDialog::Accepted || !dialog.presetRef())
            return std::nullopt;
        return std::make_pair(dialog.presetRef(), dialog.firAddr());
    };
    return runners;
}

// The wait cursor for as long as the rest of an operation is pending: restored when it ran, and also when
// it was dropped (a write-back that failed).
struct WaitCursor
{
    WaitCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the new cursor show before the work that follows blocks the event loop. User input
        // is held back meanwhile, so a second click cannot start another import from in here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~WaitCursor() { restore(); }
    // Qt keeps override cursors on a stack, so restoring twice would take away one that somebody
    // else had set. The flag lets the destructor follow an explicit call without harm.
    void restore()
    {
        if (!m_restored)
            QApplication::restoreOverrideCursor();
        m_restored = true;
    }

private:
    bool m_restored = false;
};

} // namespace

// An empty runner is replaced by the program's own. Both imports call the runners without testing
// them, so this must have run before the first import. A default ImportRunners brings back the
// real dialogs.
void CrossoverFirEditor::setImportRunners(ImportRunners runners)
{
    const ImportRunners program = programRunners();
    m_runners.chooseFile = runners.chooseFile ? std::move(runners.chooseFile) : program.chooseFile;
    m_runners.runTextDialog = runners.runTextDialog ? std::move(runners.runTextDialog) : program.runTextDialog;
    m_runners.runChannelDialog = runners.runChannelDialog ? std::move(runners.runChannelDialog) : program.runChannelDialog;
}

Zan::TIAddr CrossoverFirEditor::firAddr() const
{
    return Zan::outputItemAddress(m_output).child(Zan::FirTag);
}

void CrossoverFirEditor::updateImportedFirText()
{
    const Zan::TIAddr fir = firAddr();
    // Without a FIR item the text reports 0 taps; the value is read only where the address exists.
    const int taps = m_preset->hasAddress(fir) ? Zan::variantToFloatVector(m_preset->readValue(fir)).size() : 0;
    m_importedInfo->setText(tr("Using FIR with %1 taps.").arg(taps));
}

bool CrossoverFirEditor::acceptsTapCount(int taps)
{
    // Taps the hardware cannot hold would reach the device unchecked.
    const int max = Qel::Dev::nMaxFirTapsForPreset(m_preset);
    // The limit itself is allowed: if the preset holds 512 taps, 512 pass, while 513 bring the
    // message and false. Both imports ask before they write, so a refused FIR leaves the preset as
    // it was.
    if (taps <= max)
        return true;
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("FIR Import Error"),
                             tr("The FIR has %1 taps; this preset holds at most %2.").arg(taps).arg(max));
    return false;
}

void CrossoverFirEditor::importFirFromFile()
{
    QSettings settings;
    const QString folder = existingStart(
        settings.value(FirImportPathKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString());
    const QString file =
        m_runners.chooseFile(this, tr("Import FIR Coefficients..."), folder, tr("Text files (*.txt *.csv)"));
    if (file.isEmpty())
        return;
    Qel::TextFileFirImporter importer(file, Zan::SamplingMetaData(Qel::readSamplerate(m_preset), Zan::StandardGridBins, 0.0));
    if (!importer.isOpen()) {
        qCWarning(lcApp) << "Importing FIR failed:" << importer.errorMsg();
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("FIR Import Error"),
                                 tr("The file %1 could not be read.").arg(QFileInfo(file).fileName()));
        return;
    }
    // The dialog works on the importer itself, and the result is read from there afterwards.
    // Accepting without a filter ends the import just as cancelling does.
    if (!m_runners.runTextDialog(&importer, this) || !importer.firFilter())
        return;
    if (!acceptsTapCount(int(importer.firFilter()->getFirCoeffs().size())))
        return;
    Zan::setItemCoeffsFromFirFilter(importer.firFilter(), m_preset->itemForAddress(firAddr()));
    updateImportedFirText();
    // Stored last, so that an unreadable, cancelled or refused file does not change where the next
    // file dialog starts.
    settings.setValue(FirImportPathKey, QFileInfo(file).absoluteFilePath());
}

// The rest of the import runs as a continuation of the write-back: choose a channel, check its
// taps, copy them into this output. If the continuation is dropped, nothing is imported.
void CrossoverFirEditor::importFirFromChannel()
{
    Q_ASSERT(m_writeBack);
    // Shared because the continuation must be copyable and has to keep the cursor alive until it
    // has run or its last copy is gone.
    auto cursor = std::make_shared<WaitCursor>();
    // The editor may be deleted before the continuation runs or while the dialog is open, so the
    // pointer is tested after each of these waits.
    const QPointer<CrossoverFirEditor> self(this);
    m_writeBack->writeWorkingPresetChangesToDbIfNeeded([self, cursor] {
        // Restored before the dialog opens, or the user would have to choose a channel under a
        // wait cursor.
        cursor->restore();
        if (!self)
            return;
        const auto chosen = self->m_runners.runChannelDialog(self->m_presets, self);
        if (!self || !chosen)
            return;
        const auto &[source, address] = *chosen;
        qCDebug(lcApp) << "Importing FIR from channel" << address.toString();
        // A replaced runner may hand over a null preset, and the chosen channel may have no item
        // at this address. Either way the import ends without a message.
        if (!source || !source->hasAddress(address))
            return;
        // The stored value is passed on as it is; it is decoded to a vector only to count the
        // taps.
        const QVariant taps = source->readValue(address);
        if (!self->acceptsTapCount(Zan::variantToFloatVector(taps).size()))
            return;
        self->m_preset->itemForAddress(self->firAddr())->setData(taps);
        self->updateImportedFirText();
    });
}
