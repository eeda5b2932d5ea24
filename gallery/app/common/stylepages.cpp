// The style specimen: every text role, the push-button and entry variants, tables that join, the icons
// and EQ markers, and the prompter's boxes, as the application sheet draws them.

#include "app/common/prompter.h"
#include "gallery/app/gallery.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/style/zanpalette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ZanGui::GlobalStyleParams;

// Builds small pages of widgets in their style variants and hands them to the gallery, which saves
// each under a name and a size. A typical page function puts a page on the stack, fills it through
// a layout that makes the page the parent of its widgets, saves it and lets the page's destructor
// delete them. Variants are chosen by dynamic properties, set through styled() and button() while
// the widgets are being built. The prompter's boxes go another way: they are shown from a callback
// that the gallery receives along with their names. The block at the end runs the page functions
// one after another.
const char *const TextRoles[] = {"secondary", "heading", "primary", "xlarge", "large", "heading_l", "hinted",
                                 "text", "action", "accent", "destructive", "mute", "eq", "colhead",
                                 "lc_header", "lc_body", "lc_footer", "meterlabel", "toast", "transparent"};

// Returns the widget it was given with its static type kept, so a call can stand inside
// addWidget() around a new expression. It takes no ownership; the layout's page does that.
template <class W>
W *styled(W *widget, const char *property, const QVariant &value)
{
    // Qt matches property selectors when it polishes a widget. Setting the property before the
    // first show is enough; a change made later would need the widget to be polished again.
    widget->setProperty(property, value);
    return widget;
}

// Without a property name the button stays unmarked and the value is ignored. The button has no
// parent until the caller adds it to a layout.
QPushButton *button(const QString &text, const char *property = nullptr, const QVariant &value = QVariant())
{
    auto *b = new QPushButton(text);
    if (property)
        b->setProperty(property, value);
    return b;
}

void textRoles(Gallery &gallery)
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    int row = 0;
    // Two roles share a grid row, each as a name and a sample. Role 5 (heading_l) lands in row 5 /
    // 2 = 2, with its name in column 2 and its sample in column 3.
    for (const char *role : TextRoles) {
        grid->addWidget(new QLabel(QLatin1String(role)), row / 2, (row % 2) * 2);
        grid->addWidget(styled(new QLabel(QStringLiteral("Main Left 12.5 dB")), "vid4_style", QLatin1String(role)), row / 2,
                        (row % 2) * 2 + 1);
        ++row;
    }
    // The 20 roles fill rows 0 to 9 and leave row at 20, so both alerts go to row 11. The extra 1
    // matters for an odd count: with 21 roles the last one sits in row 10, which row / 2 alone
    // would hit again.
    grid->addWidget(styled(new QLabel(QStringLiteral("isAlert: Device offline")), "isAlert", true), row / 2 + 1, 0, 1, 2);
    grid->addWidget(styled(new QLabel(QStringLiteral("isWarning: Firmware outdated")), "isWarning", true), row / 2 + 1, 2, 1, 2);
    gallery.save(&page, QStringLiteral("style-text-roles"), QSize(560, 420));
}

void buttons(Gallery &gallery)
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    grid->setHorizontalSpacing(ZanGui::Scaler().px(8));
    grid->addWidget(button(QStringLiteral("Plain")), 0, 0);
    QPushButton *defaultButton = button(QStringLiteral("Default"));
    defaultButton->setDefault(true);
    grid->addWidget(defaultButton, 0, 1);
    QPushButton *checked = button(QStringLiteral("Checked"));
    checked->setCheckable(true);
    checked->setChecked(true);
    grid->addWidget(checked, 0, 2);
    QPushButton *disabled = button(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    grid->addWidget(disabled, 0, 3);
    grid->addWidget(button(QStringLiteral("Erase"), "vid4_style", QStringLiteral("destructive")), 1, 0);
    grid->addWidget(button(QStringLiteral("Upload"), "vid4_style", QStringLiteral("accent")), 1, 1);
    grid->addWidget(button(QStringLiteral("Big"), "big", true), 1, 2);
    QPushButton *bypass = button(QStringLiteral("Bypass"), "isBypass", true);
    bypass->setCheckable(true);
    bypass->setChecked(true);
    grid->addWidget(bypass, 1, 3);

    // A block of three and a block of four, as the views' zoom and mode buttons join.
    auto *row = new QHBoxLayout;
    // The joined buttons must touch, so the spacing is set to zero here; the row would otherwise
    // take over the spacing of the grid around it.
    row->setSpacing(0);
    for (const char *position : {"left", "centre", "right"}) {
        QPushButton *b = button(QLatin1String(position), "blockPos", QLatin1String(position));
        b->setIcon(GlobalStyleParams::instance()->icon(QStringLiteral("zoom_in"), Zan::IconColourScheme::Button));
        row->addWidget(b);
    }
    grid->addLayout(row, 2, 0, 1, 2);
    auto *square = new QGridLayout;
    square->setSpacing(0);
    // The order has to follow the cell formula below: index 2 goes to row 2 / 2 = 1, column 2 % 2
    // = 0, which is the bottom-left cell.
    const char *corners[] = {"top-left", "top-right", "bottom-left", "bottom-right"};
    for (int i = 0; i < 4; ++i)
        square->addWidget(button(QLatin1String(corners[i]), "blockPos", QLatin1String(corners[i])), i / 2, i % 2);
    grid->addLayout(square, 2, 2, 1, 2);
    gallery.save(&page, QStringLiteral("style-buttons"), QSize(520, 170));
}

