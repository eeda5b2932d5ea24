#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class QAbstractItemModel;
class QAction;
class QValidator;
class WidgetModelConnector;

namespace Qel {
class AbstractPersistentObject;
}

// The strip on top of an object editor: a selector over the objects of one scenario model, a rename
// button that turns the selector into a name field (written as "name" through the editor's connector),
// an add button with the editor's add actions and a remove button. Choosing and removing are the
// editor's to carry out; the header never changes the model.
class ObjectEditorHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ObjectEditorHeader(QWidget *parent = nullptr);
    ~ObjectEditorHeader() override;

    // Before any other use. column: the model column holding the objects' names.
    void init(WidgetModelConnector *connector, QAbstractItemModel *model, int column, const QList<QAction *> &addActions);
    // Rename and remove follow the bound object's isLocked and isRemovable; both off without one.
    void updateEnabledStates();
    // The object of the selector's current item; null when there is none.
    Qel::AbstractPersistentObject *currentObject() const;
    void setCurrentRow(int row);
    void setNameValidator(const QValidator *validator);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Every change of the selector's current row; -1 when it became empty.
    void objectSelected(int row);
    void removeRequested();

private:
    struct Form;
    std::unique_ptr<Form> ui;
    WidgetModelConnector *m_connector = nullptr;
};
