#pragma once

#include <QString>

#include <functional>

class QWidget;
class TextFileCurveImporter;

namespace Qel {
class MeasurementListModel;
}

// Brings one measurement file from disk into a project's measurement list: its kind by the file name's
// ending (".spk", ".frq", ".mls", ".crp", anything else a text table), the first channel, a new row.
namespace MeasurementImportUI {

// Asks for the file (caption, start folder, filter); empty when cancelled.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)>;
// Runs the text curve import dialog on the importer; true when accepted.
using TextDialogRunner = std::function<bool(TextFileCurveImporter *importer, QWidget *parent)>;

// The row of the new measurement in the model, or a negative value when nothing was imported. Every
// failure shows one box on the parent; a cancel shows none. The file's full path is remembered as
// "measurementPath" after a success only.
int importMeasurementFromUserFile(const QString &caption, Qel::MeasurementListModel *model, QWidget *parent);

// The open-file dialog and the modal text dialog unless replaced (tests); null restores them.
void setFileChooser(FileChooser chooser);
void setTextDialogRunner(TextDialogRunner runner);

} // namespace MeasurementImportUI
