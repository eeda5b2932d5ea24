/*
 * Runs the control strip on the plan's canvas and passes its choices to the simulation and the
 * view. A chosen band becomes a set of points on the 1/24-octave grid, taken from a table by band
 * type, while midband keeps the chosen frequency for the next refill of the band list. The mode
 * buttons exclude one another by hand, under a flag that mutes the signals of those being
 * unchecked. fitCanvas stacks the strip's groups step by step as the room shrinks.
 */
#include "app/system/views/topviewplotcontrol.h"

#include "qel/simulation/simulation.h"
#include "zan/measurement/din.h"
#include "zan/response/logfrequencyset.h"
#include "zangui/editors/presetitemhelpers.h"
#include "zangui/input/comboboxwidth.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int InitialBandType = Zan::Din::BandType(5); // 1/12 octave
constexpr int InitialBand = 12 - Zan::Din::Octave1_12Start;
// Kept as item data in the signal box and looked up with findData, so the code does not depend on
// the rows' order.
constexpr int SignalOff = 1;
constexpr int SignalOn = 2;

QPushButton *makeButton(QWidget *parent, const char *tooltip, const char *icon, const char *blockPos, bool checkable)
{
    auto *button = new QPushButton(parent);
    button->setToolTip(TopViewPlotControl::tr(tooltip));
    button->setProperty("blockPos", TopViewPlotControl::tr(blockPos));
    button->setCheckable(checkable);
    button->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QString::fromLatin1(icon), Zan::IconColourScheme::Button));
    button->setFixedSize(ZanGui::Scaler(parent).size(ZanGui::GlobalStyleParams::SingleRowPlotCtlButtonSize));
    return button;
}

// Points and first grid index per band type: n, and k = a i + b.
struct BandRule
{
    int n;
    int a;
    int b;
};
// Indexed by band type. In the rows after broadband n is a + 1, because both edges of a band
// count: a 1/12-octave band spans two grid steps and so has three points, and neighbouring bands
// share the point between them.
constexpr BandRule BandRules[] = {
    {Zan::Din::Octave1_24End - Zan::Din::Octave1_24Start + 2, 1, 0}, // broadband
    {73, 72, 24}, {25, 24, 0}, {9, 8, 0}, {5, 4, 4}, {3, 2, 2}, {2, 1, 1},
};

// A layout's width laid out as a row, whichever way it runs now.
int rowWidth(const QBoxLayout *layout)
{
    // Adds up the items' own hints, because the layout's hint would give the column width while it
    // is stacked. Items of 40, 60 and 20 px with spacing 6 and side margins of 9 make 120 + 12 +
    // 18 = 150. A layout may report a negative spacing when the style sets none, hence the max.
    int width = 0;
    for (int i = 0; i < layout->count(); ++i)
        width += layout->itemAt(i)->sizeHint().width() + (i > 0 ? std::max(0, layout->spacing()) : 0);
    const QMargins margins = layout->contentsMargins();
    return width + margins.left() + margins.right();
}

} // namespace

