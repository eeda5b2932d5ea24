/*
 * Holds the widgets for one element and fills them with the choices that its neighbour and the
 * system permit. The type list comes from the previous line, which asks its own geometry what may
 * follow, and so does the angle list, which also needs this element's geometry. Lists are refilled
 * with signals blocked, and only then does the connector's updateUi bring back the stored values.
 * The editor calls the notify methods when an element's type changes. A line without a previous
 * one is the base, whose type is only displayed and whose angle is a tilt entered as a number.
 */
#include "app/system/rigging/riggingsubeditorline.h"

#include "app/logging.h"
#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/riggingsubeditor.h"
#include "app/system/rigging/riggingwidgets.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/input/cautiousboxes.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QSignalBlocker>

namespace {

template <class Box>
Box *expanding(Box *box)
{
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

} // namespace

RiggingSubEditorLine::RiggingSubEditorLine(RiggingSubEditor *editor, RiggingSubEditorLine *previous,
                                           std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> proxy)
    : m_editor(editor)
    , m_previous(previous)
    , m_proxy(std::move(proxy))
    , m_typeContainer(new QWidget(editor))
    , m_connector(new WidgetModelConnector(editor))
    , m_typeCombo(expanding(new ZanGui::CautiousComboBox(m_typeContainer)))
    , m_gainBox(new ZanGui::CautiousDoubleSpinBox(m_typeContainer))
    , m_filterCombo(new ZanGui::CautiousComboBox(m_typeContainer))
{
    m_typeContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_typeContainer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_typeCombo);
    row->addWidget(m_filterCombo);
    row->addWidget(m_gainBox);
    m_gainBox->setSuffix(QStringLiteral(" dB"));
    m_gainBox->setDecimals(1);

    // The base tilt is a plain number; a later element can only use the angles its connection
    // allows, so it gets a combo that updateAngleSelection fills.
    if (isBaseElement()) {
        auto *tilt = new ZanGui::CautiousDoubleSpinBox(editor);
        tilt->setSuffix(QStringLiteral("°"));
        tilt->setDecimals(1);
        m_connector->add(Qel::ComponentField::MountAngle, tilt);
        m_angleWidget = tilt;
    } else {
        auto *angles = new ZanGui::CautiousComboBox(editor);
        m_connector->add(Qel::ComponentField::MountAngle, static_cast<QComboBox *>(angles));
        m_angleWidget = angles;
    }
    m_angleWidget->setProperty("dynamic", true);

    // The lists are filled before the connector gets its object, so that the stored values find
    // their entries when updateUi runs at the end.
    updateFilterSelection();
    updateGainBoxVisibility();
    updateTypeSelection();
    if (!isBaseElement())
        updateAngleSelection();

    // The type list depends on the element before: it is rebuilt before the stored type is selected.
    ZanGui::dataBox(m_typeCombo);
    m_connector->customSetters.insert(m_typeCombo, [this](QWidget *, const QVariant &value) {
        updateTypeSelection();
        ZanGui::setDataOnBox(m_typeCombo, value);
    });
    m_connector->addInternal(Qel::ComponentField::ComponentType, m_typeCombo,
                             QOverload<int>::of(&QComboBox::currentIndexChanged),
                             [](const QWidget *w) { return static_cast<const QComboBox *>(w)->currentData(); });
    m_connector->add(Qel::ComponentField::Gain, static_cast<QDoubleSpinBox *>(m_gainBox));
    m_connector->add(Qel::ComponentField::FilterSetting, m_filterCombo);

    if (m_proxy) {
        const auto [object, keys] = m_proxy->dbObjectWithKeys();
        m_connector->setObject(object, keys);
    }
    m_connector->updateUi();
}

RiggingSubEditorLine::~RiggingSubEditorLine()
{
    // The connector is a child of the editor and would outlive this line, yet its type setter
    // captures this, so it has to be deleted here.
    delete m_connector;
    // Out of the layout they would still be drawn where they stood until the event loop deletes them.
    m_typeContainer->hide();
    m_angleWidget->hide();
    m_typeContainer->deleteLater();
    m_angleWidget->deleteLater();
}

