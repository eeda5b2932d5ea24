/*
 * Edits a device through its element 0 alone: type, filter setting and tilt, with the weight shown
 * read-only. Two connectors serve the boxes, because the weight is found under the system's keys
 * and the rest under the element's. setObject fills the combos first, then points both connectors
 * at the new object and refreshes them, so that the stored values find their entries.
 */
#include "app/system/rigging/singlespeakereditor.h"

#include "app/logging.h"
#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/riggingwidgets.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/speakers/systemcomponentgeometry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

SingleSpeakerEditor::SingleSpeakerEditor(QWidget *parent)
    : QWidget(parent)
    , m_typeCombo(new QComboBox(this))
    , m_filterCombo(new QComboBox(this))
    , m_weightBox(makeReadOnlySpinBox(this, QStringLiteral(" kg"), 0, 9999, 2))
    , m_tiltBox(new QDoubleSpinBox(this))
    , m_systemConnector(new WidgetModelConnector(this))
    , m_componentConnector(new WidgetModelConnector(this))
{
    m_tiltBox->setSuffix(QStringLiteral("°"));
    m_tiltBox->setDecimals(1);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(tr("Tilt"), this), 0, 0);
    grid->addWidget(m_tiltBox, 0, 1);
    grid->addWidget(new QLabel(tr("Weight"), this), 0, 2);
    grid->addWidget(m_weightBox, 0, 3);
    grid->addWidget(m_typeCombo, 1, 0, 1, 2);
    grid->addWidget(m_filterCombo, 1, 2, 1, 2);

    m_systemConnector->add(Qel::CalcField::Weight, m_weightBox);
    m_componentConnector->add(Qel::ComponentField::ComponentType, m_typeCombo);
    m_componentConnector->add(Qel::ComponentField::FilterSetting, m_filterCombo);
    m_componentConnector->add(Qel::ComponentField::MountAngle, m_tiltBox);
}

SingleSpeakerEditor::~SingleSpeakerEditor() = default;

void SingleSpeakerEditor::setObject(Qel::RiggableDeviceObject *object)
{
    // If m_object has already become null while a proxy is still held, passing null compares
    // equal; the second condition makes sure the old proxy is dropped in that case too.
    if (object != m_object.data() || (!object && m_proxy)) {
        if (m_object)
            disconnect(m_object, nullptr, this, nullptr);
        m_object = object;
        m_proxy = object ? object->componentProxy(0) : nullptr;
        if (object) {
            updateTypeSelection();
            updateFilterSelection();
        }
        m_systemConnector->setObject(object, object ? object->systemKeys() : Qel::FieldKeyFamily());
        if (m_proxy) {
            const auto [element, keys] = m_proxy->dbObjectWithKeys();
            m_componentConnector->setObject(element, keys);
        } else {
            m_componentConnector->setObject(nullptr);
        }
    }
    // Runs for an unchanged object as well, so a repeated call refreshes the values.
    m_systemConnector->updateUi();
    m_componentConnector->updateUi();
}

void SingleSpeakerEditor::updateTypeSelection()
{
    // Clearing and filling moves the current index; with signals on, the first entry could pass
    // for a choice of type.
    const QSignalBlocker blocker(m_typeCombo);
    m_typeCombo->clear();
    if (!m_object)
        return;
    const Qel::SpeakerSystemDescription system = m_object->description();
    const auto candidates = system.allowedComponentIds();
    if (candidates.isEmpty())
        qCCritical(lcApp) << "Speaker" << (system.name.isEmpty() ? QStringLiteral("-- unknown --") : system.name)
                          << "has no components defined!";
    const Qel::SpeakerLibrary *library = m_object->speakerLib();
    // The id is stored as the entry's data even when there is no library to supply a name.
    for (const auto &id : candidates)
        m_typeCombo->addItem(library ? library->geometryForId(id).name : QString(), id.toString());
}

void SingleSpeakerEditor::updateFilterSelection()
{
    updateFilterCombo(m_filterCombo, m_proxy.get());
}
