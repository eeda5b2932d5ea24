#pragma once

#include "qel/cuscon/abstractcuscon.h"
#include "zangui/widgets/glassoverlay.h"

#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;

namespace Qel::Cus {
class DeviceSyncer;
}

// Covers a controller's controls while it cannot be operated, says why and offers "Synchronize" or
// "Resolve Conflict". It stays hidden until the controller's first state change.
class CusConGlassOverlay : public ZanGui::GlassOverlay
{
    Q_OBJECT

public:
    // What a state changes; an empty member leaves that item as an earlier state left it.
    struct Change
    {
        std::optional<bool> buttonVisible;
        std::optional<bool> buttonEnabled;
        std::optional<QString> buttonText;
        std::optional<QString> labelText;
        std::optional<bool> overlayActive;
    };

    static Change changeFor(Qel::Cus::DefinitionState definition, Qel::Cus::ValueState value,
                            Qel::Cus::SyncLossReason reason);

    CusConGlassOverlay(Qel::Cus::DeviceSyncer *syncer, QWidget *parent);

    void applyChange(const Change &change);
    QLabel *label() const { return m_label; }
    QPushButton *button() const { return m_button; }

public slots:
    void onResyncClicked();
    void onCusConStateChanged();

private:
    QPointer<Qel::Cus::DeviceSyncer> m_syncer;
    QLabel *m_label;
    QPushButton *m_button;
};
