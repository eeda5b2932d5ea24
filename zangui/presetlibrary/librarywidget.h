#pragma once

#include <QGroupBox>
#include <QList>

class QAction;
class QIcon;
class QPushButton;

namespace ZanGui {

class AbstractPresetListModel;
class PresetListView;

// A preset list with a button below it that starts naming a new preset in a placeholder row;
// cancelling the name editor removes the row again.
class LibraryWidget : public QGroupBox
{
    Q_OBJECT

public:
    // The model is not owned.
    LibraryWidget(AbstractPresetListModel *model, const QIcon &buttonIcon, const QString &buttonText,
                  const QString &buttonToolTip, QWidget *parent = nullptr);
    ~LibraryWidget() override;

    PresetListView *presetList() const { return m_view; }
    QList<int> currentlySelected() const;
    int nItemsSelected() const;
    void setMultiPresetActions(const QList<QAction *> &actions);
    void setNewPresetButtonEnabled(bool enabled);
    QPushButton *newPresetButton() const { return m_button; }

public slots:
    // Adds the placeholder row and opens its name editor.
    void startInsertion();

signals:
    void selectionChanged();

private:
    PresetListView *m_view;
    AbstractPresetListModel *m_model;
    QPushButton *m_button;
};

} // namespace ZanGui
