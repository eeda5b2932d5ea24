#include "app/system/deviceeditor/deviceeditor.h"

#include <QLabel>
#include <QVBoxLayout>

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/filtermodelnovirtualmatrix.h"
#include "qel/store/scenariodbmanager.h"

// Placeholder until the editor's pages land: it follows the selection, so that the window can route to
// it, and says that editing is not there yet.
class DeviceEditorPrivate
{
public:
    Qel::FilterModelNoVirtualMatrix *objects = nullptr;
    QPointer<Qel::DeviceObject> object;
};

DeviceEditor::DeviceEditor(Qel::ScenarioDbManager *manager, Qel::SystemConnectedDevicesModel *,
                           Qel::ScenarioConfiguration *, DeviceActionManager *, Qel::Simulation *, ZanGui::EqGui *,
                           const AbstractConWindowFactory *, QList<QAction *>, QWidget *parent)
    : QWidget(parent), d(std::make_unique<DeviceEditorPrivate>())
{
    d->objects = new Qel::FilterModelNoVirtualMatrix(manager->part<Qel::DevicesModel>(), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Editing devices is not supported in this build yet."), this));
}

DeviceEditor::~DeviceEditor() = default;

void DeviceEditor::selectObject(Qel::DeviceObject *object)
{
    Qel::DeviceObject *shown = d->objects->rowForObject(object) < 0 ? nullptr : object;
    if (shown == d->object)
        return;
    d->object = shown;
    emit showingObject(shown);
    emit deviceMayBeDisplayedInPlotChanged();
}

QObject *DeviceEditor::currentObject() const
{
    return d->object.data();
}

ZanGui::AbstractTreeTableModel *DeviceEditor::currentEq() const
{
    return nullptr;
}

QString DeviceEditor::currentEqName() const
{
    return {};
}

std::shared_ptr<const Zan::FirFilter> DeviceEditor::currentFir() const
{
    return {};
}

bool DeviceEditor::hasDsp() const
{
    return false;
}

Qel::AmplifierObject *DeviceEditor::ampObject() const
{
    return nullptr;
}

void DeviceEditor::exportCurrentDbPresetToBinary() {}

void DeviceEditor::exportCurrentDbPresetToXml() {}

void DeviceEditor::exportXglc() {}
