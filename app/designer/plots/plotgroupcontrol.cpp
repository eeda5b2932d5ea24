#include "app/designer/plots/plotgroupcontrol.h"

#include "app/designer/plots/editinputselectormodel.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/selectedinputsource.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A row's height as it will be shown. The layout counts a widget not yet shown as empty: the rows a new
// project makes in a shown window are, until the next turn of the event loop, and the list came out at
// its spacing (two rows at 192 DPI).
int rowHeight(QLayoutItem *item)
{
    QWidget *widget = item->widget();
    if (!widget)
        return item->sizeHint().height();
    return qBound(widget->minimumHeight(), widget->sizeHint().height(), widget->maximumHeight());
}

} // namespace

PlotGroupControl::PlotGroupControl(Zan::DPreset *preset, SelectedInputSource *selection, QWidget *parent)
    : QGroupBox(parent)
    , m_selection(selection)
    , m_follow(new QPushButton(this))
    , m_input(new QComboBox(this))
    , m_range(new QComboBox(this))
    , m_container(new QWidget)
    , m_list(new QScrollArea(this))
{
    setTitle(tr("Curves"));
    m_follow->setCheckable(true);
    // As wide as the style needs for its icon at any scale (a fixed 24 px was a sliver at 192 DPI).
    m_follow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_follow->setIcon(QIcon(QStringLiteral("://resources/mono/circleleft32.png")));
    m_input->setModel(new EditInputSelectorModel(preset, this));
    m_range->addItems({tr("20 Hz .. 20 kHz"), tr("20 Hz .. SR/2")});
    m_range->setToolTip(tr("Display frequency range"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetMinAndMaxSize);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 6, 6, 0);
    row->addWidget(m_follow);
    row->addWidget(m_input);
    outer->addLayout(row);
    outer->addWidget(m_range);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setWidget(m_container);
    outer->addWidget(m_list);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);

    connect(m_range, qOverload<int>(&QComboBox::currentIndexChanged), this, &PlotGroupControl::currentFreqRangeChanged);
    connect(m_input, qOverload<int>(&QComboBox::currentIndexChanged), this, &PlotGroupControl::currentInputChanged);
    connect(m_follow, &QPushButton::toggled, this, &PlotGroupControl::checkUpdateInputSelector);
}

int PlotGroupControl::currentInput() const { return m_input->count() == 0 ? 0 : m_input->currentIndex(); }

int PlotGroupControl::currentFreqRange() const { return m_range->currentIndex(); }

void PlotGroupControl::setListRows(int rows)
{
    m_listRows = rows;
    applyListRows();
}

void PlotGroupControl::applyListRows()
{
    if (m_listRows <= 0) {
        m_list->setMinimumHeight(0);
        m_list->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // Rows as the list lays them out at its font and scale (a height in design pixels showed two and a
    // half): its headers and boxes in order, with the spacing between them, the first rows' worth.
    int height = 0;
    int rows = 0;
    if (m_curveLayout) {
        height = m_curveLayout->contentsMargins().top();
        const int spacing = qMax(m_curveLayout->spacing(), 0);
        for (int i = 0; i < m_curveLayout->count() && rows < m_listRows; ++i) {
            QLayoutItem *item = m_curveLayout->itemAt(i);
            if (QLayout *boxes = item->layout()) {
                height += boxes->contentsMargins().top();
                for (int k = 0; k < boxes->count() && rows < m_listRows; ++k, ++rows)
                    height += rowHeight(boxes->itemAt(k)) + (k > 0 ? qMax(boxes->spacing(), 0) : 0);
            } else if (item->widget()) {
                height += rowHeight(item);
                ++rows;
            } else {
                height += item->sizeHint().height();
            }
            height += spacing;
        }
    }
    if (rows < m_listRows) {
        QCheckBox probe(QStringLiteral("Xg"), m_container);
        probe.ensurePolished();
        height += (m_listRows - rows) * probe.sizeHint().height();
    }
    m_list->setFixedHeight(height);
}

void PlotGroupControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyListRows();
    QGroupBox::changeEvent(event);
}

