/*
 * Builds the form once, then rebinds and reshapes it as the selection changes. A row chosen in the
 * header reaches onObjectSelected, which binds the connector's fields to that row's object, moves
 * the signal connections over to it and calls updateUiStructure. That method picks the stack page,
 * the visible panels and the enabled actions by the object's type; it also runs at the end of the
 * constructor and when the shown object is destroyed, so it copes with having no object. The
 * clone, colour and subsystem handlers act on m_current, a guarded pointer that they test first.
 * New rows and model resets are answered by moving the header's selection.
 */
#include "app/system/editors/listenerobjecteditor.h"

#include "app/system/editors/areageompage_p.h"
#include "app/system/editors/lisoareageompageannularsector.h"
#include "app/system/editors/lisoareageompagerect.h"
#include "app/system/editors/lisoareageompagesector.h"
#include "app/system/editors/lisoareageompagetrapez.h"
#include "app/system/editors/lisoaveragepage.h"
#include "app/system/kit/objecteditorheader.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerfields.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/scenariodbmanager.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The model column of the objects' names: the models' columns are the rows'.
constexpr int NameColumn = Qel::columnOf(Qel::ListenerFieldTable, Qel::FieldName{"name"});
// Applied when the page is built and again each time it is shown, because updateUiStructure sets
// the minimum to 0 while another page is up.
constexpr int RectPageMinimumHeight = 150;

QFrame *line(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

QWidget *transparentPanel(const char *objectName, int minWidth, int minHeight, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(objectName));
    panel->setProperty("vid4_style", QStringLiteral("transparent"));
    panel->setMinimumSize(minWidth, minHeight);
    return panel;
}

} // namespace

// The manager is dereferenced in the initialiser list, so it must not be null. The connector is
// made there too, because buildForm hands it to the boxes.
ListenerObjectEditor::ListenerObjectEditor(Qel::ScenarioDbManager *manager, const QList<QAction *> &addActions,
                                           QWidget *parent)
    : QWidget(parent),
      m_manager(manager),
      m_listeners(manager->part<Qel::ListenerObjectsModel>()),
      m_cloneAction(new QAction(tr("Clone Current Listener Area"), this)),
      m_connector(new WidgetModelConnector(this)),
      m_addActions(addActions),
      m_colourChooser([](const QColor &initial, QWidget *p, const QString &title) {
          // The dialog returns an invalid colour when it is cancelled, which letUserPickColour
          // takes as "leave the colour alone".
          return QColorDialog::getColor(initial, p, title);
      })
{
    Q_ASSERT(m_listeners);
    // Has to come before the connections below: the header, the buttons and the pages are null
    // until it has run.
    buildForm();
    connect(m_cloneAction, &QAction::triggered, this, &ListenerObjectEditor::cloneCurrentArea);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    // Appended before the header's init, which is handed this list. m_addActions is the editor's
    // own copy, so the caller's list does not grow.
    m_addActions << separator << m_cloneAction;

    connect(m_header, &ObjectEditorHeader::objectSelected, this, &ListenerObjectEditor::onObjectSelected);
    // m_current is not cleared here. It stays set until the object is destroyed or another row is
    // chosen, which is why updateUiStructure also asks isRemoved().
    connect(m_header, &ObjectEditorHeader::removeRequested, this, [this] {
        if (m_current)
            m_current->remove();
    });
    connect(m_createAutoEqButton, &QPushButton::clicked, this, &ListenerObjectEditor::createAutoEq);
    connect(m_colourButton, &QPushButton::clicked, this, &ListenerObjectEditor::letUserPickColour);
    m_header->init(m_connector, m_listeners, NameColumn, m_addActions);
    // As the device editor: a name of blanks only is never written, the field stays open until it holds one.
    m_header->setNameValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".*\\S.*")), this));
    m_averagePage->init(m_listeners);

    // A new object is shown at once. When several rows arrive together, say rows 4 to 6, the first
    // of them, row 4, is selected.
    connect(m_listeners, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first) { m_header->setCurrentRow(first); });
    // After a reset the last row is selected: with 5 rows that is row 4, and an empty model gives
    // -1.
    connect(m_listeners, &QAbstractItemModel::modelReset, this,
            [this] { m_header->setCurrentRow(m_listeners->rowCount() - 1); });
    // Nothing need be selected yet; this call gives the form its state without an object, with the
    // panels hidden and the buttons disabled.
    updateUiStructure();
}

