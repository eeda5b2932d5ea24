/*
 * Shows an averaging group as an editable member table with a pie of the weights below it. Edits
 * go from the table and buttons to the member model, which changes the group; the group's
 * somethingChanged signal then brings the pie up to date. The add button follows the candidates
 * left in the member model, while the two replace-all buttons follow the rows of the listener
 * model. That listener model is picked up from the first group bound to the page.
 */
#include "app/system/editors/lisoaveragepage.h"

#include "app/system/editors/listeneraveragemembermodel.h"

#include "qel/listeners/listeneraverage.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/store/commonfieldkeys.h"
#include "zan/common/iconcolourscheme.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/plot/pieplot.h"
#include "zangui/style/globalstyleparams.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

LisoAveragePage::LisoAveragePage(QWidget *parent)
    : QWidget(parent),
      m_members(new ListenerAverageMemberModel(this)),
      m_membersTable(new QTableView(this)),
      m_addButton(new QPushButton(tr("Add Object"), this)),
      m_piePlot(new ZanGui::PiePlot(this)),
      m_allAreasButton(new QPushButton(tr("All audiences,\nweighted by area"), this)),
      m_allPosButton(new QPushButton(tr("All positions,\nequally weighted"), this))
{
    setWindowTitle(tr("Form"));
    m_membersTable->setObjectName(QStringLiteral("membersTable"));
    m_membersTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_membersTable->setSelectionMode(QAbstractItemView::NoSelection);
    // This property, its counterpart on the add button and the zero spacing of the inner layout
    // belong together: they make table and button read as one block.
    m_membersTable->setProperty("joinWithBelow", true);
    m_membersTable->setProperty("hasHeader", true);
    m_membersTable->verticalHeader()->hide();
    m_membersTable->setModel(m_members);
    m_membersTable->setItemDelegate(new ZanGui::FancyTableDelegate(m_membersTable));
    // The call for the whole header comes first, as it would otherwise overwrite the stretch of
    // the object column. Both need the model to be set already, because a single section can only
    // be addressed once it exists.
    m_membersTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_membersTable->horizontalHeader()->setSectionResizeMode(ListenerAverageMemberModel::ObjectColumn,
                                                             QHeaderView::Stretch);

    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setProperty("joinWithAbove", true);
    // Without a style instance the button simply goes without an icon.
    if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
        m_addButton->setIcon(style->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));
    m_piePlot->setObjectName(QStringLiteral("piePlot"));
    m_piePlot->setMinimumHeight(250);
    m_allAreasButton->setObjectName(QStringLiteral("allAreasButton"));
    m_allPosButton->setObjectName(QStringLiteral("allPosButton"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QVBoxLayout;
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_membersTable);
    inner->addWidget(m_addButton);
    inner->addWidget(m_piePlot);
    column->addLayout(inner);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_allAreasButton);
    buttons->addWidget(m_allPosButton);
    column->addLayout(buttons);

    connect(m_addButton, &QPushButton::clicked, this, &LisoAveragePage::addMember);
    connect(m_members, &ListenerAverageMemberModel::appendAllowedChanged, this,
            &LisoAveragePage::updateAddEnabledState);
    connect(m_allAreasButton, &QPushButton::clicked, m_members, &ListenerAverageMemberModel::setToAllAreas);
    connect(m_allPosButton, &QPushButton::clicked, m_members, &ListenerAverageMemberModel::setToAllPositions);
    // Nothing is bound yet, so there are no candidates and the add button starts out disabled.
    updateAddEnabledState();
}

LisoAveragePage::~LisoAveragePage() = default;

void LisoAveragePage::setObject(Qel::ListenerObject *obj)
{
    // The cast turns null and objects of another kind alike into null, which empties the table and
    // the pie below.
    auto *average = qobject_cast<Qel::ListenerAverage *>(obj);
    if (average == m_members->object())
        return;
    // Must happen before the member model takes the new group, since object() is the only record
    // of the previous one. Left connected, the old group would go on triggering redraws, and
    // binding it again would double them.
    if (Qel::ListenerAverage *previous = m_members->object())
        disconnect(previous, nullptr, this, nullptr);
    m_members->setObject(average);
    updatePiePlot();
    if (!average)
        return;
    connect(average, &Qel::ListenerAverage::somethingChanged, this, &LisoAveragePage::updatePiePlot);
    // Done once per page: later groups keep the wiring made for the first one's listener model.
    if (!m_listeners)
        init(average->listenerModel());
}

// Expects a model that is not null. Each call adds a further set of connections, which is why
// setObject calls it only while m_listeners is unset.
void LisoAveragePage::init(Qel::ListenerObjectsModel *model)
{
    m_listeners = model;
    connect(model, &QAbstractItemModel::modelReset, this, &LisoAveragePage::updateButtonEnabledStates);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LisoAveragePage::updateButtonEnabledStates);
    connect(model, &QAbstractItemModel::rowsInserted, this, &LisoAveragePage::updateButtonEnabledStates);
    updateButtonEnabledStates();
}

void LisoAveragePage::updateButtonEnabledStates()
{
    // A button is of use only if the listener model has at least one object of its kind; with no
    // model both are disabled.
    m_allAreasButton->setEnabled(m_listeners && !m_listeners->listenerAreas().isEmpty());
    m_allPosButton->setEnabled(m_listeners && !m_listeners->listenerPositions().isEmpty());
}

void LisoAveragePage::addMember()
{
    m_members->appendRow();
}

void LisoAveragePage::updateAddEnabledState()
{
    m_addButton->setEnabled(m_members->isAppendAllowed());
}

// Rebuilds the pie from scratch instead of tracking single changes. Slices and weights are filled
// in the same loop, so entry i of both lists belongs to member i.
void LisoAveragePage::updatePiePlot()
{
    Qel::ListenerAverage *average = m_members->object();
    if (!average) {
        m_piePlot->configurePie({});
        return;
    }
    QVector<ZanGui::PiePlot::Config> slices;
    QVector<double> weights;
    for (const auto &member : average->members()) {
        // A member without an object still gets a slice, with an invalid colour and no name;
        // skipping it would shift the later weights onto the wrong slices.
        slices.append({QBrush(member.first ? member.first->colour() : QColor()),
                       member.first ? member.first->get(Qel::CommonField::Name) : QString()});
        weights.append(member.second);
    }
    m_piePlot->configurePie(slices);
    m_piePlot->setValues(weights);
}