// Rebuilds the type list: for the base, the system's permitted components and frames; for other
// elements, what the previous one lets follow. Clearing and filling moves the current index, so
// signals are blocked, and the stored type has to be selected again afterwards.
void RiggingSubEditorLine::updateTypeSelection()
{
    const QSignalBlocker blocker(m_typeCombo);
    m_typeCombo->clear();
    const Qel::SpeakerSystemDescription system = m_editor->systemDescription();
    QList<QString> candidates;
    if (isBaseElement()) {
        for (const auto &id : system.allowedComponentIds())
            candidates << id.toString();
        for (const auto &id : system.allowedFrameIds())
            candidates << id.toString();
    } else {
        candidates = m_previous->allowedNextComponentIds();
    }
    if (candidates.isEmpty())
        qCCritical(lcApp) << "No allowed component for" << system.id.toString() << "after"
                          << (isBaseElement() ? QStringLiteral("NULL") : m_previous->currentGeometry().name);
    const Qel::SpeakerLibrary *library = m_editor->speakerLib();
    for (const QString &id : candidates) {
        // Without a library the entry has no name but still carries its id, which is what the
        // connector reads.
        const QString name =
            library ? library->geometryForId(Qel::SystemComponentGeometry::ComponentId(id)).name : QString();
        m_typeCombo->addItem(name, id);
    }
    if (isBaseElement())
        m_typeCombo->setEnabled(false);
    updateTypeSelectorEnabled();
}

// Asks the previous line which angles it allows to this element's present geometry; the entry's
// text is the name, its data the degrees. Does nothing for the base, whose angle widget isn't a
// combo.
void RiggingSubEditorLine::updateAngleSelection()
{
    auto *angles = qobject_cast<QComboBox *>(m_angleWidget);
    if (!angles || !m_previous)
        return;
    const QSignalBlocker blocker(angles);
    angles->clear();
    for (const auto &[angleDeg, name] : m_previous->allowedAnglesTo(currentGeometry()))
        angles->addItem(name, angleDeg);
}

void RiggingSubEditorLine::updateFilterSelection()
{
    updateFilterCombo(m_filterCombo, m_proxy.get());
}

void RiggingSubEditorLine::updateGainBoxVisibility()
{
    m_gainBox->setVisible(showsElementGain(m_proxy.get(), m_editor->object()));
}

void RiggingSubEditorLine::updateTypeSelectorEnabled()
{
    m_typeContainer->setEnabled(!m_editor->isSpeakerMapped());
}

// Filters, gain and angles depend on this element's type and are renewed. The type list isn't
// rebuilt directly, as it depends on the element before.
void RiggingSubEditorLine::notifyThisTypeChanged()
{
    updateFilterSelection();
    updateGainBoxVisibility();
    if (!isBaseElement())
        updateAngleSelection();
    m_connector->updateUi();
}

// This element's own type hasn't been changed, so only the two lists that depend on the neighbour
// are rebuilt.
void RiggingSubEditorLine::notifyPreviousTypeChanged()
{
    updateTypeSelection();
    updateAngleSelection();
    m_connector->updateUi();
}

void RiggingSubEditorLine::forceUpdateTypeSelector()
{
    updateTypeSelection();
    m_connector->updateUi();
}

Qel::SystemComponentGeometry RiggingSubEditorLine::currentGeometry() const
{
    return m_proxy ? m_proxy->geometry() : Qel::SystemComponentGeometry();
}

// The result is empty without a proxy or object, or when nothing may follow; the next line then
// has no types to offer and logs that.
QList<QString> RiggingSubEditorLine::allowedNextComponentIds() const
{
    QList<QString> ids;
    const Qel::RiggableDeviceObject *object = m_editor->object();
    if (!m_proxy || !object)
        return ids;
    for (const auto &id : currentGeometry().allowedNextComponentIds(m_editor->systemDescription(),
                                                                    object->baseFrameDescription()))
        ids << id.toString();
    return ids;
}

// Pairs each angle with its name, falling back to the number where there are fewer names than
// angles. Angles 0 and 2.5 with the single name "flat" give (0, "flat") and (2.5, "2.5°"), the
// decimal separator following the default locale.
QList<QPair<double, QString>> RiggingSubEditorLine::allowedAnglesTo(const Qel::SystemComponentGeometry &next) const
{
    QList<QPair<double, QString>> pairs;
    const Qel::RiggableDeviceObject *object = m_editor->object();
    if (!m_proxy || !object)
        return pairs;
    const auto connection = currentGeometry().connectionTo(next, object->baseFrameDescription());
    for (int i = 0; i < connection.allowedAngles.size(); ++i) {
        const double angleDeg = connection.allowedAngles.at(i);
        const QString name = i < connection.allowedAngleNames.size()
                                 ? connection.allowedAngleNames.at(i)
                                 : QStringLiteral("%1°").arg(QLocale().toString(angleDeg, 'f', 1));
        pairs.append({angleDeg, name});
    }
    return pairs;
}