ListenerObjectEditor::~ListenerObjectEditor() = default;

// Makes the widgets and ties them to field keys, not to an object: the object comes later through
// the connector's setObject. Each widget is created with a parent, so Qt frees it with the editor.
void ListenerObjectEditor::buildForm()
{
    using AreaGeom::addBox;
    const Qel::FieldTable fields = Qel::ListenerObject::fields();
    setWindowTitle(tr("Form"));
    auto *column = new QVBoxLayout(this);

    m_header = new ObjectEditorHeader(this);
    m_header->setObjectName(QStringLiteral("headerWidget"));
    column->addWidget(m_header);

    m_basicControls = transparentPanel("basicControlsWidget", 100, 100, this);
    QGridLayout *grid = AreaGeom::makeGrid(m_basicControls);
    grid->addWidget(AreaGeom::makeHeading(tr("<html><head/><body><p><span style=\" font-size:large; font-weight:600;\">"
                                             "Position (front centre)</span></p></body></html>"),
                                          m_basicControls),
                    0, 0, 1, 2);
    addBox(grid, 1, 0, {"xBox", Qel::ListenerField::PosX, tr("x = "), QString(), QString(), true}, fields,
           m_connector, m_basicControls);
    addBox(grid, 1, 1, {"yBox", Qel::ListenerField::PosY, tr("y = "), QString(), QString(), true}, fields,
           m_connector, m_basicControls);
    addBox(grid, 1, 2, {"zBox", Qel::ListenerField::PosZ, tr("z = "), QString(), tr("height"), true},
           fields, m_connector, m_basicControls);
    grid->addWidget(AreaGeom::makeHeading(tr("<h3>Orientation</h3>"), m_basicControls), 2, 0, 1, 3);
    addBox(grid, 3, 0, {"phiBox", Qel::ListenerField::DirPhi, tr("φ = "), QString(), QString(), true, true},
           fields, m_connector, m_basicControls);
    column->addWidget(m_basicControls);

    m_extraStack = new QStackedWidget(this);
    m_extraStack->setObjectName(QStringLiteral("extraStack"));
    m_rectPage = new LisoAreaGeomPageRect(m_extraStack);
    m_rectPage->setObjectName(QStringLiteral("rectPage"));
    m_rectPage->setMinimumHeight(RectPageMinimumHeight);
    m_sectorPage = new LisoAreaGeomPageSector(m_extraStack);
    m_sectorPage->setObjectName(QStringLiteral("sectorPage"));
    m_annulPage = new LisoAreaGeomPageAnnularSector(m_extraStack);
    m_annulPage->setObjectName(QStringLiteral("annulPage"));
    m_trapezPage = new LisoAreaGeomPageTrapez(m_extraStack);
    m_trapezPage->setObjectName(QStringLiteral("trapezPage"));
    m_averagePage = new LisoAveragePage(m_extraStack);
    m_averagePage->setObjectName(QStringLiteral("averagePage"));
    // The casts give the braced list a single element type. With five different page classes the
    // compiler could not deduce one and the loop would not build.
    for (QWidget *page : {static_cast<QWidget *>(m_rectPage), static_cast<QWidget *>(m_sectorPage),
                          static_cast<QWidget *>(m_annulPage), static_cast<QWidget *>(m_trapezPage),
                          static_cast<QWidget *>(m_averagePage)})
        m_extraStack->addWidget(page);
    m_extraStack->setCurrentWidget(m_averagePage);
    column->addWidget(m_extraStack);
    column->addWidget(line(this));

    m_soundField = transparentPanel("soundFieldWidget", 100, 50, this);
    QGridLayout *fieldGrid = AreaGeom::makeGrid(m_soundField);
    fieldGrid->addWidget(
        AreaGeom::makeHeading(tr("<html><head/><body><h3 style=\" margin-top:14px; margin-bottom:12px; margin-left:0px; "
                                 "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" "
                                 "font-size:large; font-weight:600;\">Sound Field</span></h3></body></html>"),
                              m_soundField),
        0, 0, 1, 2);
    m_splBox = new QDoubleSpinBox(m_soundField);
    m_splBox->setObjectName(QStringLiteral("splBox"));
    m_splBox->setRange(-100, 200);
    m_splBox->setDecimals(1);
    m_splBox->setSuffix(QStringLiteral(" dB"));
    m_splBox->setReadOnly(true);
    m_splBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Qt shows this text in place of number and suffix when the value equals the minimum. So
    // -100.0 reads "-", while -99.9 reads "-99.9 dB"; a value of -120 is clamped to -100 and reads
    // "-" as well. Changing the lower bound of the range moves the value that stands for "none".
    m_splBox->setSpecialValueText(QStringLiteral("-"));
    auto *splLabel = new QLabel(tr("Total SPL"), m_soundField);
    splLabel->setBuddy(m_splBox);
    auto *splRow = new QHBoxLayout;
    splRow->setSpacing(3);
    splRow->addWidget(splLabel);
    splRow->addWidget(m_splBox);
    fieldGrid->addLayout(splRow, 1, 0);
    column->addWidget(m_soundField);

    auto *switches = new QHBoxLayout;
    m_isComputedBox = new QCheckBox(tr("Compute Sound Field"), this);
    m_isComputedBox->setObjectName(QStringLiteral("isComputedBox"));
    m_isComputedBox->setChecked(true);
    m_colourButton = new QPushButton(tr("Change Colour ..."), this);
    m_colourButton->setObjectName(QStringLiteral("colourButton"));
    switches->addWidget(m_isComputedBox, 1);
    switches->addWidget(m_colourButton, 1);
    column->addLayout(switches);
    column->addWidget(line(this));

    m_createAutoEqButton = new QPushButton(tr("Create Subsystem for this Object ..."), this);
    m_createAutoEqButton->setObjectName(QStringLiteral("createAutoEqButton"));
    column->addWidget(m_createAutoEqButton);
    // Takes up the spare height, so the controls stay together at the top when panels or the stack
    // are hidden.
    column->addStretch(1);

    // These two widgets are not made by addBox, which is given the connector itself, so they are
    // registered by hand.
    m_connector->add(Qel::ListenerField::IsComputed, m_isComputedBox);
    m_connector->add(Qel::CalcField::SplTotal, m_splBox);
}

