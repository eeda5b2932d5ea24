#pragma once

#include "zangui/presetlibrary/abstractpresetlistmodel.h"

#include <QStringList>

namespace Zan {
class DPreset;
}

namespace ZanGui {

class AbstractPresetLibrary;

// The preset list over a preset library: rows and one list of actions per preset follow the
// library's signals. Subclasses say which actions a preset offers, when they are enabled and what
// they do; reload() builds the first actions once the subclass is complete.
class AbstractLocalPresetListModel : public AbstractPresetListModel
{
    Q_OBJECT

public:
    // Neither is owned; the manager becomes the model's parent.
    AbstractLocalPresetListModel(AbstractPresetLibrary *library, AbstractPresetManager *manager);
    ~AbstractLocalPresetListModel() override;

    QList<QAction *> actionList(int row) const override;
    int nPresets() const override;
    QString presetName(int row) const override;
    // The manager stores the current settings under the name.
    void newPreset(const QString &name) override;
    bool renamePresetIfValid(int row, const QString &name) override;
    // The library's type text.
    QString infoText(int row) const override;

    virtual bool isActionEnabled(QAction *action, int row) const = 0;
    virtual void carryOutAction(int type, const Zan::DPreset *preset, int position) = 0;
    // The actions offered for one preset; each but the separators carries an int property "type".
    virtual QList<QAction *> buildActions(const Zan::DPreset *preset) = 0;

    void updateInternalData();
    void createActionsForRow(int row);
    void deleteActionsForRow(int row);
    void rebuildActions();

    AbstractPresetLibrary *library() const { return m_library; }

public slots:
    void reload();
    void updateActionsState();
    void onPresetAdded(int row);
    void onPresetChanged(int row);
    void onPresetDeleted(int row);
    void onPresetsMoved(int fromRowBegin, int fromRowEnd, int toRow);
    void onActionTriggered();

private:
    AbstractPresetLibrary *m_library;
    AbstractPresetManager *m_manager;
    QStringList m_names;
    QStringList m_types;
    QList<QList<QAction *>> m_actions;
};

} // namespace ZanGui
