#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LisoAreaGeomPageAnnularSector;
class LisoAreaGeomPageRect;
class LisoAreaGeomPageSector;
class LisoAreaGeomPageTrapez;
class LisoAveragePage;
class ObjectEditorHeader;
class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QStackedWidget;
class WidgetModelConnector;

namespace Qel {
class ListenerObject;
class ListenerObjectsModel;
class ScenarioDbManager;
} // namespace Qel

// The pane that edits the scenario's audience one listener object at a time: the selector and name,
// position and orientation, the page of the object's kind, the sound-field readout of a position, its
// colour and the subsystem made for it. Every field is bound to the object's keys.
class ListenerObjectEditor : public QWidget
{
    Q_OBJECT

public:
    // Asks for a colour (initial, parent, title); an invalid colour for none. Tests hand in their own.
    using ColourChooser = std::function<QColor(const QColor &initial, QWidget *parent, const QString &title)>;

    // addActions: the window's actions that add listener objects; the add menu gets a copy with the
    // clone action behind a separator. The manager outlives the editor.
    ListenerObjectEditor(Qel::ScenarioDbManager *manager, const QList<QAction *> &addActions, QWidget *parent = nullptr);
    ~ListenerObjectEditor() override;

    void setColourChooser(ColourChooser chooser) { m_colourChooser = std::move(chooser); }

    // Null when there is none or it was destroyed.
    Qel::ListenerObject *currentObject() const;
    void selectObject(Qel::ListenerObject *obj);
    QAction *cloneAction() const { return m_cloneAction; }

    void onObjectSelected(int row);
    void updateUiStructure();
    void cloneCurrentArea();
    void createAutoEq();
    void letUserPickColour();
    void updateColourButtonAppearance();

signals:
    void showingObject(Qel::ListenerObject *obj);

private:
    void buildForm();

    Qel::ScenarioDbManager *m_manager;
    Qel::ListenerObjectsModel *m_listeners;
    QAction *m_cloneAction;
    QPointer<Qel::ListenerObject> m_current;
    WidgetModelConnector *m_connector;
    QList<QAction *> m_addActions;
    ColourChooser m_colourChooser;

    ObjectEditorHeader *m_header = nullptr;
    QWidget *m_basicControls = nullptr;
    QStackedWidget *m_extraStack = nullptr;
    LisoAreaGeomPageRect *m_rectPage = nullptr;
    LisoAreaGeomPageSector *m_sectorPage = nullptr;
    LisoAreaGeomPageAnnularSector *m_annulPage = nullptr;
    LisoAreaGeomPageTrapez *m_trapezPage = nullptr;
    LisoAveragePage *m_averagePage = nullptr;
    QWidget *m_soundField = nullptr;
    QDoubleSpinBox *m_splBox = nullptr;
    QCheckBox *m_isComputedBox = nullptr;
    QPushButton *m_colourButton = nullptr;
    QPushButton *m_createAutoEqButton = nullptr;
};