Qel::ListenerObject *ListenerObjectEditor::currentObject() const
{
    return m_current.data();
}

// Only moves the header's row; m_current changes in onObjectSelected alone. A null object is
// ignored and the present selection stays.
void ListenerObjectEditor::selectObject(Qel::ListenerObject *obj)
{
    if (obj)
        m_header->setCurrentRow(m_listeners->rowById(obj->myId()));
}

void ListenerObjectEditor::onObjectSelected(int row)
{
    Qel::ListenerObject *object = m_listeners->listenerObject(row);
    // Done before the comparison below, so the connector is rebound even when the row yields the
    // object already shown.
    m_connector->setObject(object);
    if (object == m_current.data())
        return;
    // Drops all connections from the old object to this editor, the lambda's included, since it
    // has the editor as its context. Without this, a colour change in an object no longer shown
    // would still refresh the button, and each return to that object would add another set of
    // connections.
    if (m_current)
        disconnect(m_current.data(), nullptr, this, nullptr);
    m_current = object;
    if (object) {
        // Qt clears guarded pointers before it emits destroyed, so m_current is already null when
        // updateUiStructure runs and the dying object is not touched.
        connect(object, &QObject::destroyed, this, &ListenerObjectEditor::updateUiStructure);
        connect(object, &Qel::AbstractPersistentObject::somethingChanged, this, [this](const QString &key) {
            if (key == QLatin1String("colour"))
                updateColourButtonAppearance();
        });
    }
    updateUiStructure();
    // Sent after the form has been rearranged, and with null when the row holds no object.
    // Choosing the same object again sends nothing.
    emit showingObject(m_current.data());
}

