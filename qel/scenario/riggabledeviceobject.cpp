/*
 * Answers questions about a riggable device by looking its type ids up in the speaker library and
 * by passing on fields of the system description that the derived class supplies. A component
 * proxy reads its type id through dbObjectWithKeys() and reaches the library by way of its parent
 * system and the devices model. The proxy's object, the parent, the model and the library may each
 * be null, and the lookups then return a default-constructed value instead of failing.
 */
#include "qel/scenario/riggabledeviceobject.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"

namespace Qel {

namespace {

using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;

} // namespace

RiggableDeviceObject::ComponentProxy::~ComponentProxy() = default;

QVariant RiggableDeviceObject::ComponentProxy::variant(FieldName field) const
{
    // Object and keys are fetched together on each call, because the key a component field is held
    // under depends on the object that holds it.
    const auto [object, keys] = dbObjectWithKeys();
    return object ? object->variant(keys.key(field)) : QVariant();
}

QString RiggableDeviceObject::ComponentProxy::typeId() const
{
    return get(ComponentField::ComponentType);
}

const SpeakerLibrary *RiggableDeviceObject::ComponentProxy::library() const
{
    const RiggableDeviceObject *system = parentSystem();
    return system ? system->speakerLib() : nullptr;
}

SpeakerComponentDescription RiggableDeviceObject::ComponentProxy::speakerDescription() const
{
    const SpeakerLibrary *lib = library();
    return lib ? lib->componentForId(ComponentId(typeId())) : SpeakerComponentDescription();
}

FrameDescription RiggableDeviceObject::ComponentProxy::frameDescription() const
{
    const SpeakerLibrary *lib = library();
    return lib ? lib->frameDescriptionByKey(ComponentId(typeId())) : FrameDescription();
}

SystemComponentGeometry RiggableDeviceObject::ComponentProxy::geometry() const
{
    const SpeakerLibrary *lib = library();
    return lib ? lib->geometryForId(ComponentId(typeId())) : SystemComponentGeometry();
}

int RiggableDeviceObject::ComponentProxy::filterSetting() const
{
    return get(ComponentField::FilterSetting);
}

int RiggableDeviceObject::ComponentProxy::category() const
{
    return componentCategory(library(), typeId());
}

int RiggableDeviceObject::componentCategory(const SpeakerLibrary *library, const QString &typeId)
{
    // Without a library both tests fail and the answer is 2, the same as for an unknown type, so
    // callers need no null check of their own.
    const ComponentId id(typeId);
    if (library && library->containsComponent(id))
        return 0;
    if (library && library->containsFrame(id))
        return 1;
    return 2;
}

RiggableDeviceObject::RiggableDeviceObject(DevicesModel *model, const QSqlRecord &record)
    : DeviceObject(model, record)
{
}

RiggableDeviceObject::~RiggableDeviceObject() = default;

const SpeakerLibrary *RiggableDeviceObject::speakerLib() const
{
    return devicesModel() ? devicesModel()->speakerLib() : nullptr;
}

int RiggableDeviceObject::systemCategory() const
{
    return description().systemCategory;
}

int RiggableDeviceObject::nMaxComponents() const
{
    return description().nMaxComponents;
}

bool RiggableDeviceObject::hasRigging() const
{
    return description().hasRigging();
}

bool RiggableDeviceObject::hasBeamsteering() const
{
    return description().hasBeamsteering();
}

FrameDescription RiggableDeviceObject::baseFrameDescription() const
{
    // A device without components has no base, so proxy 0 is not asked for.
    if (nComponents() <= 0)
        return FrameDescription();
    // Proxies are views handed to editors, hence not const; reading one changes nothing.
    const std::unique_ptr<ComponentProxy> base = const_cast<RiggableDeviceObject *>(this)->componentProxy(0);
    return base ? base->frameDescription() : FrameDescription();
}

int RiggableDeviceObject::lineArrayDirection() const
{
    // Decided before the frame is looked at: without rigging the answer is 1 whatever component 0
    // is. With rigging, frameCategory 0 gives 0 and every other category gives 1.
    if (!hasRigging())
        return 1;
    return baseFrameDescription().frameCategory == 0 ? 0 : 1;
}

bool RiggableDeviceObject::isManualPinpoint() const
{
    // systemKey() translates the field first, so the same read works for a single system and for a
    // group that reports the field under another key.
    return get(systemKey(LsField::IsManualPinpoint));
}

} // namespace Qel
