#pragma once

#include "zan/device/vendorid.h"

#include <QDialog>
#include <QSet>
#include <QString>

#include <memory>

class QFileDialog;
class QLabel;
class QListView;

namespace Qel {
class DCRUniversal;
class DbManager;
} // namespace Qel

// Picks another designer project file and the presets in it to copy into the working project: a file
// browser beside what the file is, whether its presets can be imported, and its presets, all selected.
// It only chooses; the caller imports from selectedProjectDb() while the dialog still exists.
class PresetImportDialog : public QDialog
{
    Q_OBJECT

public:
    enum SelectionState { NothingSelected, CannotOpen, Unreadable, IncompatibleType, ConvertibleType, SameType };
    Q_ENUM(SelectionState)

    PresetImportDialog(const Qel::DCRUniversal *repository, Zan::DeviceTypeId currentType, const QString &startFolder,
                       QWidget *parent = nullptr);
    ~PresetImportDialog() override;

    QString selectedFile() const;
    QSet<int> selectedPresetIds() const;
    SelectionState selectionState() const;
    QString currentProjectTypeName() const;
    QString selectedProjectTypeName() const;
    static QString message(SelectionState state);
    const Qel::DbManager *selectedProjectDb() const { return m_selectedDb.get(); }

public slots:
    // The file browser's current file changed.
    void onFileChanged(const QString &path);

private:
    // A name typed into the browser's file name box, relative to its folder or absolute.
    void onFileNameTyped(const QString &text);
    void onBrowserAccepted();
    void updateMetaInfo();
    Zan::DeviceTypeId selectedType() const;

    const Qel::DCRUniversal *m_repository;
    Zan::DeviceTypeId m_currentType;
    std::unique_ptr<Qel::DbManager> m_selectedDb;
    QString m_selectedPath; // absolute; the file m_selectedDb was made for
    QFileDialog *m_fileBrowser;
    QLabel *m_info;
    QListView *m_presetList;
};
