/*
 * Builds a row of exclusive buttons from a table and reports a click as a mode. The mode's number
 * is also the button's id in the group, which lets both modeChanged and currentMode get the mode
 * by a plain cast.
 */
#include "zangui/eq/toggleeqsrcplotcontrol.h"

#include "zangui/scaling/scaler.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace ZanGui {

namespace {

struct ButtonSpec
{
    const char *objectName;
    const char *text;
    const char *blockPos;
    Jc::EqMode mode;
};

// The macros only mark the texts for translation; tr() looks them up when the constructor runs, in
// the language installed by then.
const ButtonSpec Buttons[] = {
    {"buttonLocal", QT_TRANSLATE_NOOP("ZanGui::ToggleEqSrcPlotControl", "Local"),
     QT_TRANSLATE_NOOP("ZanGui::ToggleEqSrcPlotControl", "left"), Jc::Local},
    {"buttonCusCon", QT_TRANSLATE_NOOP("ZanGui::ToggleEqSrcPlotControl", "External"),
     QT_TRANSLATE_NOOP("ZanGui::ToggleEqSrcPlotControl", "centre"), Jc::External},
    {"buttonTotal", QT_TRANSLATE_NOOP("ZanGui::ToggleEqSrcPlotControl", "Total"),
     QT_TRANSLATE_NOOP("ZanGui::ToggleEqSrcPlotControl", "right"), Jc::Total},
};

} // namespace

ToggleEqSrcPlotControl::ToggleEqSrcPlotControl(QWidget *parent)
    : PlotControl(TopRight, parent), m_group(new QButtonGroup(this))
{
    // Queued connections and signal spies carry the mode.
    qRegisterMetaType<Jc::EqMode>();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ToggleEqSrcPlotControl"));
    setWindowTitle(QStringLiteral("Form"));
    resize(Scaler(this).size(QSize(306, 56)));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    m_group->setExclusive(true);
    for (const ButtonSpec &spec : Buttons) {
        auto *button = new QPushButton(tr(spec.text), this);
        button->setObjectName(QString::fromLatin1(spec.objectName));
        button->setCheckable(true);
        // Total is the starting mode. It is set before the group's signal is connected, so
        // construction emits no modeChanged.
        button->setChecked(spec.mode == Jc::Total);
        button->setProperty("blockPos", tr(spec.blockPos));
        layout->addWidget(button);
        m_group->addButton(button, spec.mode);
    }
    // idClicked follows clicks, not setChecked(), so checking a button from code stays silent. A
    // click on the button already checked emits its mode again.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { emit modeChanged(Jc::EqMode(id)); });
    place();
}

Jc::EqMode ToggleEqSrcPlotControl::currentMode() const
{
    // An exclusive group keeps one button checked, so the id is one of the three modes and not the
    // -1 of a group without a checked button.
    return Jc::EqMode(m_group->checkedId());
}

} // namespace ZanGui
