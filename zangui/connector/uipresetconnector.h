#pragma once

#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"

#include <QList>
#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

#include <functional>

class QAbstractButton;
class QComboBox;
class QPlainTextEdit;
class QWidget;

namespace ZanGui {

// Binds the editor widgets of a window to addresses of one preset and keeps both in step: edits of
// active boxes are written at once, passive boxes wait for the apply button, ranges follow the
// preset, values outside the recommended range are marked, and checkers decide from preset values
// whether a widget is hidden, disabled or enabled.
//
// A widget of a kind the connector does not know (or one without a range, for initBoxRange) is
// not bound, with a warning. Widgets destroyed before the connector are dropped from every list.
// A write the preset refuses (it throws) restores the widget from the preset.
class UiPresetConnector : public QObject
{
    Q_OBJECT

public:
    enum ElementState : int { Unchanged = 0, Hidden = 1, Disabled = 2, Enabled = 3 };

    // What a checker may see: read access to the preset on behalf of one widget. Every read records
    // the address, so the checker is run again when a value there changes.
    class PresetProxy
    {
    public:
        PresetProxy(QWidget *widget, UiPresetConnector *connector);

        // Invalid when the preset lacks the address.
        QVariant read(const Zan::TIAddr &addr) const;
        QVariantList readBatch(const Zan::TIBAddr &addrs) const;
        bool hasAddressDescription(const Zan::TIAddr &addr) const;
        Zan::TIAddr myAddress() const;

    private:
        QWidget *m_widget;
        UiPresetConnector *m_connector;
    };

    using Checker = std::function<ElementState(PresetProxy)>;
    using Conversion = std::function<QVariant(QVariant)>;

    UiPresetConnector(Zan::DPreset *preset, QObject *parent);
    // The connector becomes a child of the preset.
    explicit UiPresetConnector(Zan::DPreset *preset);
    ~UiPresetConnector() override;

    // Moves the binding to another preset; the caller refreshes with updateUiFromPreset.
    void resetPreset(Zan::DPreset *preset, bool makeChild);
    Zan::DPreset *preset() const { return m_preset.data(); }

    void addBox(QWidget *box, const Zan::TIAddr &addr);
    void addPassiveBox(QWidget *box, const Zan::TIAddr &addr);
    void addBoxWithChecker(QWidget *box, const Zan::TIAddr &addr, Checker checker);
    void addChecker(QWidget *widget, Checker checker);
    void initBoxRange(QWidget *box);
    void setUiTransformationsForBox(QWidget *box, Conversion uiToPreset, Conversion presetToUi);
    void setRelativeBoxAddr(QWidget *box, const Zan::TIAddr &addr);
    void setBaseAddr(const Zan::TIAddr &addr);
    void setButtons(QAbstractButton *apply, QAbstractButton *revert);

    Zan::TIAddr addrForBox(const QObject *box) const;
    // The box's value in preset units; invalid for a kind that shows no value of its own.
    QVariant valueForBox(const QWidget *box) const;
    QVariant ui2Preset(QVariant value, const QWidget *box) const;
    QVector<QWidget *> findBoxes(const Zan::TIAddr &addr, const QList<QWidget *> &boxes) const;
    QList<QWidget *> boxesAffectedByAddr(const Zan::TIAddr &addr) const;

    void updateUiFromPreset();
    // Writes every passive box; a box the preset refuses stays dirty, and submittedChangesToPreset
    // is emitted only when every write was taken.
    void submitPassiveBoxValues();
    void updateStyleForBox(QWidget *box);

signals:
    void submittedChangesToPreset();

private:
    void onValueChanged(const Zan::TIAddr &addr);
    void onRangeChanged(const Zan::TIAddr &addr);
    void boxChanged(QWidget *box, const QVariant &value);

    // A widget of no known kind is left unbound, with a warning.
    void bind(QList<QWidget *> &list, QWidget *box, const Zan::TIAddr &addr);
    void watch(QWidget *widget);
    void forget(QObject *object);
    void recordDependency(QWidget *widget, const Zan::TIBAddr &addrs);
    // The value as the box shows it: through the box's preset-to-widget conversion, if it has one.
    QVariant presetToUi(QWidget *box, const QVariant &value) const;
    void resetValueForBox(QWidget *box);
    void updateStateForBox(QWidget *widget);
    void setEnabledOrCheckable(QWidget *widget, bool on);
    void adaptBoxRange(QWidget *box);
    void updateButtonsState();
    // Whether the edit's text may be written; a text the item does not allow is repaired in place
    // (which comes back as a new edit) and refused.
    bool checkPlaintextValidity(QPlainTextEdit *edit, const QString &text);

    QList<QWidget *> m_activeBoxes;
    QList<QWidget *> m_passiveBoxes;
    QList<QWidget *> m_rangeBoxes;
    QPointer<QAbstractButton> m_applyButton;
    QPointer<QAbstractButton> m_revertButton;
    QMap<QWidget *, Checker> m_checkers;
    QMultiHash<Zan::TIBAddr, QWidget *> m_dependencies;
    QMap<QWidget *, Conversion> m_uiToPreset;
    QMap<QWidget *, Conversion> m_presetToUi;
    QPointer<Zan::DPreset> m_preset;
    Zan::TIAddr m_baseAddr;
    bool m_registeringChecker = false;
    bool m_updatingWidgets = false;
    bool m_writingFromWidget = false;
    // The "addr" property of the bound widgets: reading a dynamic property searches the class's
    // properties first, which made up most of the cost of a preset change.
    QHash<const QObject *, Zan::TIAddr> m_relativeAddrs;
    // The same by address, so that a preset change finds its boxes without a pass over all of them.
    QMultiHash<Zan::TIAddr, QWidget *> m_boxesByRelativeAddr;
};

// Puts a value into a widget by its kind (editor, check box, spin boxes, buttons, slider, text
// fields, combo box by index or, when marked with dataBox, by item data); nothing for another kind.
void setDataOnBox(QObject *box, const QVariant &value);
// Marks a combo box whose value is the current item's data rather than its index.
QComboBox *dataBox(QComboBox *box);

} // namespace ZanGui
