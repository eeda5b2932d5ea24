#pragma once

// The form both read-only library upload dialogs share: the instruction and report pages, the library
// summary, the device table with its progress column, and the button pages.

#include "app/system/presetlib/devicelibuploadmodel.h"

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class ReadOnlyLibFilteredUploadModel;

namespace Qel::Kep {
struct PresetLibSnapshot;
}

namespace ZanGui {
class RowWiseHoverTableView;
}

struct ReadOnlyLibUploadForm
{
    // Several devices: summary and table side by side below the instruction; one device: the instruction
    // above both, each of them two rows high.
    enum class Arrangement { SideBySide, SingleDevice };

    // Builds the widgets on the dialog with these texts and shows the model in the table.
    void setUp(QDialog *dialog, Arrangement arrangement, const QString &instruction, const QString &uploadText,
               ReadOnlyLibFilteredUploadModel *model);
    // The report page and the close button; the error icon when any upload failed.
    void showReport(const QString &text, bool failed);

    QStackedWidget *introStack = nullptr;
    QLabel *instructionLabel = nullptr;
    QLabel *errorIcon = nullptr;
    QLabel *reportLabel = nullptr;
    QTextBrowser *summary = nullptr;
    ZanGui::RowWiseHoverTableView *table = nullptr;
    QStackedWidget *buttonStack = nullptr;
    QPushButton *uploadButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *closeButton = nullptr;
};

// The snapshot's presets per device spec with their slots, as the upload model takes them.
DeviceLibUploadModel::Library uploadLibraryOf(const Qel::Kep::PresetLibSnapshot &snapshot);
