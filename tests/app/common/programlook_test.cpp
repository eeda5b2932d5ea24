// A box the prompter shows without a parent, in the program as main builds it, wears the program's look.

#include "app/common/messageboxprompter.h"
#include "app/devices/dialogs/setpassworddialog.h"
#include "app/common/systemmodule.h"
#include "app/start/jovmanagerwindow.h"
#include "support/app/contrast.h"
#include "support/app/programfixture.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

using CommonProgramTest = ProgramFixture;

TEST_F(CommonProgramTest, ABoxWithoutParentWearsTheProgramsLook)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Warning;
    box.title = QStringLiteral("Title");
    box.text = QStringLiteral("Text");
    const std::unique_ptr<QMessageBox> message = MessageBoxPrompter::createMessageBox(nullptr, box);
    EXPECT_EQ(ownBackground(message.get()).rgb(), WindowBackground);
}

// The drawn extent of a picture: the rectangle of its pixels that are not transparent.
QRect drawnExtent(const QImage &image)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

// A box's icon grows with its text: at 192 DPI the style's 32-pixel icons stood beside text twice as large.
TEST_F(CommonProgramTest, ABoxsIconIsDrawnAtTheScaleOfItsText)
{
    for (Prompter::Icon icon : {Prompter::Icon::Information, Prompter::Icon::Question, Prompter::Icon::Warning,
                                Prompter::Icon::Critical}) {
        SCOPED_TRACE(int(icon));
        Prompter::Box box;
        box.icon = icon;
        box.title = QStringLiteral("Title");
        box.text = QStringLiteral("A line of text");
        const std::unique_ptr<QMessageBox> message = MessageBoxPrompter::createMessageBox(nullptr, box);
        message->show();
        QApplication::processEvents();
        QLabel *picture = nullptr;
        QLabel *text = nullptr;
        for (QLabel *label : message->findChildren<QLabel *>()) {
            if (label->objectName() == QLatin1String("qt_msgboxex_icon_label"))
                picture = label;
            else if (label->objectName() == QLatin1String("qt_msgbox_label"))
                text = label;
        }
        ASSERT_TRUE(picture && text);
        const QRect drawn = drawnExtent(picture->grab().toImage().convertToFormat(QImage::Format_ARGB32));
        const int line = text->fontMetrics().lineSpacing();
        EXPECT_GE(drawn.height(), 3 * line / 2) << "icon " << drawn.width() << "x" << drawn.height() << ", a line "
                                                << line;
    }
}

// The colour of the strongest pixel of a picture against its background, and its ratio.
struct Strongest
{
    QColor colour;
    double ratio = 1.0;
};

Strongest strongestOn(const QImage &image, const QRect &area, const QColor &background)
{
    Strongest best{background, 1.0};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double r = Contrast::ratio(c, background);
            if (r > best.ratio)
                best = {c, r};
        }
    return best;
}

// An empty field's placeholder reads (4.5:1 on the field) and is not drawn as a value typed into it
// would be: "PIN", "Enter a name here" and the scenario's "Where does this installation happen? …" were
// drawn in the full text colour, so an empty field read as filled.
TEST_F(CommonProgramTest, PlaceholdersReadButNotAsValues)
{
    Kos::SetPasswordDialog pin(demoAmplifier(), &startWindow());
    pin.show();
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    SystemWindow *system = openSystemDesign();
    ASSERT_TRUE(system);
    QApplication::processEvents();

    struct Field
    {
        QWidget *drawn; // what draws the text: the line edit, the plain text edit's viewport
        QString placeholder;
        std::function<void(const QString &)> setText;
    };
    std::vector<Field> fields;
    for (QLineEdit *edit : {pin.findChild<QLineEdit *>(QStringLiteral("pwEdit1")),
                            designer->findChild<QLineEdit *>(QStringLiteral("modelNameEdit"))}) {
        ASSERT_TRUE(edit);
        fields.push_back({edit, edit->placeholderText(), [edit](const QString &t) { edit->setText(t); }});
    }
    auto *description = system->findChild<QPlainTextEdit *>(QStringLiteral("descriptionEdit"));
    ASSERT_TRUE(description);
    fields.push_back({description->viewport(), description->placeholderText(),
                      [description](const QString &t) { description->setPlainText(t); }});

    for (const Field &field : fields) {
        SCOPED_TRACE(field.placeholder.toStdString());
        ASSERT_FALSE(field.placeholder.isEmpty());
        ASSERT_TRUE(field.drawn->isVisible() && field.drawn->isEnabled());
        field.setText(QString());
        const QImage empty = field.drawn->grab().toImage();
        // The field's own background: inside its border, left of any text.
        const QColor background = empty.pixelColor(2, empty.height() / 2);
        const QRect inside = empty.rect().adjusted(2, 2, -2, -2);
        const Strongest placeholder = strongestOn(empty, inside, background);
        field.setText(QStringLiteral("1234"));
        const Strongest value = strongestOn(field.drawn->grab().toImage(), inside, background);
        field.setText(QString());
        EXPECT_GE(placeholder.ratio, 4.5) << placeholder.colour.name().toStdString() << " on "
                                          << background.name().toStdString();
        EXPECT_GE(Contrast::ratio(placeholder.colour, value.colour), 2.0)
            << "placeholder " << placeholder.colour.name().toStdString() << ", a value "
            << value.colour.name().toStdString();
    }
}

