/*
 * Keeps one diagram for each input in step with the preset and its computed curves. A routing
 * change rebuilds the diagrams, a completed curve redraws the EQ or crossover picture, and a
 * changed limiter type is read straight from the preset. Curves that are not ready are requested,
 * and their pictures follow on a later update. While hidden, the window does not answer
 * invalidated curves; showEvent() catches up by refreshing all the pictures. The active component
 * and the disabled types are stored here, because the diagrams are replaced at every rebuild.
 */
#include "app/designer/signalflow/signalflowwindow.h"

#include "app/common/windowplacement.h"
#include "app/designer/document/curvesource.h"
#include "app/designer/signalflow/picturehelper.h"
#include "app/designer/signalflow/signalflowdiagram1xn.h"
#include "app/logging.h"
#include "qel/preset/devoutputs.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace {

Qel::FullCurveId inputIirCurve(int input) { return {Qel::Iir, Qel::InputSide, input}; }
Qel::FullCurveId crossoverCurve(int output) { return {Qel::Crossover, Qel::OutputSide, output}; }

// The binary code of the output's "limiter-type"; Simple without one.
int limiterType(const Zan::DPreset *preset, int output)
{
    // An output without an item, or without a limiter type in it, falls back to Simple, so its
    // block still gets a picture.
    const Zan::TreeItem *item = Zan::TreeItemAddressHelper::itemOrNull(preset, Zan::outputItemAddress(output));
    if (!item || !item->hasChild(Zan::LimiterTypeTag))
        return Qel::LimiterSimple;
    const Zan::TreeItem *type = item->child(Zan::LimiterTypeTag, 0);
    return type->description()->binaryValueFromVariant(type->data());
}

} // namespace

SignalFlowWindow::SignalFlowWindow(CurveSource *curves, Zan::DPreset *preset, QWidget *parent)
    : QMainWindow(parent)
    , m_curves(curves)
    , m_preset(preset)
    , m_central(new QWidget(this))
{
    setCentralWidget(m_central);
    setWindowTitle(tr("%1 Designer - Signal Flow").arg(QCoreApplication::applicationName()));
    connect(curves, &CurveSource::routingChanged, this, &SignalFlowWindow::rebuildDiagram);
    connect(curves, &CurveSource::resultCompleted, this, &SignalFlowWindow::onCurveCompleted);
    connect(curves, &CurveSource::resultInvalidated, this, &SignalFlowWindow::onCurveInvalidated);
    // Builds the first diagrams without pictures, as the window is still hidden; showEvent() adds
    // them.
    rebuildDiagram();
    setWindowFlags(Qt::Tool);
    connect(preset, &Zan::DPreset::valueChanged, this, &SignalFlowWindow::onValueChanged);
    connect(preset, &Zan::DPreset::presetChanged, this, &SignalFlowWindow::onPresetChanged);
}

SignalFlowWindow::~SignalFlowWindow() = default;

void SignalFlowWindow::rebuildDiagram()
{
    // The diagrams are deleted at once, so a rebuild must not be started from within a signal that
    // one of them is sending.
    while (!m_diagrams.isEmpty())
        delete m_diagrams.takeLast();
    // Qt does not install a second layout on a widget that still has one, so the old one has to go
    // first.
    delete m_central->layout();
    auto *layout = new QVBoxLayout(m_central);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int input = 0; input < Zan::nInputs(m_preset); ++input) {
        auto *diagram = new SignalFlowDiagram1xn(m_central);
        diagram->init(input, m_curves->outputsForInput(input), Qel::Dev::nameForInput(m_preset, input));
        m_diagrams.append(diagram);
        // Set before the connection below, so that restoring the selection is not reported as a
        // new choice.
        diagram->setActiveComponent(m_active);
        layout->addWidget(diagram);
        connect(diagram, &SignalFlowDiagram1xn::activeComponentChanged, this,
                &SignalFlowWindow::onDiagramActiveComponentChanged);
    }
    updateNeededCurves();
    if (isVisible())
        updateElementPixmaps();
    // setComponentTypeEnabled() reaches only the diagrams that exist when it is called, so the new
    // ones have to be told again.
    for (SignalFlowDiagram1xn *diagram : qAsConst(m_diagrams)) {
        for (SignalFlow::ComponentType type : qAsConst(m_disabledTypes))
            diagram->setComponentTypeEnabled(type, false);
    }
    // Deferred to the event loop, so that the size is taken after the current routing change has
    // been handled. With the window as context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, &SignalFlowWindow::fitToDiagram);
}

