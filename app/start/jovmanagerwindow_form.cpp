// The start window's widgets (the designer and system boxes above, the device and controller tables
// below) and what its summaries and status line show.

#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"

#include "app/designer/document/presetmanager.h"
#include "app/start/startmenus.h"
#include "app/devices/overview/devicemanagertableview.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/devices/device.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

// Creates the central widget tree once and keeps pointers to the parts that change later. The
// update methods dereference these pointers, so buildForm has to run before them. They read the
// modules, the databases and the device model afresh at each call and store nothing themselves, so
// they can be repeated after any change. The status label and the device model are not created
// here and must exist before updateStatusLabel runs.
void JovManagerWindow::buildForm()
{
    const ZanGui::Scaler scaler(this);
    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setSpacing(6);
    grid->setContentsMargins(3, 3, 3, 3);

    auto *leftStack = new QStackedWidget(central);
    // Style sheets and findChild can match on object names, so renaming one here means changing
    // whatever selects on it.
    leftStack->setObjectName(QStringLiteral("leftStack"));
    auto *developerBox = new QWidget(leftStack);
    developerBox->setObjectName(QStringLiteral("developerBox"));
    auto *developerLayout = new QVBoxLayout(developerBox);
    developerLayout->setContentsMargins(0, 0, 0, 0);
    auto *userLevelGroup = new QGroupBox(tr("Designer Project"), developerBox);
    userLevelGroup->setObjectName(QStringLiteral("userLevelGroup"));
    auto *groupLayout = new QVBoxLayout(userLevelGroup);
    m_developerSummary = new QTextBrowser(userLevelGroup);
    m_developerSummary->setObjectName(QStringLiteral("developerSummary"));
    m_openDeveloperButton = new QPushButton(userLevelGroup);
    m_openDeveloperButton->setObjectName(QStringLiteral("openDeveloperButton"));
    // A dynamic property that style sheet selectors can match. Qt does not restyle a widget when
    // such a property changes later, so these are set while the form is built.
    m_openDeveloperButton->setProperty("vid4_style", QStringLiteral("text"));
    groupLayout->addWidget(m_developerSummary);
    groupLayout->addWidget(m_openDeveloperButton);
    developerLayout->addWidget(userLevelGroup);
    leftStack->addWidget(developerBox);

    auto *rightStack = new QStackedWidget(central);
    rightStack->setObjectName(QStringLiteral("rightStack"));
    auto *systemBox = new QWidget(rightStack);
    systemBox->setObjectName(QStringLiteral("jovSystemBox"));
    auto *systemLayout = new QVBoxLayout(systemBox);
    systemLayout->setContentsMargins(0, 0, 0, 0);
    auto *systemGroup = new QGroupBox(tr("Scenario"), systemBox);
    systemGroup->setObjectName(QStringLiteral("jovSystemBox_2"));
    auto *systemGroupLayout = new QVBoxLayout(systemGroup);
    m_systemDescLabel = new QLabel(systemGroup);
    m_systemDescLabel->setObjectName(QStringLiteral("jovSystemDescLabel"));
    m_systemDescLabel->setFrameShape(QFrame::StyledPanel);
    // Wrapping lets a long summary use several lines instead of widening the column.
    m_systemDescLabel->setWordWrap(true);
    m_systemDescLabel->setAlignment(Qt::AlignCenter);
    m_systemButton = new QPushButton(tr("Open KEP"), systemGroup);
    m_systemButton->setObjectName(QStringLiteral("jovSystemButton"));
    m_systemButton->setProperty("vid4_style", QStringLiteral("accent"));
    systemGroupLayout->addWidget(m_systemDescLabel);
    systemGroupLayout->addWidget(m_systemButton);
    systemLayout->addWidget(systemGroup);
    rightStack->addWidget(systemBox);
    // Both stacks get the same scaled height, so the two boxes line up and extra window height
    // goes to the tables below.
    leftStack->setFixedHeight(scaler.px(120));
    rightStack->setFixedHeight(scaler.px(120));

    m_tableTabs = new QTabWidget(central);
    m_tableTabs->setObjectName(QStringLiteral("tableTabs"));
    m_tableTabs->setProperty("tab_style", QStringLiteral("narrow"));
    m_deviceTable = new DeviceManagerTableView(m_tableTabs);
    m_deviceTable->setObjectName(QStringLiteral("deviceTableView"));
    m_deviceTable->setFocusPolicy(Qt::NoFocus);
    // The table takes drops itself but starts no drags, and a drop counts as a copy unless another
    // action is asked for.
    m_deviceTable->setAcceptDrops(true);
    m_deviceTable->setDragDropMode(QAbstractItemView::DropOnly);
    m_deviceTable->setDefaultDropAction(Qt::CopyAction);
    m_deviceTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_deviceTable->setProperty("hasHeader", true);
    m_deviceTable->verticalHeader()->hide();
    m_deviceTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                   | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_tableTabs->addTab(m_deviceTable, tr("Devices"));

    // A tab holds one widget, so this page joins the table and its button. Zero margins and
    // spacing let the two touch, and the joinWithBelow and joinWithAbove properties mark the
    // shared edge for styling.
    auto *cusConPage = new QWidget(m_tableTabs);
    auto *cusConLayout = new QVBoxLayout(cusConPage);
    cusConLayout->setContentsMargins(0, 0, 0, 0);
    cusConLayout->setSpacing(0);
    m_cusConTable = new ZanGui::FixedRelativeColumnSizeTableView(cusConPage);
    m_cusConTable->setObjectName(QStringLiteral("cusconTableView"));
    m_cusConTable->setFocusPolicy(Qt::NoFocus);
    m_cusConTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_cusConTable->setProperty("hasHeader", true);
    m_cusConTable->setProperty("joinWithBelow", true);
    m_cusConTable->verticalHeader()->hide();
    // The button has no click handler here: initMenus gives it the menu for creating controllers,
    // and so has to run after buildForm.
    m_cusConCreateButton = new QPushButton(tr("Create Custom Controller..."), cusConPage);
    m_cusConCreateButton->setObjectName(QStringLiteral("cusConCreateButton"));
    m_cusConCreateButton->setProperty("joinWithAbove", true);
    cusConLayout->addWidget(m_cusConTable);
    cusConLayout->addWidget(m_cusConCreateButton);
    m_tableTabs->addTab(cusConPage, tr("Custom Controllers"));
    m_tableTabs->setCurrentIndex(0);

    grid->addWidget(leftStack, 0, 0);
    grid->addWidget(rightStack, 0, 1);
    // The tabs span both columns in row 2; row 1 has no widget. Equal stretch factors below share
    // the width evenly between the two boxes.
    grid->addWidget(m_tableTabs, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // The window takes ownership of the central widget, and with it of the whole tree built above.
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("statusbar"));
    menuBar()->setObjectName(QStringLiteral("menubar"));
}