// The style's alert labels read as text on the windows' grey (4.5:1): the main red read 3.27:1.
TEST_F(CommonProgramTest, AlertLabelsRead)
{
    QLabel alert(QStringLiteral("Warning: Closing this window will stop the logging process!"));
    alert.setProperty("isAlert", true);
    alert.setAutoFillBackground(false);
    QDialog window(&startWindow());
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(&alert);
    window.show();
    QApplication::processEvents();
    const QImage drawn = window.grab().toImage();
    const QRect area = alert.geometry();
    const QColor background = ownBackground(&window);
    const Strongest text = strongestOn(drawn, area, background);
    EXPECT_GE(text.ratio, 4.5) << text.colour.name().toStdString() << " on " << background.name().toStdString();
    layout->removeWidget(&alert);
    alert.setParent(nullptr);
}

// A mute button's word reads on the button, muted or not (4.5:1): unmuted, the style's main red read 2.45:1
// on the buttons' grey (the custom controllers' "Kill Mains", the amplifier's channel strips).
TEST_F(CommonProgramTest, MuteButtonsRead)
{
    QDialog window(&startWindow());
    auto *layout = new QVBoxLayout(&window);
    auto *mute = new QPushButton(QStringLiteral("Mute"), &window);
    mute->setProperty("vid4_style", QStringLiteral("mute"));
    mute->setCheckable(true);
    layout->addWidget(mute);
    window.show();
    QApplication::processEvents();
    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "not muted");
        mute->setChecked(muted);
        QApplication::processEvents();
        const QImage drawn = mute->grab().toImage();
        // The button's own fill beside its word, inside its border.
        const QColor background = drawn.pixelColor(drawn.width() / 8, drawn.height() / 2);
        const QRect word = mute->rect().adjusted(drawn.width() / 4, 2, -drawn.width() / 4, -2);
        const Strongest text = strongestOn(drawn, word, background);
        EXPECT_GE(text.ratio, 4.5) << text.colour.name().toStdString() << " on " << background.name().toStdString();
    }
}

// A checked menu entry's mark grows with the entry's text (Help › Demo Devices): the style drew it at most
// 7 px square, a dot beside text twice its height at 192 DPI.
TEST_F(CommonProgramTest, AMenusCheckMarkIsDrawnAtTheScaleOfItsText)
{
    QMenu menu(&startWindow());
    QAction *entry = menu.addAction(QStringLiteral("Demo Devices"));
    entry->setCheckable(true);
    menu.popup(QPoint(100, 100));
    QApplication::processEvents();
    entry->setChecked(false);
    const QImage unchecked = menu.grab().toImage();
    entry->setChecked(true);
    const QImage checked = menu.grab().toImage();
    QRect mark;
    for (int y = 0; y < checked.height() && y < unchecked.height(); ++y)
        for (int x = 0; x < checked.width() && x < unchecked.width(); ++x)
            if (checked.pixel(x, y) != unchecked.pixel(x, y))
                mark |= QRect(x, y, 1, 1);
    ASSERT_FALSE(mark.isEmpty()) << "no mark drawn";
    const int capHeight = menu.fontMetrics().capHeight();
    EXPECT_GE(4 * mark.height(), 3 * capHeight) << "a mark " << mark.width() << "x" << mark.height()
                                                << ", capitals " << capHeight << " high";
    menu.close();
}

} // namespace
