#pragma once

#include <QPointer>
#include <QWidget>

class WidgetModelConnector;

namespace Qel {
class SpeakerGroupObject;
}

// A page of the speaker group editor: shows one group through its connector and follows the changes of
// the group and its members that alter what the page shows.
class SpeakerGroupEditorPage : public QWidget
{
    Q_OBJECT

public:
    ~SpeakerGroupEditorPage() override;

    // The group's connections replace those of the group shown before.
    void setObject(Qel::SpeakerGroupObject *group);
    virtual void updateUiState() = 0;

protected:
    explicit SpeakerGroupEditorPage(QWidget *parent);

    // Whether a change of that member key, or of that group key (every one here), alters the page.
    virtual bool showsMemberKey(const QString &key) const = 0;
    virtual bool showsGroupKey(const QString &key) const;
    // Before the connector shows group (never null): nothing here.
    virtual void prepareFor(Qel::SpeakerGroupObject *group);

    QPointer<Qel::SpeakerGroupObject> m_group;
    WidgetModelConnector *const m_connector;
};
