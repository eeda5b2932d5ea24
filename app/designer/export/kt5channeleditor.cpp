/*
 * Binds four combo boxes to the preset's output map through a connector that translates between
 * box index and stored output number. The constructor makes the bindings but adds no entries;
 * updateUi() fills the boxes and then selects the stored values, and runs again when the preset or
 * the structure directly under the device changes.
 */
#include "app/designer/export/kt5channeleditor.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/scaling/scaler.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

Kt5ChannelEditor::Kt5ChannelEditor(Zan::DPreset *preset, QWidget *parent)
    : QWidget(parent), m_preset(preset), m_connector(new ZanGui::UiPresetConnector(preset, this))
{
    setWindowTitle(tr("Form"));
    resize(ZanGui::Scaler().size(QSize(221, 116)));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The addresses given to addBox() below are relative to this one.
    m_connector->setBaseAddr(Zan::TIAddr{Zan::DeviceTag});
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QComboBox;
        m_boxes[i]->setObjectName(QStringLiteral("ch%1Box").arg(i + 1));
        grid->addWidget(m_boxes[i], i, 0);
        grid->addWidget(new QLabel(tr("→ KT5 Channel %1").arg(i + 1)), i, 1);
        m_connector->addBox(m_boxes[i], Zan::TIAddr{Zan::OutputMapTag, i});
        // Index 0 is "Default" (no output), index k output k - 1.
        m_connector->setUiTransformationsForBox(
            m_boxes[i], [](QVariant index) { return QVariant(std::max(index.toInt(), 0) - 1); },
            [](QVariant value) { return QVariant(value.toInt() + 1); });
    }
    connect(preset, &Zan::DPreset::presetChanged, this, &Kt5ChannelEditor::updateUi);
    connect(
        preset, &Zan::DPreset::structureChanged, preset,
        [this](const Zan::TIAddr &parentAddr) {
            if (parentAddr == Zan::TIAddr{Zan::DeviceTag})
                updateUi();
        },
        Qt::DirectConnection);
}

void Kt5ChannelEditor::updateUi()
{
    const int outputs = Zan::TreeItemAddressHelper::nOutputs(m_preset);
    for (QComboBox *box : m_boxes) {
        // Clearing and refilling change the current index; unblocked, those signals could pass for
        // a user's choice. The blocker ends with each turn of the loop.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItem(tr("Default"));
        for (int o = 1; o <= outputs; ++o)
            box->addItem(tr("Out %1").arg(o));
    }
    // Must follow the refill, since an index can be selected only once its entry exists.
    m_connector->updateUiFromPreset();
}