void entries(Gallery &gallery)
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    grid->addWidget(new QLineEdit(QStringLiteral("Main Left")), 0, 0);
    // Qt's own acceptableInput: a validator the text does not satisfy.
    auto *rejected = new QLineEdit;
    // setValidator() takes no ownership, so the line edit is also made the validator's parent.
    rejected->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z ]{3,}")), rejected));
    // setText() keeps text that the validator does not accept. One letter out of the three
    // required is an intermediate state, so the text stays and acceptableInput is false.
    rejected->setText(QStringLiteral("M"));
    grid->addWidget(rejected, 0, 1);
    grid->addWidget(styled(new QLineEdit(QStringLiteral("warning")), "isWarning", true), 0, 2);
    auto *readOnly = new QLineEdit(QStringLiteral("read only"));
    readOnly->setReadOnly(true);
    grid->addWidget(readOnly, 0, 3);
    auto *spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(42);
    grid->addWidget(spin, 1, 0);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Analog 1"), QStringLiteral("AES 1")});
    grid->addWidget(combo, 1, 1);
    auto *on = new QCheckBox(QStringLiteral("Checked"));
    on->setChecked(true);
    grid->addWidget(on, 1, 2);
    auto *off = new QCheckBox(QStringLiteral("Disabled"));
    off->setEnabled(false);
    grid->addWidget(off, 1, 3);
    auto *radio = new QRadioButton(QStringLiteral("Radio"));
    radio->setChecked(true);
    grid->addWidget(radio, 2, 0);
    auto *slider = new QSlider(Qt::Horizontal);
    // The slider keeps Qt's default range of 0 to 99 and the progress bar below its 0 to 100, so
    // both handles stand inside their range.
    slider->setValue(60);
    grid->addWidget(slider, 2, 1);
    auto *progress = new QProgressBar;
    progress->setValue(35);
    grid->addWidget(progress, 2, 2, 1, 2);
    gallery.save(&page, QStringLiteral("style-entries"), QSize(600, 130));
}

// Makes a view that is exactly as high as its content, so that stacked tables meet without a gap.
// The property name decides how the view joins its neighbours, and header decides both whether the
// header shows and whether it counts towards the height. The view does not own the model, which
// lets several views share one.
QTableView *table(QStandardItemModel *model, const char *property, bool header)
{
    auto *view = new QTableView;
    view->setModel(model);
    view->setProperty(property, true);
    view->horizontalHeader()->setVisible(header);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet's fonts and paddings must be in force before the rows are measured, and the
    // property must already be set for them to match. Measuring first would fix the height from
    // unstyled rows.
    view->ensurePolished();
    view->resizeRowsToContents();
    // The hidden vertical header still knows the sum of the row heights. Three rows of 20, a
    // header of 24 and a frame of 1 give 60 + 24 + 2 = 86. The header's size hint is used because
    // the view has not been laid out yet.
    view->setFixedHeight(view->verticalHeader()->length() + (header ? view->horizontalHeader()->sizeHint().height() : 0)
                         + 2 * view->frameWidth());
    return view;
}

void tables(Gallery &gallery)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    // Any spacing here would part the joinWithBelow table from the joinWithAbove table under it.
    layout->setSpacing(0);
    // One model feeds all three views. It lives on the stack until the page has been saved, and it
    // owns the items set below.
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Device"), QStringLiteral("Type"), QStringLiteral("State")});
    const char *cells[3][3] = {{"Jov Rack", "Jov 6500", "In sync"}, {"Krel Rack", "Krel 4", "Syncing"}, {"Beam Right", "R Array", "Offline"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(QLatin1String(cells[r][c])));
    layout->addWidget(table(&model, "hasHeader", true));
    layout->addWidget(table(&model, "joinWithBelow", false));
    layout->addWidget(table(&model, "joinWithAbove", false));
    auto *tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("Devices")), QStringLiteral("Devices"));
    tabs->addTab(new QLabel(QStringLiteral("Controllers")), QStringLiteral("Controllers"));
    auto *group = new QGroupBox(QStringLiteral("Group"));
    (new QVBoxLayout(group))->addWidget(tabs);
    // With the layout's spacing at zero, the gap before the group box has to be added by hand.
    layout->addSpacing(ZanGui::Scaler().px(8));
    layout->addWidget(group);
    layout->addStretch();
    gallery.save(&page, QStringLiteral("style-tables"), QSize(480, 420));
}

