/*
 * Leads from the open-file dialog to a new row in the measurement list. importFile() picks the
 * route by the path's ending: the model reads .spk files itself, the kinds in BinaryKinds go
 * through importBinary(), and the rest goes through importText() and its dialog. Each route
 * reports its own failures and returns a row, negative when nothing was added, which alone decides
 * whether the path is remembered. The file chooser and the text dialog sit in process-wide
 * function objects, so a replacement stays in force until it is set again.
 */
#include "app/designer/measurement/measurementimportui.h"

#include "app/common/prompter.h"
#include "app/designer/document/existingstart.h"
#include "app/designer/measurement/textfilecurveimportdialog.h"
#include "app/designer/measurement/textfilecurveimporter.h"
#include "app/logging.h"
#include "qel/project/measurementlistmodel.h"
#include "zan/measurement/cliocrpreader.h"
#include "zan/measurement/cliomlsreader.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/mlssafrqreader.h"
#include "zan/preset/filenames.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace MeasurementImportUI {

namespace {

const QString PathKey = QStringLiteral("measurementPath");

// The context has to equal the one in the QT_TRANSLATE_NOOP marks below, otherwise the lookup
// misses and the source text is shown.
QString tr(const char *text) { return QCoreApplication::translate("MeasurementImportUI", text); }

// Starts as an empty function, which tests false and so selects the real file dialog. It is
// returned by reference so that setFileChooser() can assign through it.
FileChooser &fileChooser()
{
    static FileChooser chooser;
    return chooser;
}

TextDialogRunner &textDialogRunner()
{
    static TextDialogRunner runner;
    return runner;
}

// Takes the untranslated source text with a %1 for the path; the translation is looked up here, at
// the time of the failure.
void critical(QWidget *parent, const char *text, const QString &path)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, tr("Import Error"), tr(text).arg(path));
}

// The extension is a regular expression anchored at the end and matched in any case: "Woofer.FRQ"
// becomes "Woofer", and "a.frq.frq" loses only its last ending.
QString nameWithout(const QString &path, const char *extension)
{
    return QFileInfo(path).fileName().remove(
        QRegularExpression(QLatin1String(extension), QRegularExpression::CaseInsensitiveOption));
}

Qel::MeasurementCurve curveOf(const std::vector<std::complex<float>> &values, const Zan::SamplingMetaData &meta)
{
    return {QVector<std::complex<float>>(values.begin(), values.end()), meta};
}

// One binary kind: how it is read, logged and named, and what its failure says.
struct BinaryKind
{
    // The plain ending is compared with the path, while nameExtension is the same ending as a
    // pattern, its dot escaped. The two have to agree, or the ending stays in the measurement's
    // name.
    const char *extension;
    const char *nameExtension;
    const char *importLog;
    const char *failureLog;
    const char *failureText;
    // Reports failure by throwing; importBinary() turns the readers' exceptions into a log line
    // and a box.
    std::function<Qel::MeasurementCurve(const std::string &path)> read;
};

// A new kind whose reader throws an exception type of its own also needs a handler in
// importBinary(), otherwise the exception leaves the import altogether.
const BinaryKind BinaryKinds[] = {
    {".frq", "\\.frq$", "Importing MLSSA file,", "Importing MLSSA file failed:",
     QT_TRANSLATE_NOOP("MeasurementImportUI", "The MLSSA file %1 could not be read."),
     [](const std::string &path) {
         Zan::MlssaFrqReader reader(path);
         return curveOf(reader.readNextChannel(), reader.meta());
     }},
    {".mls", "\\.mls$", "Importing CLIO mls file,", "Importing CLIO file failed:",
     QT_TRANSLATE_NOOP("MeasurementImportUI", "The CLIO file %1 could not be read."),
     [](const std::string &path) {
         Zan::ClioMlsReader reader(path);
         return curveOf(reader.readNextChannel(), reader.meta());
     }},
    {".crp", "\\.crp$", "Importing CLIO crp file,", "Importing CLIO Pocket file failed:",
     QT_TRANSLATE_NOOP("MeasurementImportUI", "The CLIO Pocket file %1 could not be read."),
     [](const std::string &path) {
         Zan::ClioCrpReader reader(path);
         return curveOf(reader.readNextChannel(), reader.header().meta());
     }},
};

