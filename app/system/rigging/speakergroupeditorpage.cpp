/*
 * Moves a page from one group to the next: setObject swaps the signal connections, lets the
 * subclass prepare, hands the group to the connector and refreshes, in that order.
 */
#include "app/system/rigging/speakergroupeditorpage.h"

#include "app/system/kit/widgetmodelconnector.h"

#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"

SpeakerGroupEditorPage::SpeakerGroupEditorPage(QWidget *parent)
    : QWidget(parent)
    , m_connector(new WidgetModelConnector(this))
{
}

SpeakerGroupEditorPage::~SpeakerGroupEditorPage() = default;

void SpeakerGroupEditorPage::setObject(Qel::SpeakerGroupObject *group)
{
    // Only a repeated non-null group is skipped. Null always goes on, so the page is still
    // disabled when the old group was destroyed and the QPointer had already cleared itself.
    if (group == m_group.data() && group)
        return;
    if (m_group)
        disconnect(m_group, nullptr, this, nullptr);
    m_group = group;
    if (group) {
        connect(group, &Qel::SpeakerGroupObject::memberChanged, this,
                [this](Qel::LoudspeakerSystemObject *, const QString &key) {
                    if (showsMemberKey(key))
                        updateUiState();
                });
        connect(group, &Qel::AbstractPersistentObject::somethingChanged, this, [this](const QString &key) {
            if (showsGroupKey(key))
                updateUiState();
        });
        prepareFor(group);
    }
    m_connector->setObject(group);
    updateUiState();
}

bool SpeakerGroupEditorPage::showsGroupKey(const QString &) const
{
    return true;
}

void SpeakerGroupEditorPage::prepareFor(Qel::SpeakerGroupObject *) {}
