#include "app/system/deviceeditor/deviceeditorexports.h"

#include "app/system/sync/syncfixture.h"
#include "support/app/modaldriver.h"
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
    // The next file dialog answers with that path (or is cancelled for an empty one); its caption and
    // proposal are kept.
    void answerFileDialog(const QString &path)
    {
        driver = std::make_unique<ModalDriver<QFileDialog>>();
        driver->onDialog([this, path, ticks = 0](QFileDialog *dialog) mutable {
            // The dialog's folder model fills its line edit shortly after it is shown: answer after that.
            if (++ticks < 5)
                return false;
            caption = dialog->windowTitle();
            proposal = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                // What the user types into the name field.
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                QMetaObject::invokeMethod(dialog, "accept");
            }
            return true;
        });
    }

    std::unique_ptr<ModalDriver<QFileDialog>> driver;
    QString caption, proposal;
    QTemporaryDir folder;
};

TEST_F(PresetExportTest, XmlAndBinaryExportsReadBackAsThePreset)
{
    ASSERT_TRUE(boundJov());
    const Zan::DPreset *preset = jovAmp->preset();
    ASSERT_TRUE(preset);
    const Zan::DeviceConfigRepo *repo = manager->deviceConfigRepo();

    answerFileDialog(folder.filePath(QStringLiteral("front.xml")));
    EXPECT_EQ(DeviceEditorExports::exportPresetToXml(nullptr, preset), folder.filePath(QStringLiteral("front.xml")));
    EXPECT_EQ(caption, QStringLiteral("Export Preset as XML"));
    EXPECT_TRUE(proposal.endsWith(QStringLiteral("kep-export.xml"))) << proposal.toStdString();
    const auto xml = Zan::PresetXmlReader::buildPresetUP(folder.filePath(QStringLiteral("front.xml")), repo);
    ASSERT_TRUE(xml);
    EXPECT_EQ(Zan::PresetXmlWriter::presetToXml(xml.get()), Zan::PresetXmlWriter::presetToXml(preset));

    answerFileDialog(folder.filePath(QStringLiteral("front.bin")));
    EXPECT_EQ(DeviceEditorExports::exportPresetToBinary(nullptr, preset, repo), folder.filePath(QStringLiteral("front.bin")));
    EXPECT_EQ(caption, QStringLiteral("Export Preset as Binary"));
    EXPECT_TRUE(proposal.endsWith(QStringLiteral("kep-export.bin"))) << proposal.toStdString();
    Zan::BinaryFileImportExport binary(repo);
    const auto decoded = binary.importFromFile(folder.filePath(QStringLiteral("front.bin")));
    ASSERT_TRUE(decoded);
    // The decoded preset makes the same image again.
    binary.exportToFile(decoded.get(), folder.filePath(QStringLiteral("again.bin")));
    QFile first(folder.filePath(QStringLiteral("front.bin"))), second(folder.filePath(QStringLiteral("again.bin")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
}

TEST_F(PresetExportTest, CancelWritesNothingAndAnUnwritableFolderGivesOneBox)
{
    ASSERT_TRUE(boundJov());
    const Zan::DPreset *preset = jovAmp->preset();
    const Zan::DeviceConfigRepo *repo = manager->deviceConfigRepo();
    ScriptedPrompter prompter;
    InstalledPrompter installed(&prompter);

    answerFileDialog(QString());
    EXPECT_TRUE(DeviceEditorExports::exportPresetToBinary(nullptr, preset, repo).isEmpty());
    answerFileDialog(QString());
    EXPECT_TRUE(DeviceEditorExports::exportPresetToXml(nullptr, preset).isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    // A folder that does not exist cannot take the file: one critical box each, nothing reported as written.
    const QString missing = folder.filePath(QStringLiteral("gone/front"));
    prompter.answer(QStringLiteral("OK"));
    prompter.answer(QStringLiteral("OK"));
    answerFileDialog(missing + QStringLiteral(".bin"));
    EXPECT_TRUE(DeviceEditorExports::exportPresetToBinary(nullptr, preset, repo).isEmpty());
    answerFileDialog(missing + QStringLiteral(".xml"));
    EXPECT_TRUE(DeviceEditorExports::exportPresetToXml(nullptr, preset).isEmpty());
    ASSERT_EQ(prompter.shown.size(), 2);
    for (const ScriptedPrompter::Shown &box : prompter.shown)
        EXPECT_EQ(box.icon, Prompter::Icon::Critical);
    EXPECT_FALSE(QFile::exists(missing + QStringLiteral(".bin")));
}

} // namespace
