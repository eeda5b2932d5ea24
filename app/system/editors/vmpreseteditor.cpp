/*
 * Shows a virtual-matrix preset as a tool box with one channel editor for each output. Instead of
 * patching pages, it rebuilds the whole box whenever the object, the preset, its top-level
 * structure or the name of an auto EQ changes. During a transition of the database manager a
 * rebuild is only noted and made up for when the transition ends. Call init() before setObject(),
 * because pages are created only when the simulation is known. Listeners are told through
 * currentEqChanged when they should fetch currentEqModel() again.
 */
#include "app/system/editors/vmpreseteditor.h"

#include "app/system/editors/virtualmatrixchanneleditor.h"

#include "qel/autoeq/autoeqsmodel.h"
#include "qel/presetstore/virtualmatrixpresetobject.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeaddresses.h"
#include "zangui/style/globalstyleparams.h"

#include <QToolBox>
#include <QVBoxLayout>

namespace {

// Built once, when the style is there, and kept.
const QIcon &pageIcon(bool current)
{
    static QIcon up, down;
    QIcon &icon = current ? up : down;
    // A null icon means the style was not there last time, so it is tried again on each call until
    // it succeeds.
    if (icon.isNull()) {
        if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
            icon = style->icon(current ? QStringLiteral("chevronup32") : QStringLiteral("chevrondown32"),
                               Zan::IconColourScheme::Table);
    }
    return icon;
}

} // namespace

void VmPresetEditor::LaterDeleter::operator()(QToolBox *box) const
{
    box->deleteLater();
}

VmPresetEditor::VmPresetEditor(QWidget *parent)
    : QWidget(parent), m_toolBox(new QToolBox(this)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_toolBox.get());
}

// The box is also a child of this widget. The deleter only schedules its deletion, the base class
// then deletes it as a child, and Qt discards the pending event.
VmPresetEditor::~VmPresetEditor() = default;

void VmPresetEditor::init(const Qel::Simulation *simulation, Qel::ScenarioDbManager *manager)
{
    Q_ASSERT(simulation && manager);
    m_simulation = simulation;
    m_manager = manager;
    connect(manager, &Qel::ScenarioDbManager::transitionFinished, this, [this] {
        if (!m_rebuildPending)
            return;
        // Cleared before the rebuild, so that a request put off during it is not lost. Several
        // requests within one transition end in a single rebuild.
        m_rebuildPending = false;
        updateUiStructure();
    });
    if (auto *autoEqs = manager->part<Qel::AutoEqsModel>()) {
        connect(autoEqs, &Qel::AbstractPersistentObjectsModel::objectChanged, this,
                [this](int, const QString &field) {
                    if (field == QLatin1String("name"))
                        updateUiStructure();
                });
    }
}

void VmPresetEditor::setObject(Qel::VirtualMatrixObject *obj)
{
    if (obj == m_object.data())
        return;
    // Must happen while m_object still points to the old object; otherwise the old preset would go
    // on triggering rebuilds here.
    if (m_object && m_object->preset())
        disconnect(m_object->preset(), nullptr, this, nullptr);
    m_object = obj;
    if (obj && obj->preset()) {
        Zan::DPreset *preset = obj->preset();
        connect(preset, &Zan::DPreset::structureChanged, this, [this](const Zan::TIAddr &parent) {
            // Only changes directly below the device root rebuild the pages; changes deeper in the
            // tree are ignored here.
            if (parent == Zan::TIAddr{Zan::DeviceTag})
                updateUiStructure();
        });
        connect(preset, &Zan::DPreset::presetChanged, this, &VmPresetEditor::updateUiStructure);
    }
    updateUiStructure();
}

void VmPresetEditor::updateUiStructure()
{
    if (m_manager && m_manager->isInTransition()) {
        m_rebuildPending = true;
        return;
    }
    // The old box goes with its pages, later: this may run inside one of their signals.
    std::unique_ptr<QToolBox, LaterDeleter> box(new QToolBox(this));
    // replaceWidget() hands back the layout item of the old box, which the caller has to delete.
    // The box itself is not deleted by this.
    delete m_layout->replaceWidget(m_toolBox.get(), box.get(), Qt::FindChildrenRecursively);
    // The old box lives until the event loop deletes it and is no longer in the layout, so it
    // would otherwise stay visible over the new one.
    m_toolBox->hide();
    m_toolBox = std::move(box);
    // These editors are pages of the old box and go with it, so the pointers must not be kept.
    m_channelEditors.clear();
    // Without an object the new box stays empty, and currentEqModel() gives null.
    if (!m_object)
        return;
    Qel::VirtualMatrixPresetObject *presetObject = m_object->presetObject();
    Zan::DPreset *preset = m_object->preset();
    if (preset && m_simulation) {
        const QList<Zan::TIAddr> outputs = preset->compileAddrs(
            Zan::everyOutput());
        for (const Zan::TIAddr &address : outputs) {
            auto *editor = new VirtualMatrixChannelEditor(this);
            editor->init(m_simulation);
            editor->setChannel(m_object.data(), address);
            connect(editor, &VirtualMatrixChannelEditor::eqElementHovered, this, &VmPresetEditor::eqElementHovered);
            const int output = address.last().second;
            m_toolBox->addItem(editor, QIcon(), presetObject ? presetObject->nameForOutput(output) : QString());
            // Appended in step with addItem(), so that a page's index is also the index of its
            // editor; currentEqModel() depends on this.
            m_channelEditors.append(editor);
        }
    }
    // Connected only after the pages are in, because adding the first one already changes the
    // current index. The icons and the signal are then handled once below.
    connect(m_toolBox.get(), &QToolBox::currentChanged, this, [this] {
        updateToolBoxIcons();
        emit currentEqChanged();
    });
    updateToolBoxIcons();
    emit currentEqChanged();
}

void VmPresetEditor::updateToolBoxIcons()
{
    const int current = m_toolBox->currentIndex();
    for (int i = 0; i < m_toolBox->count(); ++i)
        m_toolBox->setItemIcon(i, pageIcon(i == current));
}

ZanGui::DynamicEqTableModel *VmPresetEditor::currentEqModel() const
{
    // The index is -1 while the box has no pages.
    const int current = m_toolBox->currentIndex();
    return current >= 0 && current < m_channelEditors.size() ? m_channelEditors.at(current)->currentEqModel() : nullptr;
}
