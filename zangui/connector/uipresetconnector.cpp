/*
 * Keeps widgets and a preset in step in both directions. An edit reaches boxChanged through the
 * hooks that bind installs; an active box is written at once, a passive one is marked dirty until
 * submitPassiveBoxValues. A preset change reaches onValueChanged, which runs the dependent
 * checkers, then refreshes active boxes and marks passive ones again. While m_updatingWidgets is
 * set, values put into widgets are not written back; m_writingFromWidget protects the focused box
 * during its own write. Box addresses are relative to m_baseAddr, so set the base before
 * refreshing.
 */
#include "zangui/connector/uipresetconnector.h"

#include "zangui/connector/widgetkinds_p.h"
#include "zangui/editors/presetitemhelpers.h"
#include "zangui/logging.h"
#include "zangui/scaling/widgethelpers.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

#include <algorithm>

namespace ZanGui {

namespace {

// The widget key of a destroyed object, by address only: the object is half destroyed when this runs,
// so it must not be cast by its type (QObject is QWidget's first base, the addresses agree).
QWidget *widgetKey(QObject *object)
{
    return static_cast<QWidget *>(static_cast<void *>(object));
}

// Whether addr is matched by a pattern or lies below a match: a checker that read an item depends on
// every value beneath it. (TIBAddr::containsDescendant asks the other way round: whether a pattern
// lies at or below addr.)
bool coversAddress(const Zan::TIBAddr &patterns, const Zan::TIAddr &addr)
{
    return std::any_of(patterns.begin(), patterns.end(), [&addr](const Zan::TIAddr &pattern) {
        // std::equal below reads as many steps from addr as the pattern has, so a longer pattern
        // must be turned away first.
        if (pattern.level() > addr.level())
            return false;
        return std::equal(pattern.begin(), pattern.end(), addr.begin(),
                          [](const Zan::TIAddr::Step &patternStep, const Zan::TIAddr::Step &step) {
                              // A second number of -1 in the pattern matches any: the step (5, -1)
                              // accepts (5, 0) and (5, 3), while (5, 2) accepts only (5, 2).
                              return patternStep.first == step.first
                                     && (patternStep.second == -1 || patternStep.second == step.second);
                          });
    });
}

// Whether the value was taken. The preset refuses a value by throwing; inside a widget's slot that
// must not reach the event loop, so the refusal is logged here.
bool tryWrite(Zan::DPreset *preset, const Zan::TIAddr &addr, const QVariant &value)
{
    try {
        preset->writeValue(addr, value, false);
        return true;
    } catch (const Zan::Exception &error) {
        // Only Zan::Exception counts as a refusal; an exception of another type passes on to the
        // caller.
        qCDebug(lcWidgets) << "Fail writing" << addr.toString() << "to preset: restoring" << error.message();
        return false;
    }
}

bool isDirty(const Zan::DPreset *preset, const Zan::TIAddr &addr, const QVariant &value)
{
    // Without a preset, or without an item at the address, the value counts as dirty: there is
    // nothing it could equal.
    const Zan::TreeItem *item = preset ? preset->itemForAddressOrNull(addr) : nullptr;
    return !(item && item->valueEquals(value));
}

const char *classNameOf(const QObject *widget)
{
    return widget->metaObject()->className();
}

} // namespace

// ---------------------------------------------------------------------------------------------

UiPresetConnector::PresetProxy::PresetProxy(QWidget *widget, UiPresetConnector *connector)
    : m_widget(widget)
    , m_connector(connector)
{
}

QVariant UiPresetConnector::PresetProxy::read(const Zan::TIAddr &addr) const
{
    // Recorded before the address is tested, so a checker that found nothing here still runs again
    // once a value changes at this address.
    Zan::TIBAddr pattern;
    pattern << addr;
    m_connector->recordDependency(m_widget, pattern);
    const Zan::DPreset *preset = m_connector->preset();
    if (!preset || !preset->hasAddress(addr))
        return {};
    return preset->readValue(addr);
}

QVariantList UiPresetConnector::PresetProxy::readBatch(const Zan::TIBAddr &addrs) const
{
    // The patterns are recorded as given, not the items found, so a -1 step also covers items that
    // appear later.
    m_connector->recordDependency(m_widget, addrs);
    const Zan::DPreset *preset = m_connector->preset();
    return preset ? Zan::TreeItemAddressHelper::readList(preset, addrs) : QVariantList();
}

bool UiPresetConnector::PresetProxy::hasAddressDescription(const Zan::TIAddr &addr) const
{
    // Records no dependency: a later value change does not rerun the checker on account of this
    // question.
    const Zan::DPreset *preset = m_connector->preset();
    return preset && preset->presetDescription()->hasAddress(addr);
}

Zan::TIAddr UiPresetConnector::PresetProxy::myAddress() const
{
    return m_connector->addrForBox(m_widget);
}

// ---------------------------------------------------------------------------------------------

UiPresetConnector::UiPresetConnector(Zan::DPreset *preset, QObject *parent)
    : QObject(parent)
{
    // The parent has already been given to QObject, so the preset must not replace it here.
    resetPreset(preset, false);
}

UiPresetConnector::UiPresetConnector(Zan::DPreset *preset)
    : UiPresetConnector(preset, preset)
{
}

UiPresetConnector::~UiPresetConnector() = default;

void UiPresetConnector::resetPreset(Zan::DPreset *preset, bool makeChild)
{
    // Without this, the old preset would go on driving the widgets, and setting the same preset
    // again would handle each change twice.
    if (m_preset)
        disconnect(m_preset, nullptr, this, nullptr);
    m_preset = preset;
    if (!preset)
        return;
    connect(preset, &Zan::DPreset::valueChanged, this, &UiPresetConnector::onValueChanged);
    connect(preset, &Zan::DPreset::recommendedRangeChanged, this, &UiPresetConnector::onRangeChanged);
    if (makeChild)
        setParent(preset);
}

// --- binding ---------------------------------------------------------------------------------

void UiPresetConnector::addBox(QWidget *box, const Zan::TIAddr &addr)
{
    bind(m_activeBoxes, box, addr);
}

void UiPresetConnector::addPassiveBox(QWidget *box, const Zan::TIAddr &addr)
{
    bind(m_passiveBoxes, box, addr);
}

void UiPresetConnector::bind(QList<QWidget *> &list, QWidget *box, const Zan::TIAddr &addr)
{
    // The kind is settled before anything is stored, so an unknown widget leaves no trace in the
    // lists. Binding loads no value into the box; updateUiFromPreset does that.
    const WidgetKind *kind = kindOf(box);
    if (!kind) {
        qCWarning(lcWidgets) << "Cannot bind a" << classNameOf(box) << "to" << addr.toString()
                             << ": no such kind of editor";
        return;
    }
    // Bind a box once: a second call would append it again and connect its signals a second time.
    list.append(box);
    setRelativeBoxAddr(box, addr);
    // The connector is the context of these connections, so they end with it. The captured box is
    // the sender itself and therefore exists whenever a hook runs.
    kind->connect(box, EditHooks{this, [this, box](const QVariant &value) { boxChanged(box, value); },
                                 [this, box] { resetValueForBox(box); },
                                 [this](QPlainTextEdit *edit, const QString &text) {
                                     return checkPlaintextValidity(edit, text);
                                 }});
    watch(box);
}

void UiPresetConnector::addBoxWithChecker(QWidget *box, const Zan::TIAddr &addr, Checker checker)
{
    // Bound first, because addChecker runs the checker at once and myAddress must already give the
    // address of this box.
    addBox(box, addr);
    addChecker(box, std::move(checker));
}

void UiPresetConnector::addChecker(QWidget *widget, Checker checker)
{
    // A widget has one checker, and a second replaces the first. Addresses the first one read stay
    // recorded, which costs no more than extra runs.
    m_checkers[widget] = std::move(checker);
    watch(widget);
    updateStateForBox(widget);
}

void UiPresetConnector::initBoxRange(QWidget *box)
{
    const WidgetKind *kind = kindOf(box);
    if (!kind || !kind->setRange) {
        qCWarning(lcWidgets) << "Cannot follow the range of a" << classNameOf(box) << ": it has none";
        return;
    }
    m_rangeBoxes.append(box);
    watch(box);
    // A new range can clamp the shown value and make the widget report a change; the flag keeps
    // that from being written to the preset.
    const QScopedValueRollback<bool> updating(m_updatingWidgets, true);
    adaptBoxRange(box);
}

void UiPresetConnector::setUiTransformationsForBox(QWidget *box, Conversion uiToPreset, Conversion presetToUi)
{
    // Both directions are required, since an empty std::function throws when called.
    Q_ASSERT(uiToPreset && presetToUi);
    // Set conversions before initBoxRange and before a refresh: neither the range nor the shown
    // value is recomputed here.
    m_uiToPreset[box] = std::move(uiToPreset);
    m_presetToUi[box] = std::move(presetToUi);
    watch(box);
}

void UiPresetConnector::setRelativeBoxAddr(QWidget *box, const Zan::TIAddr &addr)
{
    box->setProperty("addr", QVariant::fromValue(addr));
    // The reverse entry is found by the old address, so it has to go before that address is
    // overwritten; otherwise findBoxes would still return the box for its former place.
    const auto known = m_relativeAddrs.constFind(box);
    if (known != m_relativeAddrs.constEnd())
        m_boxesByRelativeAddr.remove(*known, box);
    m_relativeAddrs.insert(box, addr);
    m_boxesByRelativeAddr.insert(addr, box);
}

void UiPresetConnector::setBaseAddr(const Zan::TIAddr &addr)
{
    // Moves every relative address at once, but refreshes nothing: values, ranges and checker
    // results follow with updateUiFromPreset.
    m_baseAddr = addr;
}

void UiPresetConnector::setButtons(QAbstractButton *apply, QAbstractButton *revert)
{
    m_applyButton = apply;
    m_revertButton = revert;
    // Either button may be null.
    if (revert)
        connect(revert, &QAbstractButton::clicked, this, &UiPresetConnector::updateUiFromPreset);
    if (apply)
        connect(apply, &QAbstractButton::clicked, this, &UiPresetConnector::submitPassiveBoxValues);
    updateButtonsState();
}

void UiPresetConnector::watch(QWidget *widget)
{
    // One widget may be watched from several places, such as bind and addChecker. UniqueConnection
    // makes that a single connection; it needs a member function as slot and does not work with a
    // lambda.
    connect(widget, &QObject::destroyed, this, &UiPresetConnector::forget, Qt::UniqueConnection);
}

void UiPresetConnector::forget(QObject *object)
{
    QWidget *const widget = widgetKey(object);
    const auto known = m_relativeAddrs.constFind(object);
    if (known != m_relativeAddrs.constEnd()) {
        // Must precede the erase, which ends the life of the address that known refers to.
        m_boxesByRelativeAddr.remove(*known, widget);
        m_relativeAddrs.erase(known);
    }
    for (QList<QWidget *> *list : {&m_activeBoxes, &m_passiveBoxes, &m_rangeBoxes})
        list->removeAll(widget);
    m_uiToPreset.remove(widget);
    m_presetToUi.remove(widget);
    m_checkers.remove(widget);
    // The table is keyed by address, so finding a widget takes a full pass. erase already returns
    // the next entry, so the iterator is advanced only when nothing was removed.
    for (auto it = m_dependencies.begin(); it != m_dependencies.end();)
        it = it.value() == widget ? m_dependencies.erase(it) : std::next(it);
}

// --- queries ---------------------------------------------------------------------------------

Zan::TIAddr UiPresetConnector::addrForBox(const QObject *box) const
{
    // Three cases in order: a registered relative address, an "addr" property set by other code,
    // and finally the base address itself.
    const auto known = m_relativeAddrs.constFind(box);
    if (known != m_relativeAddrs.constEnd())
        return m_baseAddr.descendant(*known);
    const QVariant relative = box->property("addr");
    if (!relative.isValid())
        return m_baseAddr;
    return m_baseAddr.descendant(relative.value<Zan::TIAddr>());
}

QVariant UiPresetConnector::valueForBox(const QWidget *box) const
{
    const WidgetKind *kind = kindOf(box);
    return ui2Preset(kind && kind->read ? kind->read(box) : QVariant(), box);
}

QVariant UiPresetConnector::ui2Preset(QVariant value, const QWidget *box) const
{
    // The map is keyed by non-const pointers; the cast serves the lookup alone and the box is not
    // changed.
    const auto conversion = m_uiToPreset.constFind(const_cast<QWidget *>(box));
    if (conversion == m_uiToPreset.constEnd())
        return value;
    value = (*conversion)(value);
    // With a device range of 0 to 10, a converted 10.001 becomes 10 and -0.5 becomes 0. Other
    // widgets, and values without a conversion, are returned unclamped.
    if (qobject_cast<const QDoubleSpinBox *>(box) && m_preset) {
        const Zan::DPreset::Range range = m_preset->deviceSpecRange(addrForBox(box));
        value = std::max(std::min(value.toDouble(), range.second), range.first);
    }
    return value;
}

QVector<QWidget *> UiPresetConnector::findBoxes(const Zan::TIAddr &addr, const QList<QWidget *> &boxes) const
{
    QVector<QWidget *> found;
    // Box addresses are built on the base address, so one outside it has no boxes, and
    // relativeFromLevel would make no sense for it.
    if (!addr.isDescendantOf(m_baseAddr))
        return found;
    // Every preset change asks this: look the address up instead of comparing every box's address.
    const Zan::TIAddr relative = addr.relativeFromLevel(m_baseAddr.level());
    QVector<QPair<int, QWidget *>> matches;
    // Equal keys stand side by side in the hash, so the walk ends at the first different key.
    for (auto it = m_boxesByRelativeAddr.constFind(relative); it != m_boxesByRelativeAddr.constEnd() && it.key() == relative;
         ++it) {
        // The position tells whether the box belongs to the list asked about, and later serves as
        // the sort key.
        const int position = boxes.indexOf(it.value());
        if (position >= 0)
            matches.append({position, it.value()});
    }
    // Widgets bound without an address of ours stand at the base address itself.
    if (relative.isEmpty()) {
        for (int position = 0; position < boxes.size(); ++position) {
            // Registered boxes are skipped because the loop above has already dealt with them;
            // otherwise one could be found twice.
            if (!m_relativeAddrs.contains(boxes.at(position)) && addrForBox(boxes.at(position)) == addr)
                matches.append({position, boxes.at(position)});
        }
    }
    // Hash order is arbitrary; sorting brings back the order of the list, so positions 4, 1, 2
    // come out as 1, 2, 4.
    std::sort(matches.begin(), matches.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &match : qAsConst(matches))
        found.append(match.second);
    return found;
}

QList<QWidget *> UiPresetConnector::boxesAffectedByAddr(const Zan::TIAddr &addr) const
{
    QList<QWidget *> affected;
    // A widget is appended once for each matching pattern, so the result can hold duplicates,
    // which onValueChanged removes.
    for (auto it = m_dependencies.constBegin(); it != m_dependencies.constEnd(); ++it) {
        if (coversAddress(it.key(), addr))
            affected.append(it.value());
    }
    return affected;
}

// --- widget to preset ------------------------------------------------------------------------

void UiPresetConnector::boxChanged(QWidget *box, const QVariant &value)
{
    if (!m_preset)
        return;
    const Zan::TIAddr addr = addrForBox(box);
    if (!m_preset->hasAddress(addr))
        return;
    // Done before the test of m_updatingWidgets, so a value that came from the preset is marked as
    // well as one the user typed.
    if (m_rangeBoxes.contains(box))
        updateStyleForBox(box);
    auto *combo = qobject_cast<QComboBox *>(box);
    // A data box reports its index, but its preset value is the item's data: if the third item
    // carries 7, value is 2 and presetValue is 7. No conversion is applied to item data.
    const QVariant presetValue = combo && isDataBox(combo) ? combo->currentData(Qt::UserRole) : ui2Preset(value, box);
    if (m_passiveBoxes.contains(box)) {
        setStyleProperty(box, "dirty", isDirty(m_preset, addr, presetValue));
        updateButtonsState();
    }
    // A passive box stops here with its mark, and so does a change that the connector itself made
    // while refreshing.
    if (m_updatingWidgets || !m_activeBoxes.contains(box))
        return;

    // The write can run slots that destroy the box, so it is touched afterwards only if this
    // pointer is still set.
    const QPointer<QWidget> alive(box);
    bool written = false;
    {
        // If the preset reports the change from inside the write, onValueChanged leaves the
        // focused box alone but still refreshes other boxes at the same address.
        const QScopedValueRollback<bool> writing(m_writingFromWidget, true);
        written = tryWrite(m_preset, addr, presetValue);
    }
    if (written || !alive)
        return;
    // Without the flag, putting the old value back would arrive here as a new edit and be written
    // again.
    const QScopedValueRollback<bool> updating(m_updatingWidgets, true);
    resetValueForBox(box);
}

// --- preset to widgets -----------------------------------------------------------------------

void UiPresetConnector::onValueChanged(const Zan::TIAddr &addr)
{
    QList<QWidget *> affected = boxesAffectedByAddr(addr);
    // Sorting puts repeated widgets side by side, as std::unique needs, so each checker runs once
    // per change.
    std::sort(affected.begin(), affected.end());
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    // A checker is outside code and may destroy widgets later in the list; their pointers then
    // read null and are skipped.
    QVector<QPointer<QWidget>> checked(affected.begin(), affected.end());
    for (const QPointer<QWidget> &widget : qAsConst(checked)) {
        if (widget)
            updateStateForBox(widget);
    }

    // Looked up after the checkers have run, so boxes they destroyed are no longer in the list.
    const QVector<QWidget *> active = findBoxes(addr, m_activeBoxes);
    // If the address has gone from the preset there is no value to show, and active boxes keep
    // what they have.
    if (!active.isEmpty() && m_preset && m_preset->hasAddress(addr)) {
        const QScopedValueRollback<bool> updating(m_updatingWidgets, true);
        const QVariant value = m_preset->readValue(addr);
        const QVector<QPointer<QWidget>> boxes(active.begin(), active.end());
        for (const QPointer<QWidget> &box : boxes) {
            // The edit in progress must not be overwritten by its own echo.
            if (!box || (m_writingFromWidget && box->hasFocus()))
                continue;
            setDataOnBox(box, presetToUi(box, value));
        }
    }

    const QVector<QWidget *> passive = findBoxes(addr, m_passiveBoxes);
    // Passive boxes keep the pending edit and are only compared again: a spin box at 7 over a
    // stored 5 is dirty, and loses the mark once the preset changes to 7.
    for (QWidget *box : passive)
        setStyleProperty(box, "dirty", isDirty(m_preset, addr, valueForBox(box)));
    if (!passive.isEmpty())
        updateButtonsState();
}

// The widget may report the new value as an edit, so refreshing callers set m_updatingWidgets
// first. The cancel hook does not need to: setText does not emit editingFinished, so nothing is
// written.
void UiPresetConnector::resetValueForBox(QWidget *box)
{
    const Zan::TIAddr addr = addrForBox(box);
    if (!m_preset || !m_preset->hasAddress(addr))
        return;
    setDataOnBox(box, presetToUi(box, m_preset->readValue(addr)));
}

QVariant UiPresetConnector::presetToUi(QWidget *box, const QVariant &value) const
{
    const auto conversion = m_presetToUi.constFind(box);
    return conversion == m_presetToUi.constEnd() ? value : (*conversion)(value);
}

void UiPresetConnector::updateUiFromPreset()
{
    const QScopedValueRollback<bool> updating(m_updatingWidgets, true);
    // Ranges come first: with an old range of 0 to 10 and a new one of 0 to 100, a value of 50 set
    // too early would be cut to 10.
    for (QWidget *box : QList<QWidget *>(m_rangeBoxes))
        adaptBoxRange(box);
    const QVector<QPointer<QWidget>> checked(m_checkers.keyBegin(), m_checkers.keyEnd());
    for (const QPointer<QWidget> &widget : checked) {
        if (widget)
            updateStateForBox(widget);
    }
    // Passive boxes are reset too, so edits waiting in them are lost; the revert button relies on
    // this.
    for (const QList<QWidget *> *list : {&m_activeBoxes, &m_passiveBoxes}) {
        const QVector<QPointer<QWidget>> boxes(list->begin(), list->end());
        for (const QPointer<QWidget> &box : boxes) {
            if (box)
                resetValueForBox(box);
        }
    }
}

// --- passive boxes and buttons -----------------------------------------------------------------

void UiPresetConnector::submitPassiveBoxValues()
{
    if (!m_preset)
        return;
    bool allTaken = true;
    // A copy, because each write can run slots that destroy boxes or change m_passiveBoxes.
    const QVector<QPointer<QWidget>> boxes(m_passiveBoxes.begin(), m_passiveBoxes.end());
    for (const QPointer<QWidget> &box : boxes) {
        if (!box)
            continue;
        const Zan::TIAddr addr = addrForBox(box);
        const QVariant value = valueForBox(box);
        // After an accepted write the mark is left to onValueChanged, which compares the box
        // again. One refusal does not stop the remaining boxes from being written.
        if (tryWrite(m_preset, addr, value))
            continue;
        // A refused box keeps its edit and its mark, so the user sees what was not applied.
        allTaken = false;
        // Tested again, since the attempted write may have destroyed the box.
        if (box)
            setStyleProperty(box, "dirty", isDirty(m_preset, addr, value));
    }
    updateButtonsState();
    // With no passive boxes allTaken stays true, so the signal is emitted then as well.
    if (allTaken)
        emit submittedChangesToPreset();
}

void UiPresetConnector::updateButtonsState()
{
    // The dirty property on the widgets is the only record of pending edits; a box without it
    // counts as not dirty.
    const bool anyDirty = std::any_of(m_passiveBoxes.cbegin(), m_passiveBoxes.cend(),
                                      [](const QWidget *box) { return box->property("dirty").toBool(); });
    if (m_applyButton)
        m_applyButton->setEnabled(anyDirty);
    if (m_revertButton)
        m_revertButton->setEnabled(anyDirty);
}

// --- checkers, ranges, marks ------------------------------------------------------------------

void UiPresetConnector::recordDependency(QWidget *widget, const Zan::TIBAddr &addrs)
{
    // Every evaluation records what it read: a checker may read an address only on some runs.
    if (!m_dependencies.contains(addrs, widget))
        m_dependencies.insert(addrs, widget);
}

void UiPresetConnector::updateStateForBox(QWidget *widget)
{
    const auto checker = m_checkers.constFind(widget);
    if (checker == m_checkers.constEnd() || !*checker)
        return;
    const Checker check = *checker; // the checker may replace itself
    switch (check(PresetProxy(widget, this))) {
    case Unchanged:
        break;
    case Hidden:
        // Hiding leaves the enabled state as it was.
        widget->setVisible(false);
        break;
    case Disabled:
        // Shown again explicitly, or a widget hidden by an earlier run would stay hidden.
        widget->setVisible(true);
        setEnabledOrCheckable(widget, false);
        break;
    case Enabled:
        widget->setVisible(true);
        setEnabledOrCheckable(widget, true);
        break;
    }
}

void UiPresetConnector::setEnabledOrCheckable(QWidget *widget, bool on)
{
    // A group box loses its check box instead of being disabled, because disabling it would
    // disable every widget inside it.
    auto *group = qobject_cast<QGroupBox *>(widget);
    if (!group) {
        widget->setEnabled(on);
        return;
    }
    // Qt checks a group box when it becomes checkable; unblocked, that toggled signal would be
    // taken for an edit and written to the preset.
    const QSignalBlocker blocker(group);
    group->setCheckable(on);
    const Zan::TIAddr addr = addrForBox(group);
    // Replaces the check Qt has just set with the stored value.
    if (on && m_preset && m_preset->hasAddress(addr))
        group->setChecked(m_preset->readValue(addr).toBool());
}

void UiPresetConnector::updateStyleForBox(QWidget *box)
{
    if (!m_preset)
        return;
    const Zan::DPreset::Range range = m_preset->recommendedRange(addrForBox(box));
    const double x = valueForBox(box).toDouble();
    // Both ends count as inside: for 1 to 5, 5 is not marked and 5.1 is. The comparison is in
    // preset units, and in this form NaN is marked too.
    setStyleProperty(box, "isRangeViolated", !(range.first <= x && x <= range.second));
}

void UiPresetConnector::adaptBoxRange(QWidget *box)
{
    const Zan::TIAddr addr = addrForBox(box);
    // Asks the description rather than the preset's items, so a box gets its range even while the
    // preset holds no item there.
    if (!m_preset || !m_preset->presetDescription()->hasAddress(addr))
        return;
    Zan::DPreset::Range range = m_preset->deviceSpecRange(addr);
    const auto conversion = m_presetToUi.constFind(box);
    if (conversion != m_presetToUi.constEnd()) {
        // A conversion may reverse the order: swapSign turns -10 to 40 into 10 and -40, which the
        // swap below makes -40 to 10.
        range.first = (*conversion)(QVariant(range.first)).toDouble();
        range.second = (*conversion)(QVariant(range.second)).toDouble();
        if (range.first > range.second)
            std::swap(range.first, range.second);
    }
    // initBoxRange takes only kinds with a range.
    kindOf(box)->setRange(box, range.first, range.second);
}

void UiPresetConnector::onRangeChanged(const Zan::TIAddr &addr)
{
    // Only the marks depend on the recommended range; the limits of the widget come from
    // deviceSpecRange and stay as they are.
    for (QWidget *box : findBoxes(addr, m_rangeBoxes))
        updateStyleForBox(box);
}

bool UiPresetConnector::checkPlaintextValidity(QPlainTextEdit *edit, const QString &text)
{
    const Zan::TIAddr addr = addrForBox(edit);
    if (!m_preset || addr.isEmpty())
        return false;
    // The description is looked up by the tag of the last address step alone.
    const Zan::TreeItemDescription *description = m_preset->itemDescriptionByTag(addr.last().first);
    if (!description)
        return false;
    QString repaired;
    // For text, max() limits the length: with a maximum of 8, ten characters are cut to the first
    // 8, and a negative maximum leaves an empty text.
    if (double(text.size()) > description->max())
        repaired = text.left(truncatedToInt(std::max(0.0, description->max())));
    else if (description->isLegalValue(text))
        return true;
    else
        repaired = description->cleanData(text).toString();
    // Setting the same text again would come straight back here, forever.
    if (repaired == edit->toPlainText())
        return false;
    // setPlainText moves the cursor to the start, so its place is kept and capped: position 10 in
    // a text cut to 8 characters becomes 8.
    const int position = edit->textCursor().position();
    // Emits textChanged, so the repaired text passes through this check in a nested call and is
    // reported from there. That is why the outer call returns false.
    edit->setPlainText(repaired);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::min(position, repaired.size()));
    edit->setTextCursor(cursor);
    return false;
}

} // namespace ZanGui
