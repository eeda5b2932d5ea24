#pragma once

#include "app/common/abstractcontrollerwindow.h"
#include "qel/cuscon/abstractcuscon.h"

#include <QColor>
#include <QPointer>

class CusConConnectionInfoColumn;
class CusConGlassOverlay;
class DetailsButton;
class QLabel;
class QListView;
class QPushButton;

namespace Zan {
class DeviceConfigRepo;
}

namespace Qel {
class DeviceManager;
}

namespace Qel::Cus {
class DeviceSelectionModel;
class DeviceSyncer;
class Manager;
} // namespace Qel::Cus

namespace ZanGui {
class LedIndicator;
}

namespace CusConUI {
class TabWidget;
}

// Runs one installed custom controller: its sync LED, devices and colour, the controls, an optional
// column of the connections of the control the user works on, and an overlay over the controls while the
// controller cannot be operated.
class CusConMainWindow : public AbstractControllerWindow
{
    Q_OBJECT

public:
    // How the sync LED shows a state: a plain colour, the partial brush (the colour on the left half, the
    // out-of-sync colour on the right), or a blink between the out-of-sync and the in-sync colour.
    struct LedLook
    {
        enum Kind { Plain, Partial, Blinking };
        Kind kind = Plain;
        QColor colour;
        QString toolTip;
    };
    static LedLook ledLookFor(bool hasSyncer, Qel::Cus::DefinitionState definition, Qel::Cus::ValueState value);
    // The developer setting that shows the button making the devices' values disagree.
    static const char SabotageSetting[];

    CusConMainWindow(Qel::Cus::DeviceSyncer *syncer, const Qel::DeviceManager *deviceManager,
                     const Zan::DeviceConfigRepo *repo, const Qel::Cus::Manager *cusConManager,
                     QWidget *parent = nullptr);
    ~CusConMainWindow() override;

    CusConUI::TabWidget *tabWidget() const { return m_tabWidget; }
    CusConGlassOverlay *overlay() const { return m_overlay; }
    ZanGui::LedIndicator *syncStateLed() const { return m_led; }
    QListView *devicesDisplay() const { return m_devicesDisplay; }
    CusConConnectionInfoColumn *connInfoColumn() const { return m_connInfoColumn; }
    DetailsButton *detailsButton() const { return m_detailsButton; }
    QPushButton *eButton() const { return m_eButton; }
    QLabel *colourLabel() const { return m_colourLabel; }

public slots:
    void onCusConStateChange();
    void updateSyncStateLed();
    void toggleConnInfoColumn(bool show);
    void updateConnInfoCtl();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<Qel::Cus::DeviceSyncer> m_syncer;
    QPointer<Qel::Cus::DeviceSyncer> m_interest;
    const Qel::DeviceManager *m_deviceManager;
    CusConGlassOverlay *m_overlay;
    ZanGui::LedIndicator *m_led;
    QListView *m_devicesDisplay;
    QLabel *m_colourLabel;
    QPushButton *m_eButton;
    CusConUI::TabWidget *m_tabWidget;
    CusConConnectionInfoColumn *m_connInfoColumn;
    DetailsButton *m_detailsButton;
    Qel::Cus::DeviceSelectionModel *m_selection;
    QMetaObject::Connection m_focusConnection;
};
