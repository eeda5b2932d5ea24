/*
 * Lets the user pick, rename, add and remove objects in a header that switches between two pages:
 * a selector with buttons, and a line edit for the name. The constructor builds the widgets; init
 * must follow to attach the connector, the model and the add actions. Selection and removal are
 * only reported, through objectSelected and removeRequested, while the name travels through the
 * connector. Buttons follow the connector's object, whereas currentObject reads the selector, so
 * the two agree only once the connector has been given the selected object.
 */
#include "app/system/kit/objecteditorheader.h"

#include "app/system/kit/widgetmodelconnector.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/commonfieldkeys.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int ButtonWidth = 32; // design pixels
// The scenario models answer the object pointer under this role.
constexpr int ObjectRole = Qt::UserRole + 1;

// The layout made here is what iconButton later fetches from its parent, so buttons need a parent
// built by this function.
QWidget *page(const char *name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

QPushButton *iconButton(const char *name, const char *icon, const QString &toolTip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QLatin1String(icon), Zan::IconColourScheme::Button));
    button->setToolTip(toolTip);
    // Design pixels: at 192 DPI the add button's menu arrow would otherwise cover its plus.
    button->setFixedWidth(ZanGui::Scaler().px(ButtonWidth));
    // Appends to the row, so the order of the calls is the order of the buttons from left to
    // right.
    parent->layout()->addWidget(button);
    return button;
}

} // namespace

// The widgets belong to their Qt parents; deleting the Form frees just the pointers.
struct ObjectEditorHeader::Form
{
    QStackedWidget *nameStack;
    QWidget *mainPage;
    QWidget *editPage;
    QComboBox *objectSelector;
    QPushButton *editButton;
    QPushButton *addButton;
    QPushButton *removeButton;
    QLineEdit *nameEdit;
};

ObjectEditorHeader::ObjectEditorHeader(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Form>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ObjectEditorHeader"));
    setWindowTitle(tr("Form"));
    setProperty("vid4_style", QStringLiteral("transparent"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 5);
    ui->nameStack = new QStackedWidget(this);
    ui->nameStack->setObjectName(QStringLiteral("nameStack"));
    ui->nameStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    verticalLayout->addWidget(ui->nameStack);

    ui->mainPage = page("mainPage", ui->nameStack);
    ui->objectSelector = new QComboBox(ui->mainPage);
    ui->objectSelector->setObjectName(QStringLiteral("objectSelector"));
    QSizePolicy selectorPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The only stretch in the row: the selector takes the width that the fixed buttons leave.
    selectorPolicy.setHorizontalStretch(1);
    ui->objectSelector->setSizePolicy(selectorPolicy);
    ui->objectSelector->setProperty("important", true);
    ui->mainPage->layout()->addWidget(ui->objectSelector);
    ui->editButton = iconButton("editButton", "pencil32", tr("Rename"), ui->mainPage);
    ui->addButton = iconButton("addButton", "plus32", tr("Add ..."), ui->mainPage);
    ui->removeButton = iconButton("removeButton", "minus32", tr("Remove"), ui->mainPage);

    ui->editPage = page("editPage", ui->nameStack);
    ui->nameEdit = new QLineEdit(ui->editPage);
    ui->nameEdit->setObjectName(QStringLiteral("nameEdit"));
    ui->nameEdit->setProperty("important", true);
    ui->editPage->layout()->addWidget(ui->nameEdit);

    ui->nameStack->addWidget(ui->mainPage);
    ui->nameStack->addWidget(ui->editPage);
    ui->nameStack->setCurrentWidget(ui->mainPage);

    // The focus lets the user type at once. Losing it again raises editingFinished, which brings
    // the selector back.
    connect(ui->editButton, &QPushButton::clicked, this, [this] {
        ui->nameStack->setCurrentWidget(ui->editPage);
        ui->nameEdit->setFocus();
    });
    connect(ui->removeButton, &QPushButton::clicked, this, &ObjectEditorHeader::removeRequested);
    // Before the connector's connection (made in init): the selector is back when the name is written.
    connect(ui->nameEdit, &QLineEdit::editingFinished, this, [this] { ui->nameStack->setCurrentWidget(ui->mainPage); });
    connect(ui->objectSelector, qOverload<int>(&QComboBox::currentIndexChanged), this, &ObjectEditorHeader::objectSelected);
    ui->nameEdit->installEventFilter(this);
}

// Defined where Form is complete, as its unique_ptr needs the full type to delete it.
ObjectEditorHeader::~ObjectEditorHeader() = default;

void ObjectEditorHeader::init(WidgetModelConnector *connector, QAbstractItemModel *model, int column,
                              const QList<QAction *> &addActions)
{
    m_connector = connector;
    connector->add(Qel::CommonField::Name, ui->nameEdit);
    // Setting a model that has rows selects one at once, so objectSelected can already go out
    // during init; receivers connected before must be ready for it.
    ui->objectSelector->setModel(model);
    ui->objectSelector->setModelColumn(column);
    auto *menu = new QMenu(this);
    menu->addActions(addActions);
    // With a menu set, pressing the button opens it, which is why the add button has no clicked
    // connection. The actions stay owned by whoever made them.
    ui->addButton->setMenu(menu);
    updateEnabledStates();
}

// Within this class only init calls this; after the connector gets another object, or the object's
// lock or removability changes, it has to be called again. Without an object both buttons are off.
void ObjectEditorHeader::updateEnabledStates()
{
    const Qel::AbstractPersistentObject *object = m_connector ? m_connector->object() : nullptr;
    ui->editButton->setEnabled(object && !object->isLocked());
    ui->removeButton->setEnabled(object && object->isRemovable());
}

Qel::AbstractPersistentObject *ObjectEditorHeader::currentObject() const
{
    return Qel::persistentObjectFromVariant(ui->objectSelector->currentData(ObjectRole));
}

// A row other than the current one is reported through objectSelected, just like a choice by the
// user; -1 clears the selection.
void ObjectEditorHeader::setCurrentRow(int row)
{
    ui->objectSelector->setCurrentIndex(row);
}

// The line edit does not own the validator, which must outlive its use here. While the text is not
// acceptable editingFinished stays away, so the edit page remains until the text is corrected or
// Escape is pressed.
void ObjectEditorHeader::setNameValidator(const QValidator *validator)
{
    ui->nameEdit->setValidator(validator);
}

// Handles Escape in the name field as cancel; it needs the connector from init.
bool ObjectEditorHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->nameEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The typed text is dropped: the field shows the stored name again.
        m_connector->updateUiWidget(ui->nameEdit);
        // Comes after the text is restored: hiding the edit page takes the focus from the field,
        // and the editingFinished this can raise must find the stored name, not the dropped text.
        ui->nameStack->setCurrentWidget(ui->mainPage);
        // Consumes the key, so that a surrounding dialog does not take the same Escape as its own
        // and close.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
