#include "app/system/views/sideviewplotcontrol.h"

#include "app/system/views/sideviewobjectsmodel.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

QPushButton *makeButton(QWidget *parent, const QString &tooltip, const char *icon, const QString &blockPos,
                        bool checked)
{
    auto *button = new QPushButton(parent);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setToolTip(tooltip);
    button->setProperty("blockPos", blockPos);
    button->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QString::fromLatin1(icon), Zan::IconColourScheme::Button));
    button->setFixedSize(ZanGui::Scaler(parent).size(ZanGui::GlobalStyleParams::SingleRowPlotCtlButtonSize));
    return button;
}

// The box's popup as wide as its rows are drawn. It took the box's width, which the box measures for its
// texts alone, while the popup draws each row as a menu item, padded: a long name was cut in its middle
// ('Clone of ...y Sub 18"') with room beside. The delegate sizes a row around the rectangle it is given,
// as a menu sizes an item around its text, so it is given the text's own size.
void fitPopupToRows(QComboBox *box)
{
    QAbstractItemView *list = box->view();
    const QFontMetrics metrics(box->font());
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = box->font();
    option.decorationSize = box->iconSize();
    int widest = 0;
    for (int row = 0; row < box->count(); ++row) {
        const QModelIndex index = box->model()->index(row, box->modelColumn());
        option.rect = QRect(QPoint(), QSize(metrics.horizontalAdvance(box->itemText(row)), metrics.height()));
        widest = std::max(widest, list->itemDelegate()->sizeHint(option, index).width());
    }
    list->setMinimumWidth(widest + 2 * list->frameWidth());
}

// Fits its popup to the rows as the popup opens: fitted at every change of the rows, a scenario of 20,000
// positions had each of their names shaped again at each change, and the popup opens seldom.
class RowFittedComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        fitPopupToRows(this);
        QComboBox::showPopup();
    }
};

} // namespace

SideViewPlotControl::SideViewPlotControl(Qel::ScenarioDbManager *manager, QWidget *parent)
    : PlotControl(parent)
    , m_objectsModel(new SideViewObjectsModel(manager->part<Qel::DevicesModel>(),
                                              manager->part<Qel::ListenerObjectsModel>(), this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SideViewPlotControl"));
    setWindowTitle(tr("Form"));
    resize(271, 36);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QMargins margins = layout->contentsMargins();
    margins.setTop(5);
    layout->setContentsMargins(margins);
    auto *joined = new QHBoxLayout;
    joined->setObjectName(QStringLiteral("horizontalLayout_2"));
    joined->setSpacing(0);

    m_linkButton = makeButton(this, tr("Link view to currently edited object"), "basic-link32", tr("left"), true);
    m_linkButton->setObjectName(QStringLiteral("linkButton"));
    m_planeSelector = new RowFittedComboBox(this);
    m_planeSelector->setObjectName(QStringLiteral("planeSelector"));
    m_planeSelector->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_planeSelector->resize(200, 20);
    m_planeSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_planeSelector->setProperty("blockPos", tr("right"));
    m_planeSelector->setFixedHeight(ZanGui::Scaler(this).px(20));
    m_planeSelector->setModel(m_objectsModel);
    m_moveButton = makeButton(this, tr("Move Object <small>Ctrl</small>"), "hand32", QString(), false);
    m_moveButton->setObjectName(QStringLiteral("moveButton"));
    joined->addWidget(m_linkButton);
    joined->addWidget(m_planeSelector);
    layout->addLayout(joined);
    layout->addWidget(m_moveButton);

    connect(m_planeSelector, qOverload<int>(&QComboBox::currentIndexChanged), this, &SideViewPlotControl::planeSelected);
    // Choosing a plane by hand ends the link.
    connect(m_planeSelector, qOverload<int>(&QComboBox::activated), this, [this] { m_linkButton->setChecked(false); });
    connect(m_linkButton, &QPushButton::toggled, this, &SideViewPlotControl::updateLinkedObject);
    connect(m_moveButton, &QPushButton::toggled, this, &SideViewPlotControl::emitModeChange);
}

SideViewPlotControl::~SideViewPlotControl() = default;

QVariant SideViewPlotControl::currentObject() const
{
    return m_objectsModel->data(m_objectsModel->index(m_planeSelector->currentIndex()), Qt::UserRole);
}

int SideViewPlotControl::sectionType() const
{
    return m_objectsModel->sectionTypeForRow(m_planeSelector->currentIndex());
}

Qel::LoudspeakerSystemObject *SideViewPlotControl::currentLoudspeakerSystem() const
{
    return qobject_cast<Qel::LoudspeakerSystemObject *>(qvariant_cast<QObject *>(currentObject()));
}

Qel::ListenerPosition *SideViewPlotControl::currentListenerPosition() const
{
    return qobject_cast<Qel::ListenerPosition *>(qvariant_cast<QObject *>(currentObject()));
}

bool SideViewPlotControl::isLinked() const
{
    return m_linkButton->isChecked();
}

Qel::Kep::UiMode SideViewPlotControl::mode() const
{
    return m_moveButton->isChecked() ? Qel::Kep::UiMode::Move : Qel::Kep::UiMode::Default;
}

void SideViewPlotControl::setMode(Qel::Kep::UiMode mode)
{
    blockModeSignal = true;
    m_moveButton->setChecked(mode == Qel::Kep::UiMode::Move);
    blockModeSignal = false;
    emit modeChanged(this->mode());
}

void SideViewPlotControl::emitModeChange()
{
    if (!blockModeSignal)
        emit modeChanged(mode());
}

void SideViewPlotControl::notifyCurrentObjectChangedInEditor(const Qel::AbstractPersistentObject *object)
{
    editedObject = object;
    updateLinkedObject();
}

void SideViewPlotControl::updateLinkedObject()
{
    if (!m_linkButton->isChecked())
        return;
    const int row = m_objectsModel->rowForObject(editedObject.data());
    if (row >= 0)
        m_planeSelector->setCurrentIndex(row);
}
