/*
 * Builds the widgets the sync direction dialogs share and turns their state into sync directions.
 * Frame::setUp() lays out the header, addRow() puts an aspect below it, and StackedForm::setUp()
 * then moves the finished frame onto the second page of a stack. After that applyState() switches
 * the form by the device's state, while an AspectRow reads its direction from its radio button.
 * The widgets belong to their Qt parents; the structs just point at them.
 */
#include "app/system/sync/syncdirectionframe_p.h"

#include "app/system/kit/dialogsizing.h"

#include "zan/common/iconcolourscheme.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace SyncDirection {

namespace {

QString trFrame(const char *text)
{
    return QCoreApplication::translate("KepSyncDialog", text);
}

} // namespace

// Without a style the icon is null, and so is the pixmap made from it, so labels stay blank.
QIcon icon(const QString &name, Zan::IconColourScheme scheme)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(name, scheme) : QIcon();
}

QPixmap pixmap(const QString &name, Zan::IconColourScheme scheme)
{
    return icon(name, scheme).pixmap(SyncIconSize, SyncIconSize, QIcon::Normal, QIcon::Off);
}

// The device's button is not consulted: with neither button checked, as in a new ungrouped row,
// the result is ToApplication.
Qel::Kep::SyncDirection AspectRow::direction() const
{
    return kep->isChecked() ? Qel::Kep::SyncDirection::ToDevice : Qel::Kep::SyncDirection::ToApplication;
}

void AspectRow::setInSync(bool inSync)
{
    mark->setPixmap(pixmap(inSync ? QStringLiteral("check32") : QStringLiteral("exchange32"), Zan::IconColourScheme::Table));
}

// The kep button stands left of the arrow and the device's right of it, so a checked kep button
// gives an arrow to the right. In the other branch setText() also drops the pixmap, which is what
// removes the arrow.
void AspectRow::updateArrow()
{
    // The button's own flag: a disabled frame leaves the arrow standing.
    if (kep->isEnabledTo(kep->parentWidget())) {
        arrow->setPixmap(pixmap(kep->isChecked() ? QStringLiteral("arrowright32") : QStringLiteral("leftarrow32"),
                                Zan::IconColourScheme::Table));
    } else {
        arrow->setText(QString());
    }
}

// Sets the buttons' own flags, which updateArrow() tests, but the arrow itself stays as it is
// until updateArrow() next runs.
void AspectRow::setEnabled(bool enabled)
{
    kep->setEnabled(enabled);
    device->setEnabled(enabled);
}

// Grid columns: 0 in-sync mark, 1 label, 2 and 3 scenario, 4 arrow, 5 and 6 device. The header
// takes row 0, so aspect rows start at 1.
void Frame::setUp(QWidget *parent)
{
    frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("directionSelectionFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    kepIcon = new QLabel(frame);
    kepIcon->setObjectName(QStringLiteral("kepIcon"));
    kepIcon->setPixmap(pixmap(QStringLiteral("monitor32"), Zan::IconColourScheme::Table));
    auto *kepLabel = new QLabel(trFrame("<b>KEP</b>"), frame);
    kepLabel->setObjectName(QStringLiteral("label_2"));
    devIcon = new QLabel(frame);
    devIcon->setObjectName(QStringLiteral("devIcon"));
    auto *devLabel = new QLabel(trFrame("<b>Device</b>"), frame);
    devLabel->setObjectName(QStringLiteral("label_3"));
    grid->addWidget(kepIcon, 0, 2);
    grid->addWidget(kepLabel, 0, 3);
    grid->addWidget(devIcon, 0, 5);
    grid->addWidget(devLabel, 0, 6);
}

// Needs setUp() first, for frame and grid. An ungrouped row uses only columns 2 and 5 for its
// buttons, leaving 3 and 6 free, and starts with neither button checked.
AspectRow Frame::addRow(int row, const QString &prefix, const QString &labelName, const QString &labelText,
                        QDialog *owner, bool grouped)
{
    AspectRow made;
    made.mark = new QLabel(frame);
    made.mark->setObjectName(prefix + QStringLiteral("InSyncLabel"));
    auto *label = new QLabel(labelText, frame);
    label->setObjectName(labelName);
    made.kep = new QRadioButton(frame);
    made.kep->setObjectName(prefix + QStringLiteral("FromKepButton"));
    made.arrow = new QLabel(frame);
    made.arrow->setObjectName(prefix + QStringLiteral("ArrowLabel"));
    made.arrow->setAlignment(Qt::AlignCenter);
    made.device = new QRadioButton(frame);
    made.device->setObjectName(prefix + QStringLiteral("FromDeviceButton"));
    grid->addWidget(made.mark, row, 0);
    grid->addWidget(label, row, 1);
    grid->addWidget(made.arrow, row, 4);
    if (grouped) {
        grid->addWidget(made.kep, row, 2, 1, 2);
        grid->addWidget(made.device, row, 5, 1, 2);
        // Radio buttons outside a group exclude their ungrouped siblings under the same parent.
        // With two rows in this frame, just one of the four buttons could then be checked; a group
        // per row lets each row keep its own choice.
        auto *group = new QButtonGroup(owner);
        group->addButton(made.kep);
        group->addButton(made.device);
        made.device->setChecked(true);
    } else {
        grid->addWidget(made.kep, row, 2);
        grid->addWidget(made.device, row, 5);
    }
    return made;
}

ZanGui::ExtendedBusyAnimation *makeBusyOverlay(QDialog *dialog)
{
    auto *busy = new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), dialog);
    busy->setExplanation(trFrame("Fetching State..."));
    return busy;
}

