/*
 * Builds spin boxes that only display a value, and works out from an element's proxy whether its
 * filter combo and gain box should be shown.
 */
#include "app/system/rigging/riggingwidgets.h"

#include "qel/speakers/speakercomponentdescription.h"
#include "zangui/input/cautiousboxes.h"

#include <QComboBox>
#include <QSignalBlocker>

QDoubleSpinBox *makeReadOnlySpinBox(QWidget *parent, const QString &suffix, double min, double max, int decimals)
{
    auto *box = new ZanGui::CautiousDoubleSpinBox(parent);
    box->setSuffix(suffix);
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

void updateFilterCombo(QComboBox *combo, const Qel::RiggableDeviceObject::ComponentProxy *proxy)
{
    const QStringList settings = proxy ? proxy->speakerDescription().filterSettings : QStringList();
    combo->setVisible(settings.size() > 1);
    // A null proxy gives an empty list and so returns here, which is why proxy is used below
    // without a check.
    if (settings.size() <= 1)
        return;
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (int i = 0; i < settings.size(); ++i)
        combo->addItem(settings.at(i), i);
    // findData gives -1 for a setting that isn't in the list, which leaves the combo without a
    // selection.
    combo->setCurrentIndex(combo->findData(proxy->filterSetting()));
}

bool showsElementGain(const Qel::RiggableDeviceObject::ComponentProxy *proxy, const Qel::RiggableDeviceObject *object)
{
    return proxy && proxy->category() == 0 && object && !object->hasBeamsteering();
}
