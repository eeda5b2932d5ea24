/*
 * Builds a dialog with a device drop-down above a table of HTML cells. A change of the drop-down's
 * index hands the chosen device to the model, the model resets, and the reset makes the table
 * measure its columns and rows again. The constructor wires up this chain and then starts it once
 * by hand. Showing the dialog measures again and widens the window to fit, within the screen.
 */
#include "app/system/window/presetlimiterviewer.h"

#include "app/system/window/presetlimiterviewermodel.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/filtermodeldspspeakers.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/delegates/htmldelegate.h"
#include "zangui/scaling/scaler.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

PresetLimiterViewer::PresetLimiterViewer(Qel::ScenarioDbManager *manager, QWidget *parent)
    : QDialog(parent), m_deviceSelector(new QComboBox(this)), m_overviewTable(new QTableView(this)),
      m_model(new PresetLimiterViewerModel(this))
{
    Q_ASSERT(manager);
    setObjectName(QStringLiteral("PresetLimiterViewer"));
    setWindowTitle(tr("Preset/Limiter Viewer"));
    resize(ZanGui::Scaler(this).size(QSize(400, 300)));

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_deviceSelector->setObjectName(QStringLiteral("deviceSelector"));
    m_deviceSelector->setModel(new Qel::FilterModelDspSpeakers(manager->part<Qel::DevicesModel>(), this));
    m_deviceSelector->setModelColumn(2);
    layout->addWidget(m_deviceSelector);

    m_overviewTable->setObjectName(QStringLiteral("overviewTable"));
    m_overviewTable->setModel(m_model);
    m_overviewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_overviewTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_overviewTable->setProperty("hasHeader", true);
    m_overviewTable->horizontalHeader()->setStretchLastSection(true);
    m_overviewTable->verticalHeader()->hide();
    m_overviewTable->verticalHeader()->setCascadingSectionResizes(true);
    m_overviewTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_overviewTable->setItemDelegate(new ZanGui::HtmlDelegate(m_overviewTable));
    layout->addWidget(m_overviewTable);
    // The cells are lists: each column as wide as its longest line, so no value is cut.
    connect(m_model, &QAbstractItemModel::modelReset, this, &PresetLimiterViewer::fitCellsToContents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::clicked, this, &QDialog::close);
    layout->addWidget(buttons);

    setTabOrder(m_deviceSelector, m_overviewTable);
    connect(m_deviceSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PresetLimiterViewer::updateModelDevice);
    // The drop-down chose its first entry while its model was being set, before the connection
    // above existed, so that choice is handed on here.
    updateModelDevice();
}

void PresetLimiterViewer::showEvent(QShowEvent *event)
{
    // Measured again in the style's font, which the table has only once it is polished.
    fitCellsToContents();
    // The columns plus all that stands beside them, the scroll bar counted even while it is
    // hidden. Columns of 900, a frame of 1, a bar of 15 and side margins of 9 give 900 + 2 + 15 +
    // 18 = 935.
    const int wanted = m_overviewTable->horizontalHeader()->length() + 2 * m_overviewTable->frameWidth()
                       + m_overviewTable->verticalScrollBar()->sizeHint().width() + layout()->contentsMargins().left()
                       + layout()->contentsMargins().right();
    const QScreen *screen = this->screen();
    const int room = screen ? screen->availableGeometry().width() : wanted;
    // A dialog that is wide enough keeps its width. One that wants 935 where the screen has 800
    // free gets 800.
    if (width() < wanted)
        resize(qMin(wanted, room), height());
    QDialog::showEvent(event);
}

void PresetLimiterViewer::fitCellsToContents()
{
    // Columns go first, because the view measures row heights at the column widths it has by then.
    m_overviewTable->resizeColumnsToContents();
    m_overviewTable->resizeRowsToContents();
}

void PresetLimiterViewer::updateModelDevice()
{
    // With nothing selected the data is an invalid variant, which converts to a null pointer and
    // so empties the table.
    m_model->setDevice(m_deviceSelector->currentData(Qel::DevicesModel::DeviceObjectRole).value<Qel::DeviceObject *>());
}