TopViewPlotControl::TopViewPlotControl(Qel::Simulation *simulation, QWidget *parent)
    : PlotControl(parent)
    , simulation(simulation)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TopViewPlotControl"));
    setWindowTitle(tr("Form"));
    m_rows = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_rows->setObjectName(QStringLiteral("horizontalLayout"));
    // The strip takes the size its layout asks for, so a change of direction in fitCanvas resizes
    // it. TopViewWidget watches for that resize to fit the plan again.
    m_rows->setSizeConstraint(QLayout::SetFixedSize);
    QMargins margins = m_rows->contentsMargins();
    margins.setTop(5);
    m_rows->setContentsMargins(margins);
    // The zoom buttons and the simulation's choices; the mode buttons beside them, or under them where
    // the canvas is too narrow for one row (large fonts with the colour scale shown), and the band choices
    // under the zoom buttons where it is too narrow for those in one row.
    m_choices = new QBoxLayout(QBoxLayout::LeftToRight);
    m_rows->addLayout(m_choices);
    m_zoomAndSignal = new QHBoxLayout;
    m_bands = new QHBoxLayout;
    m_choices->addLayout(m_zoomAndSignal);
    m_choices->addLayout(m_bands);
    m_choices->setAlignment(m_bands, Qt::AlignLeft);
    auto *layout = m_zoomAndSignal;

    auto *zoomLayout = new QHBoxLayout;
    zoomLayout->setSpacing(0);
    m_zoomInButton = makeButton(this, "Zoom In", "zoom_in", "left", false);
    m_zoomOutButton = makeButton(this, "Zoom Out", "zoom_out", "centre", false);
    m_fitButton = makeButton(this, "Fit to Scenario", "zoom_to_fit", "right", false);
    for (QPushButton *b : {m_zoomInButton, m_zoomOutButton, m_fitButton})
        zoomLayout->addWidget(b);
    layout->addLayout(zoomLayout);
    layout->setAlignment(zoomLayout, Qt::AlignLeft);

    const ZanGui::Scaler scaler(this);
    m_signalBox = new QComboBox(this);
    m_bandSelectorBox = new QComboBox(this);
    m_bandSelectorBox->setToolTip(tr("Input Signal"));
    m_bandTypeBox = new QComboBox(this);
    for (QComboBox *box : {m_signalBox, m_bandSelectorBox, m_bandTypeBox}) {
        box->setFixedHeight(scaler.px(20));
        (box == m_signalBox ? layout : m_bands)->addWidget(box);
    }

    auto *modeLayout = new QHBoxLayout;
    modeLayout->setSpacing(0);
    m_moveButton = makeButton(this, "Move Object <small>Ctrl</small>", "hand32", "left", true);
    m_modifyButton = makeButton(this, "Modify Object <small>Alt</small>", "cursor_modify32", "centre", true);
    m_selectButton = makeButton(this, "Select Objects <small>Shift</small>", "arrowplus", "right", true);
    for (QPushButton *b : {m_moveButton, m_modifyButton, m_selectButton})
        modeLayout->addWidget(b);
    m_modes = modeLayout;
    m_rows->addLayout(modeLayout);
    m_rows->setAlignment(modeLayout, Qt::AlignLeft);

    // The boxes are filled before the connections below exist, so filling them calls no slot. That
    // is why midband and the simulation's band are set by hand here.
    m_bandTypeBox->addItems(Zan::Din::BandTypeNames);
    m_bandTypeBox->setCurrentIndex(InitialBandType);
    // midband still holds its initial -1 at this point; the real frequency follows once the
    // initial row is chosen.
    ZanGui::updateBandSelector(m_bandSelectorBox, Zan::Din::BandType(InitialBandType), midband);
    m_bandSelectorBox->setCurrentIndex(InitialBand);
    m_bandSelectorBox->setMinimumContentsLength(Zan::Din::bandNameContentLength());
    midband = Zan::Din::exactMidbandByIndex(Zan::Din::BandType(InitialBandType), InitialBand);
    updateSimulation();
    // The first item added to an empty box becomes current. Were the box connected already,
    // onInputSignalSelected would run and switch a running simulation off.
    m_signalBox->addItem(tr("Simulation Off"), SignalOff);
    m_signalBox->addItem(tr("Simulation On"), SignalOn);
    for (QComboBox *box : {m_signalBox, m_bandTypeBox})
        ZanGui::holdWidestItem(box);

    connect(m_signalBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TopViewPlotControl::onInputSignalSelected);
    for (QPushButton *b : {m_moveButton, m_modifyButton, m_selectButton})
        connect(b, &QPushButton::toggled, this, [this, b] { onModeButtonToggled(b); });
    connect(m_fitButton, &QPushButton::clicked, this, &TopViewPlotControl::fitToScenarioRequested);
    connect(m_zoomInButton, &QPushButton::clicked, this, &TopViewPlotControl::zoomInRequested);
    connect(m_zoomOutButton, &QPushButton::clicked, this, &TopViewPlotControl::zoomOutRequested);
    connect(m_bandTypeBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TopViewPlotControl::updateBandSelector);
    connect(m_bandSelectorBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TopViewPlotControl::onBandSelected);
    // The simulation may be null, in which case the strip works without one; the slots that use it
    // check for that.
    if (simulation)
        connect(simulation, &Qel::Simulation::inputSignalChanged, this, &TopViewPlotControl::updateSignalSelector);
}

TopViewPlotControl::~TopViewPlotControl() = default;

