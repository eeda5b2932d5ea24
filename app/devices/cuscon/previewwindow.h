#pragma once

#include <QDialog>

namespace Zan {
class DeviceConfigRepo;
}

namespace Qel::Cus {
class VirtualCusCon;
}

namespace CusConUI {

class TabWidget;

// The controller being defined with its real controls, so that the user can try it and set the values
// the installation sends first. Any change of the definition closes it, so it never shows a stale one.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    PreviewWindow(Qel::Cus::VirtualCusCon *cusCon, const Zan::DeviceConfigRepo *repo, QWidget *parent = nullptr);

    TabWidget *tabWidget() const { return m_tabWidget; }

private:
    TabWidget *m_tabWidget;
};

} // namespace CusConUI