void SignalFlowWindow::updateNeededCurves()
{
    // Assigning a new set drops the curves of outputs that the preset no longer has.
    m_neededCurves = {inputIirCurve(0)};
    const int n = Zan::TreeItemAddressHelper::nOutputs(m_preset);
    for (int output = 0; output < n; ++output)
        m_neededCurves.insert(crossoverCurve(output));
}

void SignalFlowWindow::triggerCurveRecomputation()
{
    for (const Qel::FullCurveId &id : qAsConst(m_neededCurves)) {
        if (!m_curves->isComplete(id))
            m_curves->recompute(id);
    }
}

void SignalFlowWindow::onCurveCompleted(const Qel::FullCurveId &id)
{
    // The output number is checked against the current preset because updateCrossoverElement()
    // relies on the output's item being there.
    if (id == inputIirCurve(0))
        updateMasterEqElement();
    else if (id.kind == Qel::Crossover && id.side == Qel::OutputSide && id.channel >= 0
             && id.channel < Zan::TreeItemAddressHelper::nOutputs(m_preset))
        updateCrossoverElement(id.channel);
}

void SignalFlowWindow::onCurveInvalidated(const Qel::FullCurveId &id)
{
    // A hidden window requests nothing here; the refresh on the next show asks for what is still
    // incomplete.
    if (isVisible() && m_neededCurves.contains(id))
        m_curves->recompute(id);
}

void SignalFlowWindow::updateMasterEqElement()
{
    // The position in m_diagrams is the input number, because rebuildDiagram() appends the
    // diagrams in input order.
    for (int input = 0; input < m_diagrams.size(); ++input) {
        const Qel::FullCurveId id = inputIirCurve(input);
        if (m_curves->isComplete(id))
            m_diagrams.at(input)->setPixmapOnElement({SignalFlow::MasterEq, input},
                                                     PictureHelper::buildEqPicture(m_curves->getIrregularCurve(id)));
        else
            m_curves->recompute(id);
    }
}

void SignalFlowWindow::updateCrossoverElement(int output)
{
    const Qel::FullCurveId id = crossoverCurve(output);
    // While the routing is being updated, an output can be without a curve. Nothing is requested
    // then, and the block keeps its present picture.
    if (!m_curves->hasCurve(id)) {
        qCDebug(lcApp) << "Output" << output << "not found, routing incomplete..." << "expecting further updates.";
        return;
    }
    // Only requests the curve: its completion leads back here through onCurveCompleted(), and then
    // the picture is drawn.
    if (!m_curves->isComplete(id)) {
        m_curves->recompute(id);
        return;
    }
    const Zan::TreeItem *item = m_preset->itemForAddress(Zan::outputItemAddress(output));
    const bool iirOff = Zan::noneActive(item->childrenByXmlTag(Zan::FilterTag));
    const bool firOff = Zan::noneActive(item->childrenByXmlTag(Zan::CrossoverFirTag));
    // The kind follows from which filters are active: only IIR filters give XoverIir, only the FIR
    // gives XoverFirWithoutSpeakerCompensation, both give XoverCustom and neither gives XoverOff.
    const Jov::XoverType kind = iirOff ? (firOff ? Jov::XoverOff : Jov::XoverFirWithoutSpeakerCompensation)
                                       : (firOff ? Jov::XoverIir : Jov::XoverCustom);
    const auto curve = m_curves->getIrregularCurve(id);
    const SignalFlow::ComponentId block(SignalFlow::Crossover, output);
    // An output may be missing from a diagram, so each one is asked before the picture is set.
    for (SignalFlowDiagram1xn *diagram : qAsConst(m_diagrams)) {
        if (diagram->hasComponent(block))
            diagram->setPixmapOnElement(block, PictureHelper::buildXoverPicture(kind, curve));
    }
}

void SignalFlowWindow::setLimiterPicture(int output, int type)
{
    const SignalFlow::ComponentId block(SignalFlow::Limiter, output);
    const QPicture picture = PictureHelper::buildPictureForLimiterType(static_cast<Qel::LimiterType>(type));
    for (SignalFlowDiagram1xn *diagram : qAsConst(m_diagrams)) {
        if (diagram->hasComponent(block))
            diagram->setPixmapOnElement(block, picture);
    }
}

