// The creator's widgets and their layout: the controller's name, colour and devices above, the list of
// controls and the page of the selected one in the middle, the file and install buttons below.

#include "app/devices/cuscon/cusconcreatorwindow.h"

#include "app/devices/cuscon/cusconconnectorwidgetmulti.h"
#include "app/devices/cuscon/cuscondefinitionwidgeteq.h"
#include "app/devices/cuscon/cuscondefinitionwidgetmeter.h"
#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/namevalidator.h"
#include "qel/cuscon/namevalidatorctl.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/editors/colourbutton.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Creates the widgets and lays them out, but connects no signals. m_model and both name validators
// must exist before the call, because they are handed to the widgets here. Grid rows 0 and 2 hold
// the captions and their fields, 5 the dividing line, 7 the working area and 9 the buttons.
void CusConCreatorWindow::buildForm()
{
    setWindowTitle(tr("Custom Controller Creator"));
    resize(936, 625);
    const ZanGui::Scaler scaler(this);
    setMinimumSize(scaler.px(700), scaler.px(500));
    auto *grid = new QGridLayout(this);
    // Three equally stretched columns: the name and the control list take the first, the devices
    // row and the definition page span the other two, so the page gets about two thirds of the
    // width.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    grid->addWidget(new QLabel(tr("Controller Name"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Controlled Devices"), this), 0, 1);

    controllerNameEdit = new QLineEdit(this);
    controllerNameEdit->setToolTip(tr("Choose a unique name to identify this controller"));
    controllerNameEdit->setWhatsThis(tr("The name chosen for the Custom Controller is used to identify it inside the "
                                        "network.  Therefore, it has to be unique."));
    controllerNameEdit->setPlaceholderText(tr("Enter a name here"));
    // A validator on a QLineEdit refuses invalid input but lets intermediate text stand, so text
    // in the field is not by itself proof of an acceptable name.
    controllerNameEdit->setValidator(m_nameValidator);
    controllerNameEdit->setProperty("blockPos", QStringLiteral("left"));
    colourButton = new ZanGui::ColourButton(this);
    colourButton->setButtonText(tr("Colour..."));
    colourButton->setDialogText(tr("Pick a colour for this Custom Controller..."));
    colourButton->setColour(DefaultColour);
    colourButton->setProperty("blockPos", QStringLiteral("right"));
    auto *nameRow = new QHBoxLayout;
    // Without spacing the name field and the colour button touch and form one block; their
    // blockPos values name the side each one takes.
    nameRow->setSpacing(0);
    nameRow->addWidget(controllerNameEdit);
    nameRow->addWidget(colourButton);
    grid->addLayout(nameRow, 2, 0);

    devicesListEdit = new QLineEdit(this);
    // The user cannot type here; the text shows which devices the controls are connected to.
    devicesListEdit->setReadOnly(true);
    devicesListEdit->setWhatsThis(tr("Devices appear in this list as soon as you connect any controls to them."));
    devicesListEdit->setPlaceholderText(tr("No devices controlled so far"));
    devicesListEdit->setProperty("blockPos", QStringLiteral("left"));
    replaceDeviceButton = new QPushButton(tr("Replace Device"), this);
    replaceDeviceButton->setProperty("blockPos", QStringLiteral("right"));
    auto *devicesRow = new QHBoxLayout;
    devicesRow->setSpacing(0);
    devicesRow->addWidget(devicesListEdit);
    devicesRow->addWidget(replaceDeviceButton);
    grid->addLayout(devicesRow, 2, 1, 1, 2);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 5, 0, 1, 3);

    controlsList = new ZanGui::RowWiseHoverTableView(this);
    // The model has to be set before the per-column header calls below, since a header has no
    // sections to address until its model supplies columns.
    controlsList->setModel(m_model);
    controlsList->setSelectionMode(QAbstractItemView::SingleSelection);
    controlsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    controlsList->setShowGrid(false);
    controlsList->verticalHeader()->hide();
    controlsList->setProperty("hasHeader", true);
    controlsList->setProperty("joinWithBelow", true);
    // A view does not take ownership of its delegates, so controlsList is passed along as the
    // parent that deletes them.
    controlsList->setItemDelegate(
        new ZanGui::RowWiseHoverDelegateDecorator(new QStyledItemDelegate(controlsList), controlsList));
    // A column delegate takes precedence over the view-wide one, so the remove column is drawn by
    // this delegate and the other columns by the decorated one.
    controlsList->setItemDelegateForColumn(Qel::Cus::DefinitionModel::ColRemove, new ZanGui::FancyTableDelegate(controlsList));
    // The name column takes the width that the other columns leave over.
    controlsList->horizontalHeader()->setSectionResizeMode(Qel::Cus::DefinitionModel::ColName, QHeaderView::Stretch);
    controlsList->horizontalHeader()->setSectionResizeMode(Qel::Cus::DefinitionModel::ColRemove, QHeaderView::Fixed);
    // The hidden vertical header still defines the row height. Using it as the column width makes
    // the remove cells square: with rows 30 pixels high the column is 30 pixels wide.
    controlsList->horizontalHeader()->resizeSection(Qel::Cus::DefinitionModel::ColRemove,
                                                    controlsList->verticalHeader()->defaultSectionSize());
    controlsList->horizontalHeader()->setSectionsClickable(false);
    controlNameEdit = new QLineEdit(this);
    controlNameEdit->setToolTip(tr("Name for the control to be added"));
    controlNameEdit->setWhatsThis(tr("The name of the control to be added next."));
    controlNameEdit->setPlaceholderText(tr("Enter a name here"));
    controlNameEdit->setValidator(m_ctlNameValidator);
    controlNameEdit->setProperty("blockPos", QStringLiteral("bottom-left"));
    controlTypeBox = new QComboBox(this);
    // Items are added in enum order starting from 0, so an item's index equals the value of its
    // type and can be cast back. EqParametric must remain the last enumerator for this loop to
    // offer all types; one added behind it would not appear in the box.
    for (int type = 0; type <= int(Zan::CusConCtlType::EqParametric); ++type)
        controlTypeBox->addItem(Qel::Cus::controlTypeName(Zan::CusConCtlType(type)));
    controlTypeBox->setWhatsThis(tr("The type of the control to be added next."));
    controlTypeBox->setProperty("blockPos", QStringLiteral("centre"));
    addControlButton = new QPushButton(this);
    // Without a style instance the button just has no icon, and the tool tip still says what it
    // does.
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        addControlButton->setIcon(style->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));
    addControlButton->setToolTip(tr("Add Control"));
    addControlButton->setWhatsThis(tr("Click this button to add another control to this Custom Controller."));
    addControlButton->setProperty("blockPos", QStringLiteral("bottom-right"));
    // Return pressed in a field of the dialog triggers the default button. Making it this one
    // means that Return after typing a control name adds the control instead of installing the
    // controller.
    addControlButton->setDefault(true);
    auto *controlsColumn = new QVBoxLayout;
    controlsColumn->setSpacing(0);
    controlsColumn->addWidget(controlsList);
    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(0);
    // Only the name field has a stretch factor, so it grows with the column while the type box and
    // the button keep their natural width.
    addRow->addWidget(controlNameEdit, 1);
    addRow->addWidget(controlTypeBox);
    addRow->addWidget(addControlButton);
    controlsColumn->addLayout(addRow);
    grid->addLayout(controlsColumn, 7, 0);

    controlDefinitionStack = new QStackedWidget(this);
    definitionPageMulti = new CusConConnectorWidgetMulti(controlDefinitionStack);
    definitionPageMeter = new CusConDefinitionWidgetMeter(controlDefinitionStack);
    definitionPageEq = new CusConDefinitionWidgetEq(controlDefinitionStack);
    // The first page added becomes the current one, so the multi page shows until another is
    // selected.
    controlDefinitionStack->addWidget(definitionPageMulti);
    controlDefinitionStack->addWidget(definitionPageMeter);
    controlDefinitionStack->addWidget(definitionPageEq);
    grid->addWidget(controlDefinitionStack, 7, 1, 1, 2);

    saveButton = new QPushButton(tr("Save to File"), this);
    loadButton = new QPushButton(tr("Load from File"), this);
    warningLabel = new QLabel(tr("Warning!"), this);
    // Wrapping together with the width limit makes a long warning grow in height instead of
    // pushing the buttons apart.
    warningLabel->setWordWrap(true);
    warningLabel->setMaximumWidth(300);
    warningLabel->setProperty("isAlert", true);
    editValuesButton = new QPushButton(tr("Edit Values"), this);
    replaceCusConButton = new QPushButton(tr("Replace Controller"), this);
    replaceCusConButton->setProperty("vid4_style", QString());
    okButton = new QPushButton(tr("Create Controller"), this);
    okButton->setProperty("vid4_style", QStringLiteral("accent"));
    okButton->setProperty("important", true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(loadButton);
    // Keeps the file buttons at the left edge, away from those that act on the controller.
    buttons->addStretch();
    buttons->addWidget(warningLabel, 1);
    buttons->addWidget(editValuesButton);
    buttons->addWidget(replaceCusConButton);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 9, 0, 1, 3);
    // Rows 3, 6 and 8 hold no widgets and serve as small gaps. Row 7 alone has a stretch factor,
    // so extra window height goes to the control list and the definition page.
    grid->setRowMinimumHeight(3, 6);
    grid->setRowMinimumHeight(6, 6);
    grid->setRowMinimumHeight(8, 6);
    grid->setRowStretch(7, 1);
}
