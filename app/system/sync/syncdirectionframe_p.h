#pragma once

// What the sync direction dialogs share: the frame with one row per aspect (in-sync mark, label, the
// scenario's and the device's radio button, an arrow between them), and the icons they draw.

#include "qel/store/kepenums.h"

#include <QString>

class QDialog;
class QFrame;
class QGridLayout;
class QIcon;
class QLabel;
class QPixmap;
class QRadioButton;
class QWidget;

namespace ZanGui {
class ExtendedBusyAnimation;
}

namespace Zan {
enum class IconColourScheme;
}

namespace SyncDirection {

constexpr int SyncIconSize = 32;

// The icon at the dialogs' size; an empty pixmap without a style.
QPixmap pixmap(const QString &name, Zan::IconColourScheme scheme);
QIcon icon(const QString &name, Zan::IconColourScheme scheme);

struct AspectRow
{
    QLabel *mark = nullptr;
    QRadioButton *kep = nullptr;
    QLabel *arrow = nullptr;
    QRadioButton *device = nullptr;

    // ToDevice while the scenario's button is checked.
    Qel::Kep::SyncDirection direction() const;
    // "check32" in sync, else "exchange32".
    void setInSync(bool inSync);
    // An arrow towards the side that loses while the scenario's button may be chosen; none otherwise.
    void updateArrow();
    void setEnabled(bool enabled);
};

struct Frame
{
    // The frame with its header row (scenario icon and "KEP", device icon and "Device").
    void setUp(QWidget *parent);
    // A row of the two radio buttons; grouped rows share an exclusive button group owned by the dialog,
    // and the device's button starts checked. Each button's names are prefix + "FromKepButton" / "FromDeviceButton".
    AspectRow addRow(int row, const QString &prefix, const QString &labelName, const QString &labelText,
                     QDialog *owner, bool grouped = true);

    QFrame *frame = nullptr;
    QGridLayout *grid = nullptr;
    QLabel *kepIcon = nullptr;
    QLabel *devIcon = nullptr;
};

// The busy overlay "Fetching State..." over the dialog.
ZanGui::ExtendedBusyAnimation *makeBusyOverlay(QDialog *dialog);
// The window title and the default button's icon.
void setUpDialog(QDialog *dialog, const char *objectName, int width, int height);

} // namespace SyncDirection

class QPushButton;
class QStackedWidget;

namespace SyncDirection {

// The two-page form of the Amp2 and speaker dialogs: "Sync to Device", "Sync from Device" and
// "Custom..." first; the direction frame with "Perform Sync" and "Cancel" behind "Custom...".
struct StackedForm
{
    void setUp(QDialog *dialog, Frame &frame);
    // By the state: only ReadyToSync enables anything (the frame too); the device may be the source
    // only when syncFromAllowed. FetchingState shows the busy overlay.
    void applyState(Qel::Kep::SyncState state, bool syncFromAllowed, Frame &frame, ZanGui::ExtendedBusyAnimation *busy);

    QStackedWidget *stack = nullptr;
    QPushButton *syncToButton = nullptr;
    QPushButton *syncFromButton = nullptr;
    QPushButton *customButton = nullptr;
    QPushButton *okayButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

} // namespace SyncDirection