// Works out the whole form afresh from m_current instead of adjusting the previous state, so it
// can be called repeatedly and in any order once buildForm has run.
void ListenerObjectEditor::updateUiStructure()
{
    using Type = Qel::Kep::ListenerObjectType;
    m_header->updateEnabledStates();
    Qel::ListenerObject *object = m_current.data();
    // A removed object may still be alive while its removal runs: it counts as gone.
    if (object && object->isRemoved())
        object = nullptr;
    // Needs both an object and the subsystem model; createAutoEq tests the same two again before
    // it acts.
    m_createAutoEqButton->setEnabled(object && m_manager->part<Qel::AutoEqsModel>());
    m_colourButton->setEnabled(object);
    m_isComputedBox->setEnabled(object);

    // One type's choices, filled by position in the cases below, so the order of these fields
    // matters. For a Position, {true, true, nullptr, true, false} means: basic controls shown and
    // usable, no page, sound field shown, no cloning.
    struct Layout
    {
        bool basicShown;
        bool basicEnabled;
        QWidget *page;
        bool soundField;
        bool clone;
    };
    // Everything off; this is what remains when there is no object or it has been removed.
    Layout layout{false, false, nullptr, false, false};
    if (object) {
        switch (object->type()) {
        case Type::Position:
            layout = {true, true, nullptr, true, false};
            break;
        case Type::Rectangle:
            layout = {true, true, m_rectPage, false, true};
            break;
        case Type::Trapezium:
        case Type::RightTrapezium:
            layout = {true, true, m_trapezPage, false, true};
            break;
        case Type::CircularSector:
            layout = {true, true, m_sectorPage, false, true};
            break;
        case Type::AnnularSector:
            layout = {true, true, m_annulPage, false, true};
            break;
        case Type::AveragingGroup:
            layout = {false, false, m_averagePage, false, true};
            break;
        // For a type without a case of its own the basic controls are shown but disabled, and
        // there is neither a page nor cloning.
        default:
            layout = {true, false, nullptr, false, false};
            break;
        }
    }
    // No hidden page stays bound to an object.
    m_rectPage->setObject(layout.page == m_rectPage ? object : nullptr);
    m_sectorPage->setObject(layout.page == m_sectorPage ? object : nullptr);
    m_trapezPage->setObject(layout.page == m_trapezPage ? object : nullptr);
    m_annulPage->setObject(layout.page == m_annulPage ? object : nullptr);
    m_averagePage->setObject(layout.page == m_averagePage ? object : nullptr);
    // Without a page the stack keeps its current one and is simply hidden further down.
    if (layout.page) {
        m_extraStack->setCurrentWidget(layout.page);
        // The stack takes the height of the page it shows, not of its tallest page: the others ask for
        // no room at all.
        for (int i = 0; i < m_extraStack->count(); ++i) {
            QWidget *page = m_extraStack->widget(i);
            const bool shown = page == layout.page;
            page->setSizePolicy(shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
            // An ignored size policy does not cancel an explicit minimum height, so that has to go
            // to 0 too, or the hidden page would still hold the stack at 150.
            if (page == m_rectPage)
                page->setMinimumHeight(shown ? RectPageMinimumHeight : 0);
        }
    }
    m_extraStack->setVisible(layout.page);
    m_basicControls->setVisible(layout.basicShown);
    m_basicControls->setEnabled(layout.basicEnabled);
    m_soundField->setVisible(layout.soundField);
    m_cloneAction->setEnabled(layout.clone);
    // While a removal runs, m_current still points to the object although the local pointer is
    // null. Leaving here keeps the icon and the fields from being refreshed from it.
    if (!object)
        return;
    updateColourButtonAppearance();
    m_connector->updateUi();
}

// Does not select the clone itself: the rowsInserted handler shows whatever row the model adds.
void ListenerObjectEditor::cloneCurrentArea()
{
    if (m_current)
        m_listeners->cloneObject(m_current.data());
}

// Fetches the model on each call and does nothing if the manager has none or no object is shown.
void ListenerObjectEditor::createAutoEq()
{
    auto *autoEqs = m_manager->part<Qel::AutoEqsModel>();
    if (m_current && autoEqs)
        autoEqs->addEqForListenerObject(m_current.data());
}

// The button's icon is not refreshed here; that is left to the somethingChanged handler, which
// answers the key "colour".
void ListenerObjectEditor::letUserPickColour()
{
    if (!m_current)
        return;
    const QString title = tr("Change Colour of \"%1\"").arg(m_current->get(Qel::CommonField::Name));
    const QColor colour = m_colourChooser(m_current->colour(), this, title);
    if (colour.isValid())
        m_current->setColour(colour);
}

void ListenerObjectEditor::updateColourButtonAppearance()
{
    if (m_current)
        m_colourButton->setIcon(m_current->icon());
}