int importBinary(const BinaryKind &kind, const QString &path, Qel::MeasurementListModel *model, QWidget *parent)
{
    Qel::MeasurementCurve curve;
    // The model is touched only after the read has succeeded, so a failed file leaves the list as
    // it was. The reader's own message goes to the log, while the user sees the kind's text with
    // the path.
    try {
        curve = kind.read(Zan::stdFilename(path));
    } catch (const Zan::MlssaReadError &e) {
        qCWarning(lcApp) << kind.failureLog << e.what();
        critical(parent, kind.failureText, path);
        return -1;
    } catch (const Zan::ClioMlsReadError &e) {
        qCWarning(lcApp) << kind.failureLog << e.what();
        critical(parent, kind.failureText, path);
        return -1;
    } catch (const Zan::ClioCrpReadError &e) {
        qCWarning(lcApp) << kind.failureLog << e.what();
        critical(parent, kind.failureText, path);
        return -1;
    }
    qCDebug(lcApp) << kind.importLog << curve.second.nSamples() << "samples," << "sample rate:" << curve.second.sampleRate()
                   << curve.first.size();
    return model->addMeasurement(nameWithout(path, kind.nameExtension), curve);
}

int importText(const QString &path, Qel::MeasurementListModel *model, QWidget *parent)
{
    TextFileCurveImporter importer(path);
    if (!importer.isOpen()) {
        qCWarning(lcApp) << "Importing text file failed:" << importer.errorMsg();
        // The importer knows why ("File too large."): the user hears it too.
        Prompter::current().tell(parent, Prompter::Icon::Critical, tr("Import Error"),
                                 tr("The file %1 could not be read: %2").arg(path, importer.errorMsg()));
        return -1;
    }
    // A replaced runner takes precedence; otherwise the lambda runs the dialog modally. Both work
    // on the same importer, which is why the accepted curve is read from the importer afterwards
    // and not from the dialog.
    const bool accepted = textDialogRunner() ? textDialogRunner()(&importer, parent) : [&] {
        TextFileCurveImportDialog dialog(&importer, parent);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!accepted)
        return -1;
    if (importer.curve().first.isEmpty()) {
        // The dialog accepts only a built curve; should it not, the user still hears of it.
        qCCritical(lcApp) << "Import of" << path << "failed: the accepted curve holds no bins.";
        critical(parent, QT_TRANSLATE_NOOP("MeasurementImportUI", "The file %1 could not be read."), path);
        return -1;
    }
    // Unlike the binary kinds, a text import keeps the ending in its name: "tweeter.txt" stays
    // "tweeter.txt".
    return model->addMeasurement(QFileInfo(path).fileName(), importer.curve());
}

int importFile(const QString &path, Qel::MeasurementListModel *model, QWidget *parent)
{
    if (path.endsWith(QLatin1String(".spk"), Qt::CaseInsensitive)) {
        const int row = model->importMeasurementFromSpkFile(path);
        if (row < 0)
            critical(parent, QT_TRANSLATE_NOOP("MeasurementImportUI", "The measurements in %1 could not be correctly imported."), path);
        return row;
    }
    // A path that matches no entry, one without an ending included, falls through to the text
    // import.
    for (const BinaryKind &kind : BinaryKinds) {
        if (path.endsWith(QLatin1String(kind.extension), Qt::CaseInsensitive))
            return importBinary(kind, path, model, parent);
    }
    return importText(path, model, parent);
}

} // namespace

int importMeasurementFromUserFile(const QString &caption, Qel::MeasurementListModel *model, QWidget *parent)
{
    QSettings settings;
    // The documents folder is the start value until a first import has succeeded.
    const QString folder = existingStart(
        settings.value(PathKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString());
    const QString filter = tr("SPK files (*.spk);;MLSSA frequency domain files (*.frq);;CLIO mls files (*.mls);;"
                              "CLIO Pocket crp files (*.crp);;Text files (*.txt *.csv);;All files (*)");
    const QString path = fileChooser() ? fileChooser()(parent, caption, folder, filter)
                                       : QFileDialog::getOpenFileName(parent, caption, folder, filter);
    if (path.isEmpty())
        return -1;
    const int row = importFile(path, model, parent);
    // Row 0 is a valid result, the first measurement of an empty list, so only negative values
    // count as nothing imported.
    if (row >= 0)
        settings.setValue(PathKey, path);
    return row;
}

void setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }
void setTextDialogRunner(TextDialogRunner runner) { textDialogRunner() = std::move(runner); }

} // namespace MeasurementImportUI