void setUpDialog(QDialog *dialog, const char *objectName, int width, int height)
{
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setWindowTitle(trFrame("Choose Sync Direction..."));
    dialog->resize(Kos::Kep::openingDialogSize(dialog, QSize(width, height)));
}

} // namespace SyncDirection

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace SyncDirection {

// Needs a frame that has been set up. The clicks of syncToButton, syncFromButton and okayButton
// are not connected here; that is left to the dialog.
void StackedForm::setUp(QDialog *dialog, Frame &frame)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    stack = new QStackedWidget(dialog);
    stack->setObjectName(QStringLiteral("stack"));
    layout->addWidget(stack);

    auto *simple = new QWidget;
    simple->setObjectName(QStringLiteral("simplePage"));
    auto *simpleLayout = new QVBoxLayout(simple);
    simpleLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    simpleLayout->setContentsMargins(0, 0, 0, 0);
    syncToButton = new QPushButton(trFrame("Sync to Device"), simple);
    syncToButton->setObjectName(QStringLiteral("syncToButton"));
    syncToButton->setIcon(icon(QStringLiteral("upload32"), Zan::IconColourScheme::Button));
    syncFromButton = new QPushButton(trFrame("Sync from Device"), simple);
    syncFromButton->setObjectName(QStringLiteral("syncFromButton"));
    syncFromButton->setIcon(icon(QStringLiteral("download32"), Zan::IconColourScheme::Button));
    customButton = new QPushButton(trFrame("Custom..."), simple);
    customButton->setObjectName(QStringLiteral("customButton"));
    simpleLayout->addWidget(syncToButton);
    simpleLayout->addWidget(syncFromButton);
    simpleLayout->addWidget(customButton);
    stack->addWidget(simple);

    auto *custom = new QWidget;
    custom->setObjectName(QStringLiteral("customPage"));
    auto *customLayout = new QVBoxLayout(custom);
    customLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    customLayout->setContentsMargins(0, 0, 0, 0);
    // Takes the frame from its former parent onto this page; the rows come along as its children.
    frame.frame->setParent(custom);
    customLayout->addWidget(frame.frame);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okayButton = new QPushButton(trFrame("Perform Sync"), custom);
    okayButton->setObjectName(QStringLiteral("okayButton"));
    okayButton->setIcon(icon(QStringLiteral("exchange32"), Zan::IconColourScheme::Button));
    okayButton->setDefault(true);
    cancelButton = new QPushButton(trFrame("Cancel"), custom);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(okayButton);
    buttons->addWidget(cancelButton);
    customLayout->addLayout(buttons);
    stack->addWidget(custom);
    stack->setCurrentIndex(0);

    // The stack is the context object, so the connection ends with it. The lambda also uses this
    // form, which must therefore live as long as the button can be clicked.
    QObject::connect(customButton, &QPushButton::clicked, stack, [this, custom] { stack->setCurrentWidget(custom); });
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

// In FetchingState, ready is false: both sync buttons, okayButton and the frame are disabled and
// the overlay is on. In ReadyToSync with syncFromAllowed false, syncFromButton is the only one of
// these still disabled. customButton and cancelButton are not touched in any state.
void StackedForm::applyState(Qel::Kep::SyncState state, bool syncFromAllowed, Frame &frame,
                             ZanGui::ExtendedBusyAnimation *busy)
{
    const bool ready = state == Qel::Kep::SyncState::ReadyToSync;
    okayButton->setEnabled(ready);
    // Disabling the frame leaves the own flags of its buttons alone, so a row disabled separately
    // stays disabled when the frame is enabled again.
    frame.frame->setEnabled(ready);
    syncToButton->setEnabled(ready);
    syncFromButton->setEnabled(ready && syncFromAllowed);
    busy->setBusy(state == Qel::Kep::SyncState::FetchingState);
}

} // namespace SyncDirection
