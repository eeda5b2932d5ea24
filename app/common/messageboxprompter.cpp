/*
 * Builds a QMessageBox from a Box, runs it modally and turns the pressed button back into an
 * index. createMessageBox does the building and uses the mapping functions before it for icons,
 * roles and style; show runs the result. The two share the vector of made buttons, which keeps the
 * order of box.buttons, so a position in it is the answer the caller gets.
 */
#include "app/common/messageboxprompter.h"

#include "zangui/scaling/scaler.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {

QMessageBox::Icon iconOf(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::None: return QMessageBox::NoIcon;
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Question: return QMessageBox::Question;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Destructive and Accent become accept buttons for Qt, so the platform places them like Accept;
// what sets them apart is the style property chosen by styleRoleOf.
QMessageBox::ButtonRole roleOf(Prompter::Role role)
{
    switch (role) {
    case Prompter::Role::Accept:
    case Prompter::Role::Destructive:
    case Prompter::Role::Accent: return QMessageBox::AcceptRole;
    case Prompter::Role::Reject: return QMessageBox::RejectRole;
    case Prompter::Role::Yes: return QMessageBox::YesRole;
    case Prompter::Role::No: return QMessageBox::NoRole;
    case Prompter::Role::Action: return QMessageBox::ActionRole;
    case Prompter::Role::Help: return QMessageBox::HelpRole;
    }
    return QMessageBox::AcceptRole;
}

// The style sheet's role for a button drawn apart; empty for the plain ones.
QString styleRoleOf(Prompter::Role role)
{
    switch (role) {
    case Prompter::Role::Destructive: return QStringLiteral("destructive");
    case Prompter::Role::Accent: return QStringLiteral("accent");
    default: return QString();
    }
}

QStyle::StandardPixmap standardPixmapOf(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case Prompter::Icon::Warning: return QStyle::SP_MessageBoxWarning;
    case Prompter::Icon::Critical: return QStyle::SP_MessageBoxCritical;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// The style's icon at the program's scale: its largest drawing is 32 pixels, which stayed that small
// beside text twice as large.
QPixmap scaledIcon(const QMessageBox &box, Prompter::Icon icon)
{
    const QIcon drawn = box.style()->standardIcon(standardPixmapOf(icon), nullptr, &box);
    const int side = ZanGui::Scaler().px(32);
    // A default QSize is -1 by -1, so the first available size replaces it. When the icon lists no
    // sizes it stays invalid, and the wanted side is requested instead.
    QSize largest;
    for (const QSize &size : drawn.availableSizes())
        if (size.width() > largest.width())
            largest = size;
    // With a side of 64 and a largest drawing of 32 pixels, the 32 pixel drawing is fetched and
    // smoothly enlarged to 64.
    const QPixmap pixmap = drawn.pixmap(largest.isValid() ? largest : QSize(side, side));
    return pixmap.width() == side ? pixmap
                                  : pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

std::unique_ptr<QMessageBox> MessageBoxPrompter::createMessageBox(QWidget *parent, const Box &box,
                                                                 QVector<QAbstractButton *> *buttons)
{
    auto message = std::make_unique<QMessageBox>(iconOf(box.icon), box.title, box.text, QMessageBox::NoButton, parent);
    // standardPixmapOf has no case for None and would return the information icon, so a box
    // without an icon must skip this step.
    if (box.icon != Icon::None)
        message->setIconPixmap(scaledIcon(*message, box.icon));
    message->setInformativeText(box.informativeText);
    message->setDetailedText(box.detailedText);
    QVector<Button> wanted = box.buttons;
    if (wanted.isEmpty())
        wanted.append({QMessageBox::tr("OK"), Role::Accept});
    QVector<QAbstractButton *> made;
    for (const Button &button : wanted) {
        QPushButton *pushButton = message->addButton(button.text, roleOf(button.role));
        const QString styleRole = styleRoleOf(button.role);
        if (!styleRole.isEmpty()) {
            pushButton->setProperty("vid4_style", styleRole);
            // Adding the button has polished it already: the property must be read again.
            pushButton->style()->unpolish(pushButton);
            pushButton->style()->polish(pushButton);
        }
        made.append(pushButton);
    }
    // An index of -1, or one past the last button, leaves the default to QMessageBox.
    if (box.defaultButton >= 0 && box.defaultButton < made.size())
        message->setDefaultButton(static_cast<QPushButton *>(made[box.defaultButton]));
    // When box.buttons is empty this gives 0, which matches the "OK" appended above.
    const int escape = escapeIndex(box);
    if (escape >= 0)
        message->setEscapeButton(made[escape]);
    if (buttons)
        *buttons = made;
    return message;
}

int MessageBoxPrompter::show(QWidget *parent, const Box &box)
{
    QVector<QAbstractButton *> buttons;
    const std::unique_ptr<QMessageBox> message = createMessageBox(parent, box, &buttons);
    message->exec();
    // The buttons belong to the message box, so the lookup happens while it still exists. A null
    // or unlisted button gives -1 here and falls back to the escape answer.
    const int pressed = buttons.indexOf(message->clickedButton());
    return pressed >= 0 ? pressed : escapeIndex(box);
}
