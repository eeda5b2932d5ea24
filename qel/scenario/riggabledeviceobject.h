#pragma once

#include "qel/scenario/deviceobject.h"

#include <memory>
#include <utility>

namespace Qel {

class FrameDescription;
class SpeakerComponentDescription;
class SpeakerLibrary;
class SpeakerSystemDescription;
class SystemComponentGeometry;

// A device made of loudspeaker components that can be rigged, angled and steered: a loudspeaker
// system (plain or beam-steered) or a speaker group standing for several. Editors and views reach the
// components through short-lived proxies. Everything is read through the derived class or the
// speaker library; nothing is cached here.
class RiggableDeviceObject : public DeviceObject
{
    Q_OBJECT

public:
    // One view of one component. Keep it no longer than the editor line or computation that asked:
    // once the object behind it is gone, dbObjectWithKeys() answers null.
    class ComponentProxy
    {
    public:
        virtual ~ComponentProxy();
        // The object holding the component's fields and the keys it answers them under.
        virtual std::pair<AbstractPersistentObject *, FieldKeyFamily> dbObjectWithKeys() const = 0;
        virtual RiggableDeviceObject *parentSystem() const = 0;

        // A field of the component in its type; T's default value once the object is gone.
        template <class T>
        T get(FieldKey<T> field) const
        {
            const auto [object, keys] = dbObjectWithKeys();
            return object ? object->get(keys.key(field)) : T();
        }
        // A field as it is held; an invalid value once the object is gone.
        QVariant variant(FieldName field) const;
        SpeakerComponentDescription speakerDescription() const;
        FrameDescription frameDescription() const;
        SystemComponentGeometry geometry() const;
        int filterSetting() const;
        // 0 speaker component, 1 frame, 2 neither (a type the library does not know).
        int category() const;

    private:
        QString typeId() const;
        const SpeakerLibrary *library() const;
    };

    // 0 when the library holds a speaker component of that id, else 1 when it holds such a frame,
    // else 2.
    static int componentCategory(const SpeakerLibrary *library, const QString &typeId);

    RiggableDeviceObject(DevicesModel *model, const QSqlRecord &record);
    ~RiggableDeviceObject() override;

    // The keys under which this object answers a loudspeaker system's fields (what an editor's connector
    // takes): the fields' own for a system, for a group the keys it reports its members' fields under.
    virtual FieldKeyFamily systemKeys() const = 0;
    // A loudspeaker system's field as this object answers it, of the field's type.
    template <class T>
    FieldKey<T> systemKey(FieldKey<T> field) const
    {
        return systemKeys().key(field);
    }
    virtual SpeakerSystemDescription description() const = 0;
    // The base frame included.
    virtual int nComponents() const = 0;
    virtual std::unique_ptr<ComponentProxy> componentProxy(int index) = 0;
    // Stands for a physical device.
    virtual bool isMapped() const = 0;
    // Sets the allowed angle nearest to angle and answers it.
    virtual double setComponentToClosestAngle(double angle, int index) = 0;

    const SpeakerLibrary *speakerLib() const;
    int systemCategory() const;
    int nMaxComponents() const;
    bool hasRigging() const;
    bool hasBeamsteering() const;
    // Of component 0; an empty one when the device gives no proxy.
    FrameDescription baseFrameDescription() const;
    // 1 stacked upwards (also without rigging), 0 hanging from the base frame.
    int lineArrayDirection() const;
    bool isManualPinpoint() const;

signals:
    void somethingChangedOnComponent(const QString &key, int index);
};

} // namespace Qel