void PlotGroupControl::setCurvesList(const QMultiMap<int, Qel::FullCurveId> &curves, const EqPlot *plot)
{
    m_boxes.clear();
    m_headers.clear();
    delete m_curveLayout;
    qDeleteAll(m_container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_curveLayout = new QVBoxLayout(m_container);
    m_curveLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    QSet<Qel::FullCurveId> listed;
    const QList<int> keys = curves.uniqueKeys();
    for (int key : keys) {
        QVBoxLayout *boxes = m_curveLayout;
        if (key >= 0) {
            auto *header = new QLabel(m_container);
            m_headers.append(header);
            m_curveLayout->addWidget(header);
            boxes = new QVBoxLayout;
            boxes->setContentsMargins(10, 0, 0, 0);
            boxes->setSpacing(3);
            m_curveLayout->addLayout(boxes);
        }
        for (const Qel::FullCurveId &id : curves.values(key)) {
            auto *box = new QCheckBox(Qel::legendName(id), m_container);
            const QPixmap legend = plot->pixmapForCurveId(id);
            box->setIcon(legend);
            box->setIconSize(legend.size());
            box->setProperty("curveId", QVariant::fromValue(id));
            box->setChecked(m_checked.contains(id));
            connect(box, &QCheckBox::stateChanged, this, &PlotGroupControl::onCheckboxStateChanged);
            boxes->addWidget(box);
            m_boxes.append(box);
            listed.insert(id);
        }
        m_curveLayout->addSpacing(10);
    }
    m_curveLayout->addStretch();
    m_checked.intersect(listed);
    applyListRows();
}

void PlotGroupControl::onCheckboxStateChanged(int state)
{
    const auto id = sender()->property("curveId").value<Qel::FullCurveId>();
    if (state == Qt::Unchecked)
        m_checked.remove(id);
    else if (state == Qt::Checked)
        m_checked.insert(id);
    emit stateChanged();
}

void PlotGroupControl::setCheckedCurves(const QSet<Qel::FullCurveId> &checked)
{
    for (QCheckBox *box : qAsConst(m_boxes)) {
        const QSignalBlocker blocker(box);
        box->setChecked(checked.contains(box->property("curveId").value<Qel::FullCurveId>()));
    }
    m_checked = checked;
    emit stateChanged();
}

QSet<Qel::FullCurveId> PlotGroupControl::offeredCheckedCurves() const
{
    QSet<Qel::FullCurveId> offered;
    for (const QCheckBox *box : m_boxes) {
        const auto id = box->property("curveId").value<Qel::FullCurveId>();
        if (m_checked.contains(id))
            offered.insert(id);
    }
    return offered;
}

void PlotGroupControl::setHeaders(const QList<QPair<QString, bool>> &headers)
{
    // The speaker in design pixels, so that it grows with its name (16 screen pixels were half the name's
    // height at 192 DPI).
    const int speakerPx = ZanGui::Scaler(this).px(16);
    for (int k = 0; k < m_headers.size(); ++k) {
        const QPair<QString, bool> entry = k < headers.size() ? headers.at(k) : qMakePair(QString(), false);
        const bool muted = entry.second;
        QLabel *label = m_headers.at(k);
        label->setText(QStringLiteral("<h3><img src=\"%2\" width=\"%3\" height=\"%3\"/>&nbsp;%1</h3>")
                           .arg(entry.first,
                                muted ? QStringLiteral("://resources/mono/speakermute32.png")
                                      : QStringLiteral("://resources/mono/speaker32.png"))
                           .arg(speakerPx));
        // A muted output's name in the style's blue for text (the dark accent read 2.77:1 on the panel); one
        // that plays keeps the style's text colour.
        ZanGui::setStyleProperty(label, "mutedOutput", muted);
        label->setToolTip(muted ? tr("%1 is muted").arg(entry.first)
                                : tr("Select curves to be shown for %1").arg(entry.first));
    }
    // The headers' texts set their heights.
    applyListRows();
}

void PlotGroupControl::checkUpdateInputSelector()
{
    if (!m_follow->isChecked() || !m_selection)
        return;
    const int input = m_selection->currentlySelectedInput();
    if (input >= 0)
        m_input->setCurrentIndex(input);
}