void icons(Gallery &gallery)
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    // The folder only supplies the names, sorted so that the picture keeps its order; the icons
    // themselves come from GlobalStyleParams.
    const QStringList files = QDir(QStringLiteral(":/resources/mono/col-ffffff")).entryList(QDir::Files, QDir::Name);
    const int columns = 6;
    int k = 0;
    for (const QString &file : files) {
        // Only the last suffix is cut off, so a name ending in @2x keeps that ending for the test
        // below.
        const QString name = QFileInfo(file).completeBaseName();
        if (name.endsWith(QLatin1String("@2x")))
            continue; // the large drawing of an icon listed under its own name
        // Both buttons get the same icon; the second one is disabled so that Qt asks the icon for
        // its disabled mode.
        const QIcon icon = GlobalStyleParams::instance()->icon(name, Zan::IconColourScheme::Button);
        auto *normal = new QPushButton(icon, name);
        auto *disabled = new QPushButton(icon, QString());
        disabled->setEnabled(false);
        normal->setIconSize(ZanGui::Scaler().size(QSize(16, 16)));
        disabled->setIconSize(normal->iconSize());
        // Each icon takes two grid columns. Icon 7 goes to row 7 / 6 = 1, columns 2 and 3. Skipped
        // files do not advance k, so they leave no holes.
        grid->addWidget(normal, k / columns, (k % columns) * 2);
        grid->addWidget(disabled, k / columns, (k % columns) * 2 + 1);
        ++k;
    }
    // The row count is rounded up: 13 icons give (13 + 5) / 6 = 3 rows and a height of 26 * 3 + 20
    // = 98.
    gallery.save(&page, QStringLiteral("icons"), QSize(1100, 26 * ((k + columns - 1) / columns) + 20));
}

void markers(Gallery &gallery)
{
    QWidget page;
    auto *grid = new QGridLayout(&page);
    const ZanGui::ZanPalette &palette = ZanGui::ZanPalette::instance();
    const QSize size = ZanGui::Scaler().size(QSize(24, 24));
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Active, QIcon::Disabled};
    // Each marker has its own column: rows 0 to 2 show the palette icon in its three modes, rows 3
    // and 4 the table icon unchecked and checked.
    for (int k = 0; k < 12; ++k) {
        for (int m = 0; m < 3; ++m) {
            auto *label = new QLabel;
            label->setPixmap(palette.icons.value(k).pixmap(size, modes[m]));
            grid->addWidget(label, m, k);
        }
        for (int checked = 0; checked < 2; ++checked) {
            auto *label = new QLabel;
            label->setPixmap(GlobalStyleParams::instance()->eqTableIcon(k, true).pixmap(size, QIcon::Normal, checked ? QIcon::On : QIcon::Off));
            grid->addWidget(label, 3 + checked, k);
        }
    }
    // Marker 98 lies outside the counted range and goes into column 12, just right of markers 0 to
    // 11.
    auto *last = new QLabel;
    last->setPixmap(palette.icons.value(98).pixmap(size));
    grid->addWidget(last, 0, 12);
    gallery.save(&page, QStringLiteral("eq-markers"), QSize(400, 160));
}

void boxes(Gallery &gallery)
{
    using Icon = Prompter::Icon;
    using Role = Prompter::Role;
    // The names and the boxes stand in one array so that the two loops below run in the same order
    // and each picture name meets its own box.
    const struct {
        const char *name;
        Prompter::Box box;
    } shown[] = {
        {"box-destructive",
         {Icon::Warning, QStringLiteral("Erase All Data"),
          QStringLiteral("All presets and settings on \"Jov Rack\" will be erased."), {}, {},
          {{QStringLiteral("Erase"), Role::Destructive}, {QStringLiteral("Cancel"), Role::Reject}}, 1}},
        {"box-information", {Icon::Critical, QStringLiteral("Reboot Failed"), QStringLiteral("The device did not answer in time."),
                             QStringLiteral("Technical reason: 2"), {}, {}, -1}},
        {"box-question", {Icon::Question, QStringLiteral("Unsaved Changes"), QStringLiteral("Save the changes to the project?"), {}, {},
                          {{QStringLiteral("Yes"), Role::Yes}, {QStringLiteral("No"), Role::No}}, 0}},
    };
    QStringList names;
    for (const auto &s : shown)
        names.append(QLatin1String(s.name));
    // The boxes are shown inside the callback, not before it, so the gallery is already in charge
    // when the first one appears.
    gallery.saveBoxes(names, [&] {
        for (const auto &s : shown)
            Prompter::current().show(nullptr, s.box);
    });
}

void splash(Gallery &gallery)
{
    QLabel label;
    label.setPixmap(QPixmap(QStringLiteral(":/splash.png")));
    gallery.save(&label, QStringLiteral("splash"), QSize(640, 360));
}

} // namespace

// The macro supplies the function header and the name gallery used in the body. No call passes a
// result to the next.
CORVANA_GALLERY_PAGES("common")
{
    textRoles(gallery);
    buttons(gallery);
    entries(gallery);
    tables(gallery);
    icons(gallery);
    markers(gallery);
    boxes(gallery);
    splash(gallery);
}
