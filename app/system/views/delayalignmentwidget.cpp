/*
 * Shows one delay alignment model as a plot and a table, with controls that choose the position
 * and the reference source. The choices go to the model; the plot reads it directly, the table
 * through a filter that passes the reference's subsystem only. Since the rows that pass depend on
 * the reference, the filter runs again whenever the widget sets one. Rows lead back to their
 * source through SourceRole, for the highlight on hover and for the double click.
 */
#include "app/system/views/delayalignmentwidget.h"

#include "app/system/views/delayalignmentcontrols.h"
#include "app/system/views/delayalignmentmodel.h"
#include "app/system/views/delayalignmentplot.h"

#include "qel/listeners/listenerposition.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include <qwt_plot_canvas.h>

// Only the sources of the reference source's subsystem.
class DelayAlignmentWidget::FilterModel : public QSortFilterProxyModel
{
public:
    FilterModel(DelayAlignmentModel *model, QObject *parent) : QSortFilterProxyModel(parent), model(model)
    {
        setSourceModel(model);
    }
    // Whether a row passes depends on the model's reference and not on the row alone, so the proxy
    // has to be told. Public here because invalidateFilter is protected.
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        // The row counts in the source model, as lssForRow expects, not in the filtered table.
        return model->sharesSubsystemOfReference(model->lssForRow(row));
    }

private:
    DelayAlignmentModel *model;
};

DelayAlignmentWidget::DelayAlignmentWidget(Qel::ScenarioDbManager *manager, QWidget *parent,
                                           std::shared_ptr<SpeakerSignalSource> source)
    : QWidget(parent)
    , m_model(new DelayAlignmentModel(manager, this, std::move(source)))
    , m_plot(new DelayAlignmentPlot(this))
    , m_table(new ZanGui::RowWiseHoverTableView(this))
{
    setObjectName(QStringLiteral("DelayAlignmentWidget"));
    setWindowTitle(tr("Form"));
    resize(909, 450);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_plot->setObjectName(QStringLiteral("plot"));
    m_plot->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_plot->setFrameShape(QFrame::StyledPanel);
    m_plot->setFrameShadow(QFrame::Raised);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setProperty("hasHeader", true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_plot);
    layout->addWidget(m_table);

    auto *decorator = new ZanGui::RowWiseHoverDelegateDecorator(new QStyledItemDelegate(this), m_table);
    m_controls = new DelayAlignmentControls(manager, m_plot->canvas());
    m_filter = new FilterModel(m_model, this);
    m_table->setModel(m_filter);
    m_table->setItemDelegate(decorator);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    connect(m_controls, &DelayAlignmentControls::listenerSelected, m_model, &DelayAlignmentModel::setReferencePoint);
    connect(m_controls, &DelayAlignmentControls::sourceSelected, this, [this](Qel::LoudspeakerSystemObject *lss) {
        // The model first: the filter asks it about the new reference.
        m_model->setReferenceSource(lss);
        m_filter->refilter();
    });
    connect(m_table, &ZanGui::RowWiseHoverTableView::hoveredRowChanged, this, &DelayAlignmentWidget::onTableRowHovered);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &DelayAlignmentWidget::onTableDoubleClick);

    // The controls made their first choice before the connections above existed, so it is handed
    // over here.
    m_model->setReferencePoint(m_controls->currentListener());
    m_model->setReferenceSource(m_controls->currentSource());
    m_filter->refilter();
    // Last, so that the plot's first refresh finds the position and the reference set.
    m_plot->init(m_model);
}

DelayAlignmentWidget::~DelayAlignmentWidget() = default;

// Not inline in the header, where FilterModel is only declared and cannot be converted to its
// base.
QSortFilterProxyModel *DelayAlignmentWidget::tableModel() const
{
    return m_filter;
}

void DelayAlignmentWidget::onTableRowHovered(int row)
{
    // The row is one of the filtered table, hence the index from m_filter. Row -1 gives an invalid
    // index, an empty variant and so a null source, which clears the highlight.
    const QVariant source = m_filter->index(row, 0).data(DelayAlignmentModel::SourceRole);
    m_plot->setHighlightSrc(source.value<Qel::LoudspeakerSystemObject *>());
}

void DelayAlignmentWidget::onTableDoubleClick(const QModelIndex &index)
{
    // The index comes from the table's model; the proxy hands the role on to the source model.
    emit deviceDoubleClicked(index.data(DelayAlignmentModel::SourceRole).value<Qel::LoudspeakerSystemObject *>());
}
