/*
 * Builds the page as a four-column grid above a footer of fixed height. From left to right the
 * columns hold the input meter, the EQ area with the name row above it, the gain controls with the
 * mute button, and the output meters. Nothing is connected and no channel data is read here; the
 * code only creates, places and styles widgets. Each widget is created with the form as parent and
 * stored in the struct where later code needs it.
 */
#include "app/devices/krel/tablogicalchannel_p.h"

#include "app/devices/krel/channelfooterwidget.h"
#include "app/devices/krel/krelconstants.h"
#include "app/devices/krel/outputmetergridwidget.h"
#include "app/devices/krel/themedicon.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/eq/jceqgui.h"
#include "zangui/input/lineedit.h"
#include "zangui/panel/scalelevelmeter.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/fancyslider.h"
#include "zangui/input/clampingboxes.h"

#include <qwt_scale_widget.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace KrelCon {

namespace {

// The button belongs to the parent at once, but the caller still has to place it in a layout.
// Buttons are momentary unless the last argument makes them checkable, as for bypass, polarity and
// mute.
QPushButton *button(QWidget *parent, const char *name, const QString &text, bool checkable = false)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(checkable);
    return b;
}

} // namespace

void TabLogicalChannel::Private::setupUi(QWidget *form, const ZanGui::Scaler &scaler)
{
    form->setObjectName(QStringLiteral("Form"));
    auto *outerLayout = new QVBoxLayout(form);
    outerLayout->setObjectName(QStringLiteral("outerLayout"));
    outerLayout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QGridLayout;
    body->setObjectName(QStringLiteral("bodyLayout"));
    body->setHorizontalSpacing(0);
    // The right margin is zero, so the output meters in the last column reach the edge of the
    // form.
    body->setContentsMargins(scaler.px(10), scaler.px(10), 0, scaler.px(10));
    // The grid has the only stretch in this layout, so it takes all the height that the footer
    // leaves.
    outerLayout->addLayout(body, 1);
    chanFooter = new ChannelFooterWidget(form);
    chanFooter->setObjectName(QStringLiteral("chanFooter"));
    chanFooter->setFrameShape(QFrame::StyledPanel);
    chanFooter->setProperty("vid4_style", QStringLiteral("lc_footer"));
    chanFooter->setFixedHeight(scaler.px(24));
    outerLayout->addWidget(chanFooter);

    inputMeter = new ZanGui::ScaleLevelMeter(form);
    inputMeter->setObjectName(QStringLiteral("inputMeter"));
    // Spans rows 1 to 5, which starts the meter beside the EQ graph and leaves the cell next to
    // the name row empty.
    body->addWidget(inputMeter, 1, 0, 5, 1);

    topElements = new QGridLayout;
    topElements->setObjectName(QStringLiteral("topElements"));
    topElements->setHorizontalSpacing(9);
    topElements->addWidget(new QLabel(TabLogicalChannel::tr("Channel Name and Colour"), form), 0, 0, 1, 2);
    nameEdit = new ZanGui::LineEdit(form);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    // The name field and the colour button are marked as left and right halves of one block; the
    // row that holds them has zero spacing so that they touch. The EQ table and its add button are
    // paired in the same way.
    nameEdit->setProperty("blockPos", QStringLiteral("left"));
    colourButton = new ZanGui::ColourButton(form);
    colourButton->setObjectName(QStringLiteral("colourButton"));
    colourButton->setProperty("blockPos", QStringLiteral("right"));
    colourButton->setButtonText(TabLogicalChannel::tr("Color..."));
    colourButton->setDialogText(TabLogicalChannel::tr("Pick Channel Color..."));
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(0);
    nameRow->addWidget(nameEdit, 1);
    nameRow->addWidget(colourButton);
    topElements->addLayout(nameRow, 1, 0);
    // Only the name column stretches, so the copy and settings buttons keep their own width at the
    // right.
    topElements->setColumnStretch(0, 1);
    copyButton = button(form, "copyButton", QString());
    copyButton->setIcon(themedIcon("copy32"));
    settingsButton = button(form, "settingsButton", QString());
    settingsButton->setIcon(themedIcon("gear32"));
    topElements->addWidget(copyButton, 1, 1);
    topElements->addWidget(settingsButton, 1, 2);
    body->addLayout(topElements, 0, 1);

    eqGui = new ZanGui::JcEqGui(form);
    eqGui->setObjectName(QStringLiteral("eqGui"));
    eqGui->setMinimumSize(400, 200);
    eqGui->setFrameShape(QFrame::StyledPanel);
    body->addWidget(eqGui, 1, 1);
    // Row 1 and column 1 are the only ones with a stretch, so the EQ graph gets the extra space
    // when the window grows. Another stretch in this grid would take a share of it.
    body->setRowStretch(1, 1);
    body->setColumnStretch(1, 1);

    eqTableLayout = new QHBoxLayout;
    eqTableLayout->setObjectName(QStringLiteral("eqTableLayout"));
    eqTableLayout->setSpacing(0);
    eqTableView = new QTableView(form);
    eqTableView->setObjectName(QStringLiteral("eqTableView"));
    eqTableView->setMinimumWidth(400);
    eqTableView->setProperty("blockPos", QStringLiteral("left"));
    eqTableView->setProperty("vid4_style", QStringLiteral("eq"));
    addEqButton = button(form, "addEqButton", QString());
    addEqButton->setIcon(themedIcon("plus32"));
    addEqButton->setProperty("large", true);
    addEqButton->setProperty("blockPos", QStringLiteral("right"));
    addEqButton->setToolTip(TabLogicalChannel::tr("Add EQ"));
    // The same fixed height keeps the add button flush with the table. The list type is spelled
    // out because the two pointer types differ and none could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{eqTableView, addEqButton})
        w->setFixedHeight(scaler.px(160));
    eqTableLayout->addWidget(eqTableView, 1);
    eqTableLayout->addWidget(addEqButton);
    // Covers rows 2 and 3. Row 4 stays without an item in this column, and the button row follows
    // in row 5, level with the end of the meter columns.
    body->addLayout(eqTableLayout, 2, 1, 2, 1);

    underEqTable = new QHBoxLayout;
    underEqTable->setObjectName(QStringLiteral("underEqTable"));
    // The row's buttons a layout's usual spacing apart: ten design pixels left the row wider than the EQ
    // column of the window at its opening (and least) size at 96 DPI, and "Inverted Polarity" lost its "y".
    underEqTable->setSpacing(scaler.px(6));
    bypassEqButton = button(form, "bypassEqButton", TabLogicalChannel::tr("Bypass EQ"), true);
    toggleEqButton = button(form, "toggleEqButton", TabLogicalChannel::tr("Toggle ON/OFF"));
    flattenEqButton = button(form, "flattenEqButton", TabLogicalChannel::tr("Flatten EQ"));
    delayCheckBox = new QCheckBox(TabLogicalChannel::tr("Delay"), form);
    delayCheckBox->setObjectName(QStringLiteral("delayCheckBox"));
    delayEditor = new ZanGui::Delay192Editor(form);
    delayEditor->setObjectName(QStringLiteral("delayEditor"));
    phaseInvertButton2 = button(form, "phaseInvertButton2", TabLogicalChannel::tr("Inverted Polarity"), true);
    phaseInvertButton2->setIcon(themedIcon("phaseinvert32"));
    underEqTable->addWidget(bypassEqButton);
    underEqTable->addWidget(toggleEqButton);
    underEqTable->addWidget(flattenEqButton);
    // The stretch parts the EQ buttons on the left from the delay and polarity controls on the
    // right.
    underEqTable->addStretch();
    underEqTable->addWidget(delayCheckBox);
    underEqTable->addWidget(delayEditor);
    underEqTable->addWidget(phaseInvertButton2);
    body->addLayout(underEqTable, 5, 1);

    gainBoxLayout = new QVBoxLayout;
    gainBoxLayout->setObjectName(QStringLiteral("gainBoxLayout"));
    auto *gainLabel = new QLabel(TabLogicalChannel::tr("Gain (dB)"), form);
    gainLabel->setProperty("vid4_style", QStringLiteral("secondary"));
    gainBox = new ZanGui::ClampingDoubleSpinBox(form);
    gainBox->setObjectName(QStringLiteral("gainBox"));
    gainBox->setDecimals(1);
    gainBox->setSingleStep(0.1);
    // Without keyboard tracking, valueChanged waits for Enter, loss of focus or a step. Typing
    // -12.5 then reports one value and not the partial ones, such as -1 and -12, on the way.
    gainBox->setKeyboardTracking(false);
    gainBoxLayout->addWidget(gainLabel);
    gainBoxLayout->addWidget(gainBox);
    body->addLayout(gainBoxLayout, 0, 2);

    auto *actionButtonLayout = new QGridLayout;
    actionButtonLayout->setObjectName(QStringLiteral("actionButtonLayout"));
    actionButtonLayout->setSpacing(scaler.px(2));
    gainScale = new QwtScaleWidget(QwtScaleDraw::LeftScale, form);
    gainScale->setObjectName(QStringLiteral("gainScale"));
    gainSlider = new ZanGui::FancySlider(form);
    gainSlider->setObjectName(QStringLiteral("gainSlider"));
    gainSlider->setOrientation(Qt::Vertical);
    gainSlider->setFocusPolicy(Qt::WheelFocus);
    // The range spans 1000 units, which makes 1000 single steps or 100 page steps from end to end.
    gainSlider->setRange(-800, 200);
    gainSlider->setSingleStep(1);
    gainSlider->setPageStep(10);
    gainSlider->setExtraFancy(true);
    muteButton = button(form, "muteButton", QString(), true);
    muteButton->setMinimumWidth(38);
    muteButton->setProperty("vid4_style", QStringLiteral("mute"));
    muteButton->setFixedSize(scaler.size(ActionButtonSize));
    // The shared style object may be null; the mute button then stays without an icon.
    if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
        muteButton->setIcon(style->muteButtonIcon());
    wrapMute = new QHBoxLayout;
    wrapMute->setObjectName(QStringLiteral("wrapMute"));
    wrapMute->addStretch();
    wrapMute->addWidget(muteButton);
    actionButtonLayout->addWidget(gainScale, 0, 0);
    actionButtonLayout->addWidget(gainSlider, 0, 1);
    // Spans the scale and slider columns, and the leading stretch in wrapMute pushes the button to
    // the right, under the slider.
    actionButtonLayout->addLayout(wrapMute, 1, 0, 1, 2);
    // The scale and slider take the spare height, so the mute button stays at the bottom.
    actionButtonLayout->setRowStretch(0, 1);
    body->addLayout(actionButtonLayout, 1, 2, 5, 1);

    outMeterGrid = new OutputMeterGridWidget(form);
    outMeterGrid->setObjectName(QStringLiteral("outMeterGrid"));
    // Spans rows 0 to 5, the full height of the grid.
    body->addWidget(outMeterGrid, 0, 3, 6, 1);

    // Each call puts its second widget directly behind its first, so the calls must run in this
    // order to form one chain: name, settings, gain, EQ table, add, bypass, delay. Widgets left
    // out, such as the colour and copy buttons, are pushed behind the delay box. To insert a
    // widget, split the pair around it into two calls.
    QWidget::setTabOrder(nameEdit, settingsButton);
    QWidget::setTabOrder(settingsButton, gainBox);
    QWidget::setTabOrder(gainBox, eqTableView);
    QWidget::setTabOrder(eqTableView, addEqButton);
    QWidget::setTabOrder(addEqButton, bypassEqButton);
    QWidget::setTabOrder(bypassEqButton, delayCheckBox);
}

} // namespace KrelCon
