/*
 * Lays out the rigging panel and keeps its element lines in step with the object being edited.
 * setObject connects the object's change signals and rebuilds the display through updateUi; after
 * that the two slots react to single keys and refresh only what depends on them. Line i stands for
 * element i, and lines are added and removed at the end because each one points to the line before
 * it. Fields of the whole system go through the panel's own connector, those of an element through
 * its line's.
 */
#include "app/system/rigging/riggingsubeditor.h"

#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/deviceactionmanager.h"
#include "app/system/rigging/riggingstaggeredlayout.h"
#include "app/system/rigging/riggingsubeditorline.h"
#include "app/system/rigging/riggingwidgets.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/actionpushbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {


QIcon themedIcon(const char *name)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QString::fromLatin1(name), Zan::IconColourScheme(0)) : QIcon();
}

void setEditable(QAbstractSpinBox *box, bool editable)
{
    box->setReadOnly(!editable);
    box->setButtonSymbols(editable ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    ZanGui::forceStyleUpdate(box);
}

} // namespace

RiggingSubEditor::RiggingSubEditor(QWidget *parent)
    : QWidget(parent)
    , m_countBox(new ZanGui::CautiousSpinBox(this))
    , m_weightBox(makeReadOnlySpinBox(this, QStringLiteral(" kg"), 0, 9999, 2))
    , m_deltaBox(makeReadOnlySpinBox(this, QStringLiteral("°"), -90, 90, 1))
    , m_pinpointBox(new ZanGui::CautiousSpinBox(this))
    , m_manualPinpointButton(new QPushButton(tr("Manual Select"), this))
    , m_autoSplayButton(new ZanGui::ActionPushButton(themedIcon("wand32"), this))
    , m_resetSplayButton(new ZanGui::ActionPushButton(themedIcon("recycle32"), this))
    , m_componentsLayout(new StaggeredLayout(tr("Component Type"), tr("Angle")))
    , m_connector(new WidgetModelConnector(this))
{
    m_countBox->setMinimum(1);
    m_pinpointBox->setProperty("dynamic", true);
    m_manualPinpointButton->setCheckable(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto *heading = new QLabel(tr("<h3>Rigging</h3>"), this);
    heading->setProperty("vid4_style", QStringLiteral("heading"));
    layout->addWidget(heading);

    auto *grid = new QGridLayout;
    auto *deltaLabel = new QLabel(tr("Delta"), this);
    auto *pinpointLabel = new QLabel(tr("Pinpoint"), this);
    grid->addWidget(new QLabel(tr("Component Count"), this), 0, 0);
    grid->addWidget(m_countBox, 0, 1);
    grid->addWidget(m_autoSplayButton, 0, 2, 1, 2);
    grid->addWidget(m_resetSplayButton, 1, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Weight"), this), 2, 0);
    grid->addWidget(m_weightBox, 2, 1);
    grid->addWidget(deltaLabel, 2, 2);
    grid->addWidget(m_deltaBox, 2, 3);
    grid->addWidget(pinpointLabel, 3, 0);
    grid->addWidget(m_pinpointBox, 3, 1);
    grid->addWidget(m_manualPinpointButton, 3, 2, 1, 2);
    layout->addLayout(grid);
    m_componentsLayout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(m_componentsLayout);
    m_pinpointGroup = {m_pinpointBox, m_manualPinpointButton, m_deltaBox, deltaLabel, pinpointLabel};

    m_connector->add(Qel::CalcField::NComponentsWoBaseframe, static_cast<QSpinBox *>(m_countBox));
    m_connector->add(Qel::CalcField::Weight, static_cast<QDoubleSpinBox *>(m_weightBox));
    m_connector->add(Qel::CalcField::Delta, static_cast<QDoubleSpinBox *>(m_deltaBox));
    // The box counts pins from 1; the key from 0.
    m_connector->customSetters.insert(m_pinpointBox, [](QWidget *w, const QVariant &value) {
        static_cast<QSpinBox *>(w)->setValue(value.toInt() + 1);
    });
    m_connector->addInternal(Qel::LsField::Pinpoint, m_pinpointBox, QOverload<int>::of(&QSpinBox::valueChanged),
                             [](const QWidget *w) { return QVariant(static_cast<const QSpinBox *>(w)->value() - 1); });
    m_connector->add(Qel::LsField::IsManualPinpoint, static_cast<QAbstractButton *>(m_manualPinpointButton));
    m_autoSplayButton->hide();
}

RiggingSubEditor::~RiggingSubEditor()
{
    // Each line's destructor hides widgets and deletes a connector that are children of this
    // editor, so the lines must go before QWidget's destructor deletes those children.
    m_lines.clear();
}

void RiggingSubEditor::init(DeviceActionManager *actions, Qel::ScenarioDbManager *manager)
{
    m_actions = actions;
    m_manager = manager;
}

void RiggingSubEditor::setObject(Qel::RiggableDeviceObject *object)
{
    // For the same object only the display is refreshed; connecting again would run each slot
    // twice per signal.
    if (object != m_object.data()) {
        if (m_object)
            disconnect(m_object, nullptr, this, nullptr);
        m_object = object;
        if (object) {
            connect(object, &Qel::AbstractPersistentObject::somethingChanged, this, &RiggingSubEditor::onSystemObjectChanged);
            connect(object, &Qel::RiggableDeviceObject::somethingChangedOnComponent, this,
                    &RiggingSubEditor::onSystemComponentChanged);
        }
        m_connector->setObject(object, object ? object->systemKeys() : Qel::FieldKeyFamily());
    }
    updateUi();
}

void RiggingSubEditor::forceUpdateTypeSelectors()
{
    if (!m_object)
        return;
    for (const auto &line : m_lines)
        line->forceUpdateTypeSelector();
}

// Sets the count limit before the connector shows the stored count: with a limit of 16 left from
// another object, a count of 20 would be cut to 16. The lines are rebuilt before the pinpoint
// state is set, as that state also touches the first line's tilt box. Without an object the lines
// are removed and the auto splay button is hidden.
void RiggingSubEditor::updateUi()
{
    if (m_object)
        updateNMaxComponents();
    resetComponentsBoxes();
    m_connector->updateUi();
    updatePinpointElementEnabledState();
    updatePinpointUi();
    if (m_actions)
        m_resetSplayButton->setAction(m_actions->resetSplayActionForDevice(m_object));
    auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(m_object.data());
    if (system && m_actions)
        m_autoSplayButton->setAction(m_actions->autoSplayActionForLss(system));
    m_autoSplayButton->setVisible(system != nullptr);
    updateConfigurationEnabled();
}

void RiggingSubEditor::updateNMaxComponents()
{
    if (!m_object)
        return;
    // A lower maximum can clamp the value, and the resulting valueChanged must not pass for user
    // input.
    const QSignalBlocker blocker(m_countBox);
    m_countBox->setMaximum(m_object->nMaxComponents());
}

// Discards all lines and builds new ones with new proxies, unlike adaptComponentsBoxes, which
// keeps the lines that still have an element. The direction is set first so that the new lines go
// straight to their proper rows.
void RiggingSubEditor::resetComponentsBoxes()
{
    while (!m_lines.empty())
        removeComponentEdit();
    if (!m_object)
        return;
    m_componentsLayout->setDirection(m_object->lineArrayDirection());
    adaptComponentsBoxes();
}

void RiggingSubEditor::adaptComponentsBoxes()
{
    if (!m_object)
        return;
    const int n = m_object->nComponents();
    while (lineCount() < n)
        addComponentEdit();
    while (lineCount() > n)
        removeComponentEdit();
}

void RiggingSubEditor::adaptLayoutDirection()
{
    if (m_object)
        m_componentsLayout->setDirection(m_object->lineArrayDirection());
}

// Pin and base tilt are alternatives: with a manual pinpoint the pin box is editable and the first
// line's tilt is read-only, otherwise the reverse. Later lines have no spin box for their angle
// and aren't concerned.
void RiggingSubEditor::updatePinpointElementEnabledState()
{
    if (!m_object)
        return;
    const bool manual = m_object->isManualPinpoint();
    setEditable(m_pinpointBox, manual);
    if (!m_lines.empty())
        if (auto *tilt = qobject_cast<QAbstractSpinBox *>(m_lines.front()->angleWidget()))
            setEditable(tilt, !manual);
}

void RiggingSubEditor::updatePinpointUi()
{
    if (!m_object)
        return;
    const int pins = m_object->baseFrameDescription().pinPoints.size();
    for (QWidget *w : qAsConst(m_pinpointGroup))
        w->setVisible(pins > 0);
    if (pins > 0) {
        // The range must fit the current frame before the value is shown again: 5 pins give 1 to
        // 5, standing for keys 0 to 4. Signals are blocked so that clamping isn't taken for a
        // choice.
        const QSignalBlocker blocker(m_pinpointBox);
        m_pinpointBox->setRange(1, pins);
        m_connector->updateUiWidget(m_pinpointBox);
    }
}

// For a mapped system this locks the count and, since a line disables its whole type container,
// the filter and gain along with the type. The angle widgets sit outside that container and stay
// as they are.
void RiggingSubEditor::updateConfigurationEnabled()
{
    const bool mapped = isSpeakerMapped();
    m_countBox->setEnabled(!mapped);
    for (const auto &line : m_lines)
        line->updateTypeSelectorEnabled();
}

// Appends the line for the next element, whose index equals the line count before the addition. An
// object must be set; adaptComponentsBoxes checks that before calling. The raw pointer to the
// previous line stays valid when the vector grows, because the vector holds unique_ptrs and the
// lines themselves don't move.
void RiggingSubEditor::addComponentEdit()
{
    Q_ASSERT(m_object);
    const int n = lineCount();
    RiggingSubEditorLine *previous = m_lines.empty() ? nullptr : m_lines.back().get();
    auto line = std::make_unique<RiggingSubEditorLine>(this, previous, m_object->componentProxy(n));
    m_componentsLayout->addLine(line->typeContainer(), line->angleWidget());
    m_lines.push_back(std::move(line));
    // The first line brings a fresh tilt box, which must still be made read-only if the pinpoint
    // is manual.
    if (n == 0)
        updatePinpointElementEnabledState();
}

void RiggingSubEditor::removeComponentEdit()
{
    if (m_lines.empty())
        return;
    // The layout lets go of the widgets before the line's destructor hides them and schedules
    // their deletion.
    m_componentsLayout->removeLastLine();
    m_lines.pop_back();
}

Qel::RiggableDeviceObject *RiggingSubEditor::object() const
{
    return m_object.data();
}

bool RiggingSubEditor::isSpeakerMapped() const
{
    return m_object && m_object->isMapped();
}

Qel::SpeakerSystemDescription RiggingSubEditor::systemDescription() const
{
    return m_object ? m_object->description() : Qel::SpeakerSystemDescription();
}

const Qel::SpeakerLibrary *RiggingSubEditor::speakerLib() const
{
    return m_object ? m_object->speakerLib() : nullptr;
}

void RiggingSubEditor::onSystemObjectChanged(const QString &key)
{
    // A system's field as the object reports it (a group under its members' keys).
    const QString field = m_object ? m_object->systemKeys().fieldOf(key) : QString();
    if (key == Qel::CalcField::NComponentsWoBaseframe) {
        adaptComponentsBoxes();
    } else if (key == Qel::CalcField::BaseSetup) {
        // This empties the layout at once; removeLastLine then does nothing for each line that
        // resetComponentsBoxes takes off.
        m_componentsLayout->removeAllLines();
        resetComponentsBoxes();
        updatePinpointUi();
    } else if (field == Qel::LsField::IsManualPinpoint) {
        updatePinpointElementEnabledState();
    } else if (field == Qel::DspField::UniqueId) {
        updateConfigurationEnabled();
    }
}

void RiggingSubEditor::onSystemComponentChanged(const QString &key, int index)
{
    if (key != Qel::ComponentField::ComponentType || index < 0 || index >= lineCount())
        return;
    line(index)->notifyThisTypeChanged();
    if (index + 1 < lineCount())
        line(index + 1)->notifyPreviousTypeChanged();
}
