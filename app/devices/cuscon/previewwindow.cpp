/*
 * Hosts a TabWidget initialised with the given controller; that widget does the showing and
 * editing, while the dialog adds the width limits and the closing.
 */
#include "app/devices/cuscon/previewwindow.h"

#include "app/devices/cuscon/tabwidget.h"
#include "qel/cuscon/virtualcuscon.h"
#include "zangui/scaling/scaler.h"

#include <QVBoxLayout>

namespace CusConUI {

PreviewWindow::PreviewWindow(Qel::Cus::VirtualCusCon *cusCon, const Zan::DeviceConfigRepo *repo, QWidget *parent)
    : QDialog(parent), m_tabWidget(new TabWidget(this))
{
    setWindowTitle(tr("Controller Preview / Initial Value Editor"));
    auto *layout = new QVBoxLayout(this);
    // Makes the dialog follow the limits of 300 to 500 scaled pixels given to the tab widget
    // below.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->addWidget(m_tabWidget);
    m_tabWidget->init(cusCon, repo);
    const ZanGui::Scaler scaler(this);
    m_tabWidget->setMinimumWidth(scaler.px(300));
    m_tabWidget->setMaximumWidth(scaler.px(500));
    connect(cusCon, &Qel::Cus::VirtualCusCon::definitionChanged, this, &PreviewWindow::close);
}

} // namespace CusConUI
