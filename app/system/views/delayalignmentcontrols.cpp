/*
 * Offers a listener position and a loudspeaker system in two combo boxes, each fed by a filter
 * model over the scenario's objects. A change of index is passed on as listenerSelected() or
 * sourceSelected(), carrying the object that the current entry holds under ObjectRole. fitCanvas()
 * turns the row of boxes into a column when the canvas is too narrow.
 */
#include "app/system/views/delayalignmentcontrols.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/filtermodellistenerpositions.h"
#include "qel/scenario/filtermodelloudspeakersystems.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/scaling/scaler.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace {

// The name column of both object models, and their object role.
constexpr int NameColumn = 2;
constexpr int ObjectRole = Qt::UserRole + 2;

// An empty box has no current data, and the cast of an invalid variant gives null, which the
// callers' qobject_cast passes on.
QObject *currentObject(const QComboBox *box)
{
    return qvariant_cast<QObject *>(box->currentData(ObjectRole));
}

} // namespace

DelayAlignmentControls::DelayAlignmentControls(const Qel::ScenarioDbManager *manager, QWidget *parent)
    : PlotControl(parent)
    , m_listenerSelector(new QComboBox(this))
    , m_sourceSelector(new QComboBox(this))
{
    setObjectName(QStringLiteral("DelayAlignmentControls"));
    setWindowTitle(tr("Form"));
    resize(336, 47);
    setAutoFillBackground(true);
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    auto *layout = m_layout;
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    // Keeps the panel at its size hint, so it grows and shrinks with the boxes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_listenerSelector->setObjectName(QStringLiteral("listenerSelector"));
    m_sourceSelector->setObjectName(QStringLiteral("sourceSelector"));
    for (QComboBox *box : {m_listenerSelector, m_sourceSelector}) {
        box->setFixedHeight(ZanGui::Scaler(this).px(20));
        // Positions and systems come and go after the first show: each name whole.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        layout->addWidget(box);
    }
    // The models go in before the connections below, so the first entry selected here emits
    // neither signal; read it through currentListener() and currentSource().
    m_listenerSelector->setModel(new Qel::FilterModelListenerPositions(manager->part<Qel::ListenerObjectsModel>(), this));
    m_listenerSelector->setModelColumn(NameColumn);
    m_sourceSelector->setModel(new Qel::FilterModelLoudspeakerSystems(manager->part<Qel::DevicesModel>(), this));
    m_sourceSelector->setModelColumn(NameColumn);
    connect(m_listenerSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { emit listenerSelected(currentListener()); });
    connect(m_sourceSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { emit sourceSelected(currentSource()); });
}

DelayAlignmentControls::~DelayAlignmentControls() = default;

void DelayAlignmentControls::fitCanvas(int roomPx)
{
    const QMargins margins = m_layout->contentsMargins();
    // With margins of 9 px a side, spacing 6 and hints of 120 and 150, one row needs 294 px: room
    // for 294 keeps it, 293 stacks the boxes.
    const int oneRow = margins.left() + m_listenerSelector->sizeHint().width() + m_layout->spacing()
        + m_sourceSelector->sizeHint().width() + margins.right();
    m_layout->setDirection(oneRow <= roomPx ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

Qel::ListenerPosition *DelayAlignmentControls::currentListener() const
{
    return qobject_cast<Qel::ListenerPosition *>(currentObject(m_listenerSelector));
}

Qel::LoudspeakerSystemObject *DelayAlignmentControls::currentSource() const
{
    return qobject_cast<Qel::LoudspeakerSystemObject *>(currentObject(m_sourceSelector));
}
