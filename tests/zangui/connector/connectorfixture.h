/*
 * Gives connector tests a visible window, a preset with two inputs and a connector built on that
 * preset, plus helpers that create widgets in the window and read gains back.
 */
#pragma once

#include "support/testrepository.h"

#include "zan/preset/dpreset.h"
#include "zangui/connector/uipresetconnector.h"
#include "zan/preset/treetags.h"

#include <QDoubleSpinBox>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

const Zan::TIAddr Gain = Zan::TIAddr::fromString("/device/input[0]/gain"); // double -80..20, 0.1 dB steps

// A window with a preset and its connector; widgets are children of the window.
struct ConnectorFixture
{
    ConnectorFixture()
        : preset(emptyPreset(6500))
        , connector(new ZanGui::UiPresetConnector(preset.get()))
    {
        preset->setNChildren(Zan::TIAddr::fromString("/device"), Zan::InputTag, 2);
        window.setLayout(new QVBoxLayout);
        window.show();
    }

    template <typename W>
    W *make()
    {
        auto *widget = new W(&window);
        window.layout()->addWidget(widget);
        return widget;
    }

    // The range is wider than the gain's -80 to 20 and two decimals are finer than its 0.1 dB
    // steps, so the box itself neither limits nor rounds a value such as 50 or -3.14.
    QDoubleSpinBox *gainBox()
    {
        auto *box = make<QDoubleSpinBox>();
        box->setRange(-200, 200);
        box->setDecimals(2);
        return box;
    }

    double presetGain(const Zan::TIAddr &addr = Gain) const { return preset->readValue(addr).toDouble(); }

    QWidget window;
    std::unique_ptr<Zan::DPreset> preset;
    ZanGui::UiPresetConnector *connector;
};

} // namespace