void SignalFlowWindow::updateElementPixmaps()
{
    updateMasterEqElement();
    const int n = Zan::TreeItemAddressHelper::nOutputs(m_preset);
    for (int output = 0; output < n; ++output) {
        // Limiter pictures need no curve and are set at once, while a crossover picture may have
        // to wait for its result.
        setLimiterPicture(output, limiterType(m_preset, output));
        updateCrossoverElement(output);
    }
}

void SignalFlowWindow::onValueChanged(const Zan::TIAddr &address)
{
    // The last step of the address names the changed item. The test for an empty address must come
    // first, as last() needs at least one step.
    if (address.isEmpty() || address.last().first != Zan::LimiterTypeTag)
        return;
    // The output number is the second part of the address's output step: with (OutputTag, 2) at
    // level 1, at(1).second is 2 and the limiter block of output 2 is redrawn.
    const int level = address.positionOf(Zan::OutputTag);
    if (level < 0)
        return;
    // If the item no longer exists, the picture stays as it is, without the fallback to Simple
    // that limiterType() makes.
    const Zan::TreeItem *item = m_preset->itemForAddressOrNull(address);
    if (!item)
        return;
    setLimiterPicture(address.at(level).second, item->description()->binaryValueFromVariant(item->data()));
}

void SignalFlowWindow::onPresetChanged() {}

void SignalFlowWindow::fitToDiagram()
{
    // As large as its diagrams, never larger, within the room its screen leaves: only where the screen is
    // too small do the diagrams scroll. A hidden window's layouts are not activated by the diagrams it
    // gets, and it kept the hint of the ones before (a type's one row for another's three).
    m_central->updateGeometry();
    const QSize needed = sizeHint();
    // The new maximum has to come before resize(), which is clamped to it: the limit left by a
    // smaller set of diagrams would stop the window from growing.
    setMaximumSize(needed);
    resize(needed.boundedTo(WindowPlacement::clientRoom(this)));
}

void SignalFlowWindow::setVisible(bool visible)
{
    // Fits only on the change from hidden to shown, and before the base class shows the window, so
    // that it appears at its final size.
    if (visible && !isVisible()) {
        // Fitted to the diagrams it shows now, whatever they were when it was last shown.
        fitToDiagram();
        // Later shows adjust only the size and leave the window where it was last.
        if (!m_placed) {
            // Whole on its screen, centred, its frame inside: it once opened half below the screen's edge.
            m_placed = true;
            WindowPlacement::fit(this, size());
        }
    }
    QMainWindow::setVisible(visible);
}

void SignalFlowWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    updateElementPixmaps();
    emit visibilityChanged(true);
}

void SignalFlowWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    emit visibilityChanged(false);
}

void SignalFlowWindow::setActiveComponent(const SignalFlow::ComponentId &id)
{
    // Also stops the echo: onDiagramActiveComponentChanged() stores the id before it emits, so a
    // listener that answers by setting the same component ends here.
    if (id == m_active)
        return;
    m_active = id;
    for (SignalFlowDiagram1xn *diagram : qAsConst(m_diagrams))
        diagram->setActiveComponent(id);
}

void SignalFlowWindow::onDiagramActiveComponentChanged(const SignalFlow::ComponentId &id)
{
    m_active = id;
    for (SignalFlowDiagram1xn *diagram : qAsConst(m_diagrams)) {
        if (diagram == sender())
            continue;
        // The other diagrams are updated silently; otherwise their own change signals would call
        // this slot again. The sender is skipped because it already shows the new component.
        const QSignalBlocker blocker(diagram);
        diagram->setActiveComponent(id);
    }
    emit activeComponentChanged(id);
}

void SignalFlowWindow::setComponentTypeEnabled(SignalFlow::ComponentType type, bool enabled)
{
    // Remembered as well as applied, so that rebuildDiagram() can disable the same types on new
    // diagrams.
    if (enabled)
        m_disabledTypes.remove(type);
    else
        m_disabledTypes.insert(type);
    for (SignalFlowDiagram1xn *diagram : qAsConst(m_diagrams))
        diagram->setComponentTypeEnabled(type, enabled);
}
