#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace Zan {
class DPreset;
}
namespace ZanGui {
class UiPresetConnector;
}

// The grid that maps the preset's outputs onto the module's hardware outputs: per hardware output the
// feeding output (or "Off") and its phase inversion. Rows the preset lacks are hidden.
class JovChannelEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowCount = 6;

    explicit JovChannelEditor(QWidget *parent = nullptr);
    ~JovChannelEditor() override;

    // May be called again for another preset; nothing stays bound to the earlier one.
    void init(Zan::DPreset *preset);

    QComboBox *channelBox(int row) const { return m_boxes.at(row); }
    QPushButton *phaseButton(int row) const { return m_phaseButtons.at(row); }
    QLabel *label(int row) const { return m_labels.at(row); }

private slots:
    void updateUi();

private:
    QVector<QComboBox *> m_boxes;
    QVector<QLabel *> m_labels;
    QVector<QPushButton *> m_phaseButtons;
    QPointer<Zan::DPreset> m_preset;
    QPointer<ZanGui::UiPresetConnector> m_connector;
};
