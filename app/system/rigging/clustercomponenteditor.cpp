/*
 * Shows one line per component of the current system, plus its weight and, in some setups, a tilt
 * box. setObject() moves the change signal and the weight binding to the new system and then
 * rebuilds the lines, each working on a proxy for its component. A changed base setup rebuilds
 * them again for certain system categories. The system is held by a guarded pointer, so it may be
 * deleted while the editor lives.
 */
#include "app/system/rigging/clustercomponenteditor.h"

#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/clustercomponenteditorline.h"
#include "app/system/rigging/riggingwidgets.h"
#include "qel/scenario/fieldkeys.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

ClusterComponentEditor::ClusterComponentEditor(QWidget *parent)
    : QWidget(parent)
    , m_weightBox(makeReadOnlySpinBox(this, QStringLiteral(" kg"), 0, 9999, 2))
    , m_tiltBox(new QDoubleSpinBox(this))
    , m_tiltLabel(new QLabel(tr("Tilt"), this))
    , m_componentsLayout(new QVBoxLayout)
    , m_connector(new WidgetModelConnector(this))
{
    m_tiltBox->setSuffix(QStringLiteral("°"));
    m_tiltBox->setDecimals(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("<h3>Components</h3>"), this));
    auto *grid = new QGridLayout;
    grid->addWidget(m_tiltLabel, 0, 0);
    grid->addWidget(m_tiltBox, 0, 1);
    grid->addWidget(new QLabel(tr("Weight"), this), 0, 2);
    grid->addWidget(m_weightBox, 0, 3);
    layout->addLayout(grid);
    m_componentsLayout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(m_componentsLayout);
    // Bound once for the editor's lifetime; setObject() later tells the connector which system and
    // keys to read.
    m_connector->add(Qel::CalcField::Weight, m_weightBox);
}

ClusterComponentEditor::~ClusterComponentEditor()
{
    // The lines go first, while the editor's other members still exist. The destructor has to be
    // defined in this file, where the line type held by the unique pointers is complete.
    m_lines.clear();
}

Qel::RiggableDeviceObject *ClusterComponentEditor::object() const
{
    return m_object.data();
}

void ClusterComponentEditor::setObject(Qel::RiggableDeviceObject *object)
{
    if (object != m_object.data()) {
        // Without this the former system would go on triggering rebuilds for the new one.
        if (m_object)
            disconnect(m_object, nullptr, this, nullptr);
        m_object = object;
        if (object)
            connect(object, &Qel::AbstractPersistentObject::somethingChanged, this,
                    &ClusterComponentEditor::onSystemObjectChanged);
        m_connector->setObject(object, object ? object->systemKeys() : Qel::FieldKeyFamily());
    }
    updateUi();
}

void ClusterComponentEditor::updateUi()
{
    resetComponentsBoxes();
    m_connector->updateUi();
}

void ClusterComponentEditor::resetComponentsBoxes()
{
    // Lines are never reused, because each is tied to the proxy it was built with.
    while (!m_lines.empty())
        removeComponentEdit();
    if (!m_object)
        return;
    const int n = m_object->nComponents();
    while (lineCount() < n)
        addComponentEdit();
    const bool tilt = n == 1 || m_object->hasBeamsteering();
    m_tiltBox->setVisible(tilt);
    m_tiltLabel->setVisible(tilt);
    if (tilt && !m_lines.empty()) {
        // The tilt edits element 0's mount angle.
        WidgetModelConnector *first = m_lines.front()->connector();
        // The binding belongs to the first line's connector, which is replaced at every rebuild,
        // so it has to be made anew each time.
        first->add(Qel::ComponentField::MountAngle, m_tiltBox);
        first->updateUiWidget(m_tiltBox);
    }
}

void ClusterComponentEditor::addComponentEdit()
{
    Q_ASSERT(m_object);
    // The count before the push is the index of the new component: with two lines present, the
    // third gets proxy 2.
    auto line = std::make_unique<ClusterComponentEditorLine>(this, m_object->componentProxy(lineCount()));
    m_componentsLayout->addWidget(line->container());
    m_lines.push_back(std::move(line));
}

void ClusterComponentEditor::removeComponentEdit()
{
    if (m_lines.empty())
        return;
    m_componentsLayout->removeWidget(m_lines.back()->container());
    m_lines.pop_back();
}

void ClusterComponentEditor::onSystemObjectChanged(const QString &key)
{
    // System keys may carry a prefix before the field name, so the end of the key is compared.
    if (!key.endsWith(Qel::CalcField::BaseSetup) || !m_object)
        return;
    const int category = m_object->systemCategory();
    if (category == 1 || category == 4)
        resetComponentsBoxes();
}
