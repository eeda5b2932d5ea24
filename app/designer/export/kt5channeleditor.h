#pragma once

#include <QWidget>

class QComboBox;
namespace ZanGui {
class UiPresetConnector;
}

namespace Zan {
class DPreset;
}

// The KT5 controller's channel map /device/output-map: which preset output ("Out n") feeds each of the
// four controller channels, "Default" for none. Follows the preset's number of outputs.
class Kt5ChannelEditor : public QWidget
{
    Q_OBJECT

public:
    explicit Kt5ChannelEditor(Zan::DPreset *preset, QWidget *parent = nullptr);

    void updateUi();

private:
    Zan::DPreset *m_preset;
    ZanGui::UiPresetConnector *m_connector;
    QComboBox *m_boxes[4];
};