// Tries the widest arrangement first and stacks further groups as the room shrinks. Take a frame
// of 18, zoom and signal 200, bands 150, modes 90 and spacings of 6: one row needs 470. At 400 px
// the modes go below, as the choices still need 374; at 300 the bands go below too; at 210 the
// signal box also drops under the zoom buttons, since 218 does not fit.
void TopViewPlotControl::fitCanvas(int roomPx)
{
    const QMargins margins = m_rows->contentsMargins();
    const int frame = margins.left() + margins.right();
    // Measured as rows whatever the present direction, so the result does not depend on the
    // previous call and the strip can unfold again when room returns.
    const int zoomAndSignal = rowWidth(m_zoomAndSignal);
    const int bands = rowWidth(m_bands);
    const int choices = zoomAndSignal + m_choices->spacing() + bands;
    const bool oneRow = frame + choices + m_rows->spacing() + m_modes->sizeHint().width() <= roomPx;
    m_rows->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_choices->setDirection(oneRow || frame + choices <= roomPx ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Narrower still (192 DPI with the colour bar beside the canvas): the signal box under the zoom buttons
    // and the band boxes one under the other, rather than under the bar.
    m_zoomAndSignal->setDirection(frame + zoomAndSignal <= roomPx ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_bands->setDirection(frame + bands <= roomPx ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

Qel::Kep::UiMode TopViewPlotControl::mode() const
{
    if (m_moveButton->isChecked())
        return Qel::Kep::UiMode::Move;
    if (m_modifyButton->isChecked())
        return Qel::Kep::UiMode::Modify;
    if (m_selectButton->isChecked())
        return Qel::Kep::UiMode::Select;
    return Qel::Kep::UiMode::Default;
}

void TopViewPlotControl::setMode(Qel::Kep::UiMode mode)
{
    // Mutes the signals of buttons being unchecked. A button that becomes checked still announces
    // itself from onModeButtonToggled, so modeChanged can come twice for the same mode.
    updatingButtons = true;
    m_moveButton->setChecked(mode == Qel::Kep::UiMode::Move);
    m_modifyButton->setChecked(mode == Qel::Kep::UiMode::Modify);
    m_selectButton->setChecked(mode == Qel::Kep::UiMode::Select);
    updatingButtons = false;
    // Emitted even when no button changed. The method is called through this because the parameter
    // hides its name.
    emit modeChanged(this->mode());
}

void TopViewPlotControl::emitModeChange()
{
    if (!updatingButtons)
        emit modeChanged(mode());
}

// Keeps at most one button checked yet lets all be off. With Move checked, a click on Select
// unchecks Move silently and announces Select once; a second click on Select leaves none checked
// and announces Default.
void TopViewPlotControl::onModeButtonToggled(QPushButton *button)
{
    if (button->isChecked()) {
        // Restored rather than set to false, because setMode may be the caller and needs the flag
        // on until its last button is done.
        const bool wasUpdating = updatingButtons;
        updatingButtons = true;
        for (QPushButton *other : {m_moveButton, m_modifyButton, m_selectButton})
            if (other != button)
                other->setChecked(false);
        updatingButtons = wasUpdating;
        emit modeChanged(mode());
        return;
    }
    emitModeChange();
}

int TopViewPlotControl::currentBandType() const
{
    return m_bandTypeBox->currentIndex();
}

int TopViewPlotControl::currentBandIndex() const
{
    return m_bandSelectorBox->currentIndex();
}

double TopViewPlotControl::midbandFrequency(int i) const
{
    return Zan::Din::exactMidbandByIndex(Zan::Din::BandType(currentBandType()), i);
}

bool TopViewPlotControl::selectBand(int bandType, int bandIndex)
{
    // The band index is checked against the names of the requested type, as the band box still
    // lists those of the present one.
    if (bandType < 0 || bandType >= m_bandTypeBox->count() || bandIndex < 0
        || bandIndex >= Zan::Din::bandNamesForBandType(Zan::Din::BandType(bandType)).size())
        return false;
    // The type has to come first: changing it refills the band list through updateBandSelector,
    // and a row chosen earlier would be lost to the refill.
    m_bandTypeBox->setCurrentIndex(bandType);
    m_bandSelectorBox->setCurrentIndex(bandIndex);
    return true;
}

bool TopViewPlotControl::isSimulationSwitchedOn() const
{
    return m_signalBox->currentData().toInt() == SignalOn;
}

// For type 5 (1/12 octave) and band 4 the result is 3 points from Octave1_24Start - 1 + 2 * 4 + 2,
// which is Start + 9; band 5 begins at Start + 11, the last point of band 4. An unknown type, such
// as the -1 of an empty box, gives no points. The band index i is not checked.
std::pair<int, int> TopViewPlotControl::bandPoints(int bandType, int i)
{
    const bool known = bandType >= 0 && bandType < int(std::size(BandRules));
    const BandRule rule = known ? BandRules[bandType] : BandRule{0, 1, 0};
    return {rule.n, Zan::Din::Octave1_24Start - 1 + rule.a * i + rule.b};
}

// The list is refilled with its signals blocked, so the simulation gets the final band alone.
void TopViewPlotControl::updateBandSelector()
{
    {
        const QSignalBlocker blocker(m_bandSelectorBox);
        ZanGui::updateBandSelector(m_bandSelectorBox, Zan::Din::BandType(currentBandType()), midband);
    }
    // Called by hand since the blocker held back the box's own signal.
    onBandSelected(currentBandIndex());
}

double TopViewPlotControl::updateMidbandFreq()
{
    // Refreshes the remembered frequency without passing a band to the simulation.
    midband = midbandFrequency(currentBandIndex());
    return midband;
}

void TopViewPlotControl::updateSimulation()
{
    if (!simulation)
        return;
    const auto [n, first] = bandPoints(currentBandType(), currentBandIndex());
    simulation->setFreqBand(Zan::LogFrequencySet(n, first, 24));
}

void TopViewPlotControl::onBandSelected(int i)
{
    // A combo box reports -1 when it has no current item.
    if (i < 0)
        return;
    // Remembered so that a later change of band type can hand this frequency to the refill of the
    // list.
    midband = midbandFrequency(i);
    updateSimulation();
}

void TopViewPlotControl::onInputSignalSelected()
{
    if (simulation)
        simulation->setActive(m_signalBox->currentData().toInt() != SignalOff);
}

void TopViewPlotControl::updateSignalSelector()
{
    if (!simulation)
        return;
    // Changing the row calls onInputSignalSelected, which gives the simulation the state it
    // already has. If that brings another signal, the row already matches and setCurrentIndex
    // emits nothing, which ends the round.
    m_signalBox->setCurrentIndex(m_signalBox->findData(simulation->isActive() ? SignalOn : SignalOff));
}