// Brings the two buttons and the menus in line with the modules present. A null module disables
// its button.
void JovManagerWindow::updateUIStructure()
{
    m_openDeveloperButton->setEnabled(m_modules.designer != nullptr);
    m_systemButton->setEnabled(m_modules.system != nullptr);
    m_menus->updateStructure();
}

void JovManagerWindow::updateProjectSummary()
{
    const Zan::DeviceTypeId type = m_run.presetManager()->currentDeviceTypeId();
    // A default-constructed type id stands for no opened project, so neither the project settings
    // nor the repository is asked.
    if (type == Zan::DeviceTypeId()) {
        m_developerSummary->setHtml(
            tr("No %1 Designer project is opened so far.").arg(QCoreApplication::applicationName()));
        return;
    }
    // Both names are escaped because the browser reads the text as HTML; a model called "A<B"
    // would otherwise lose part of its name. Each arg() works on its own string before the two are
    // joined, so a "%1" inside the model name is not replaced by the device name.
    m_developerSummary->setHtml(QStringLiteral("<h3>%1</h3>").arg(m_run.projectDb()->projectSettings()->modelName().toHtmlEscaped())
                                + tr("%n Preset(s), based on: %1", nullptr, m_run.presetManager()->nPresets())
                                      .arg(m_run.repository()->deviceNameByTypeId(type).toHtmlEscaped()));
}

// The database is dereferenced, so it must exist before the first call. The label detects the rich
// text by itself.
void JovManagerWindow::updateScenarioSummary()
{
    m_systemDescLabel->setText(Qel::compileHtmlSummary(*m_run.scenarioDb()));
}

// Counts in the overview model and not in the filtered one, so hidden offline devices still belong
// to the total.
void JovManagerWindow::updateStatusLabel()
{
    const int rows = m_deviceOverviewModel->rowCount();
    int online = 0;
    for (int row = 0; row < rows; ++row) {
        const Zan::Device *device = m_deviceOverviewModel->deviceForRow(row);
        // A row without a device counts in the total but not as online: five rows, one of them
        // empty and three online, give 5 and 3.
        online += device && device->isOnline() ? 1 : 0;
    }
    m_statusLabel->setText(tr("%n device(s) (%1 online)", nullptr, rows).arg(online));
}
