#pragma once

#include <QAbstractListModel>
#include <QList>

class QAction;

namespace ZanGui {

class AbstractPresetManager;
class ZanPalette;

// A list of presets in three columns (name, info text, a menu button with the row's actions) with a
// placeholder row after the presets while a new preset is being named.
class AbstractPresetListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The manager becomes the model's parent.
    explicit AbstractPresetListModel(AbstractPresetManager *manager);
    ~AbstractPresetListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The edit role names the preset: the placeholder row stores a new one, other rows rename. False
    // when the name or the store is refused; the refusal's text is shown.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    virtual QString fixupName(const QString &name, const QModelIndex &index) = 0;
    virtual QList<QAction *> actionList(int row) const = 0;
    virtual int nPresets() const = 0;
    virtual QString presetName(int row) const = 0;
    virtual void newPreset(const QString &name) = 0;
    // False when the library refused the name.
    virtual bool renamePresetIfValid(int row, const QString &name) = 0;
    // Empty here.
    virtual QString infoText(int row) const;

    // Adds the placeholder row (once); its index.
    QModelIndex startInsertion();
    // Removes the placeholder row, if any.
    void endInsertion();
    bool refersToInsertion(const QModelIndex &index) const;

    AbstractPresetManager *manager() const { return m_manager; }

protected:
    // Tells the user why a preset was not stored; an information box here.
    virtual void showFailure(const QString &text);

private:
    bool m_insertion = false;
    AbstractPresetManager *m_manager;
    ZanPalette &m_palette;
};

} // namespace ZanGui
