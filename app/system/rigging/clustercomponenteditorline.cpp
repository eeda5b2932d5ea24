/*
 * Builds one row of the cluster editor: three field widgets go into a container, and a connector
 * ties them to the object and keys the proxy names. The constructor settles the filter choices and
 * gain visibility first, then registers the fields, sets the object and fills the widgets.
 */
#include "app/system/rigging/clustercomponenteditorline.h"

#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/riggingwidgets.h"
#include "qel/scenario/fieldkeys.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>

ClusterComponentEditor::ClusterComponentEditorLine::ClusterComponentEditorLine(
    ClusterComponentEditor *editor, std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> proxy)
    : m_editor(editor)
    , m_gainBox(new QDoubleSpinBox)
    , m_filterCombo(new QComboBox)
    , m_proxy(std::move(proxy))
    , m_container(new QWidget(editor))
    , m_connector(new WidgetModelConnector(editor))
    , m_typeText(new QLineEdit)
{
    m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_typeText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_container);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_typeText);
    row->addWidget(m_filterCombo);
    row->addWidget(m_gainBox);
    m_gainBox->setSuffix(QStringLiteral(" dB"));
    m_gainBox->setDecimals(1);

    updateFilterSelection();
    updateGainBoxVisibility();
    m_connector->addReadonly(Qel::CalcField::ComponentTypeString, m_typeText);
    m_connector->add(Qel::ComponentField::Gain, m_gainBox);
    m_connector->add(Qel::ComponentField::FilterSetting, m_filterCombo);
    // Without a proxy the row keeps its registered fields, but the connector gets no object.
    if (m_proxy) {
        const auto [object, keys] = m_proxy->dbObjectWithKeys();
        m_connector->setObject(object, keys);
    }
    m_connector->updateUi();
}

ClusterComponentEditor::ClusterComponentEditorLine::~ClusterComponentEditorLine()
{
    // The connector's parent is the editor, so deleting the container would leave it behind. It
    // goes while the widgets registered with it still exist.
    delete m_connector;
    // Out of the layout it would still be drawn where it stood until the event loop deletes it.
    m_container->hide();
    // Takes the three field widgets along, since the layout made them children of the container.
    m_container->deleteLater();
}

void ClusterComponentEditor::ClusterComponentEditorLine::updateFilterSelection()
{
    updateFilterCombo(m_filterCombo, m_proxy.get());
}

void ClusterComponentEditor::ClusterComponentEditorLine::updateGainBoxVisibility()
{
    m_gainBox->setVisible(showsElementGain(m_proxy.get(), m_editor->object()));
}
