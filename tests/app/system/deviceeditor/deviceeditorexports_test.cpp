/*
 * Exports the preset of a bound device to XML and to binary through a scripted save dialog, then
 * reads the files back to show that the content survives. The tests queue the dialog's answer
 * before they call an export, and take its return value as the path written, or as an empty string
 * when no file was made. Two ways of getting no file are kept apart: a cancelled dialog stays
 * silent, while a failed write raises a critical box.
 */
#include "app/system/deviceeditor/deviceeditorexports.h"

#include "app/system/sync/syncfixture.h"
#include "support/app/savedialoganswer.h"
#include "support/app/scriptedprompter.h"
#include "zan/binary/binaryfileimportexport.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

class PresetExportTest : public SyncTest
{
protected:
    SaveDialogAnswer fileDialog;
    QTemporaryDir folder;
};

TEST_F(PresetExportTest, XmlAndBinaryExportsReadBackAsThePreset)
{
    ASSERT_TRUE(boundJov());
    const Zan::DPreset *preset = jovAmp->preset();
    ASSERT_TRUE(preset);
    const Zan::DeviceConfigRepo *repo = manager->deviceConfigRepo();

    fileDialog.answer(folder.filePath(QStringLiteral("front.xml")));
    EXPECT_EQ(DeviceEditorExports::exportPresetToXml(nullptr, preset), folder.filePath(QStringLiteral("front.xml")));
    EXPECT_EQ(fileDialog.caption, QStringLiteral("Export Preset as XML"));
    EXPECT_TRUE(fileDialog.proposal.endsWith(QStringLiteral("kep-export.xml"))) << fileDialog.proposal.toStdString();
    const auto xml = Zan::PresetXmlReader::buildPresetUP(folder.filePath(QStringLiteral("front.xml")), repo);
    ASSERT_TRUE(xml);
    // Both presets are serialised again and compared as text, so a difference in anything the
    // writer emits shows up here.
    EXPECT_EQ(Zan::PresetXmlWriter::presetToXml(xml.get()), Zan::PresetXmlWriter::presetToXml(preset));

    fileDialog.answer(folder.filePath(QStringLiteral("front.bin")));
    EXPECT_EQ(DeviceEditorExports::exportPresetToBinary(nullptr, preset, repo), folder.filePath(QStringLiteral("front.bin")));
    EXPECT_EQ(fileDialog.caption, QStringLiteral("Export Preset as Binary"));
    EXPECT_TRUE(fileDialog.proposal.endsWith(QStringLiteral("kep-export.bin"))) << fileDialog.proposal.toStdString();
    Zan::BinaryFileImportExport binary(repo);
    const auto decoded = binary.importFromFile(folder.filePath(QStringLiteral("front.bin")));
    ASSERT_TRUE(decoded);
    // The decoded preset makes the same image again.
    binary.exportToFile(decoded.get(), folder.filePath(QStringLiteral("again.bin")));
    QFile first(folder.filePath(QStringLiteral("front.bin"))), second(folder.filePath(QStringLiteral("again.bin")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    // A value that the import dropped or altered would change the second image, so equal bytes
    // cover whatever the binary export writes.
    EXPECT_EQ(first.readAll(), second.readAll());
}

TEST_F(PresetExportTest, CancelWritesNothingAndAnUnwritableFolderGivesOneBox)
{
    ASSERT_TRUE(boundJov());
    const Zan::DPreset *preset = jovAmp->preset();
    const Zan::DeviceConfigRepo *repo = manager->deviceConfigRepo();
    ScriptedPrompter prompter;
    // Declared after the prompter, so it is destroyed before the object it points to.
    InstalledPrompter installed(&prompter);

    // An empty path is what a file dialog gives when the user cancels it.
    fileDialog.answer(QString());
    EXPECT_TRUE(DeviceEditorExports::exportPresetToBinary(nullptr, preset, repo).isEmpty());
    fileDialog.answer(QString());
    EXPECT_TRUE(DeviceEditorExports::exportPresetToXml(nullptr, preset).isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    // A folder that does not exist cannot take the file: one critical box each, nothing reported as written.
    const QString missing = folder.filePath(QStringLiteral("gone/front"));
    // Two answers are queued because two exports fail below and each of them asks once.
    prompter.answer(QStringLiteral("OK"));
    prompter.answer(QStringLiteral("OK"));
    fileDialog.answer(missing + QStringLiteral(".bin"));
    EXPECT_TRUE(DeviceEditorExports::exportPresetToBinary(nullptr, preset, repo).isEmpty());
    fileDialog.answer(missing + QStringLiteral(".xml"));
    EXPECT_TRUE(DeviceEditorExports::exportPresetToXml(nullptr, preset).isEmpty());
    // The count comes first, since the loop below would also pass on an empty list.
    ASSERT_EQ(prompter.shown.size(), 2);
    for (const ScriptedPrompter::Shown &box : prompter.shown)
        EXPECT_EQ(box.icon, Prompter::Icon::Critical);
    EXPECT_FALSE(QFile::exists(missing + QStringLiteral(".bin")));
}

} // namespace
