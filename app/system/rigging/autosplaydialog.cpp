/*
 * Shows the areas in sight of a loudspeaker system in a list and returns the ones left selected.
 * The model is given the system before the list is attached, so the initial selection covers its
 * rows. Each later change of the selection or reset of the model re-evaluates the OK button, which
 * needs at least one chosen row.
 */
#include "app/system/rigging/autosplaydialog.h"

#include "app/system/kit/dialogsizing.h"

#include "app/system/kit/audienceinsightofspeakermodel.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/store/scenariodbmanager.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The listener model's column of names and icons.
constexpr int NameColumn = 2;

} // namespace

AutoSplayDialog::AutoSplayDialog(Qel::ScenarioDbManager *manager, Qel::LoudspeakerSystemObject *system, QWidget *parent)
    : QDialog(parent)
    , m_model(new AudienceInSightOfSpeakerModel(manager->part<Qel::ListenerObjectsModel>(), this))
    , m_list(new QListView(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("AutoSplayDialog"));
    resize(Kos::Kep::openingDialogSize(this, QSize(321, 305)));
    setWindowTitle(tr("Auto Splay"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_list->setObjectName(QStringLiteral("audienceAreaList"));
    // In this mode a plain click toggles one row and leaves the others as they are.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_model->setSpeakerObject(system);
    m_list->setModel(m_model);
    // Has to follow setModel(): QListView ignores a column that its current model does not have.
    m_list->setModelColumn(NameColumn);
    m_list->selectAll();
    // setModel() creates a new selection model, so this connection cannot be made earlier.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AutoSplayDialog::updateButtonState);
    // On a model reset the selection is cleared without selectionChanged being emitted, so the
    // button needs this second trigger.
    connect(m_model, &QAbstractItemModel::modelReset, this, &AutoSplayDialog::updateButtonState);
    // The selection was made before the connections existed, so the first state is set by hand.
    // With no area in sight the OK button starts disabled.
    updateButtonState();
}

AutoSplayDialog::~AutoSplayDialog() = default;

QModelIndexList AutoSplayDialog::selectedListIndexes() const
{
    // The list shows one column: a click selects that column's index only, while selectAll() takes
    // every column. A row counts as chosen when its shown index is.
    QModelIndexList shown;
    for (const QModelIndex &index : m_list->selectionModel()->selectedIndexes())
        if (index.column() == m_list->modelColumn())
            shown.append(index);
    return shown;
}

QVector<Qel::ListenerAreaObject *> AutoSplayDialog::selectedAreas() const
{
    QVector<Qel::ListenerAreaObject *> areas;
    for (const QModelIndex &index : selectedListIndexes()) {
        // The result holds plain pointers to objects the dialog does not own, so it should be used
        // before the listener objects change.
        auto *object = index.data(Qel::ListenerObjectsModel::ListenerObjectRole).value<Qel::ListenerObject *>();
        areas.append(qobject_cast<Qel::ListenerAreaObject *>(object));
    }
    return areas;
}

void AutoSplayDialog::updateButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!selectedListIndexes().isEmpty());
}
