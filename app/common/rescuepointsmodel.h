#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDir>
#include <QIcon>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

// The rescue points of one tag as a table: date, name, and a button cell that deletes the point.
class RescuePointsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum State { Usable = 0, FromNewerVersion = 1, Unreadable = 2, DependenciesMissing = 4 };

    struct PointInfo
    {
        QDateTime time;
        QString name;
        int state = Usable;
        // Rich text for the details pane.
        QString details;
        // What keeps an unusable point from being restored, in the user's words (a damaged file, one
        // from a newer version, ...); empty when the helper cannot tell.
        QString reason;
    };

    // What the owning window knows about its rescue points.
    class Helper
    {
    public:
        virtual ~Helper() = default;
        virtual PointInfo inspect(const QString &path) = 0;
        // Reopens the point in the owning window.
        virtual void restore(const QString &path) = 0;
    };

    // Asked before a point is deleted, with its file name; true lets the deletion go ahead.
    using DeleteConfirmation = std::function<bool(const QString &fileName)>;

    RescuePointsModel(const QDir &folder, const QString &tag, std::unique_ptr<Helper> helper, const QIcon &deleteIcon,
                      QObject *parent = nullptr);
    ~RescuePointsModel() override;

    void rescanDir();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The edit role on the button cell deletes the row's point after the confirmation; the result of the
    // deletion (false when declined).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Without one, the prompter asks with no parent.
    void setDeleteConfirmation(DeleteConfirmation confirmation);
    bool removeFile(int row);
    QString pathForRow(int row) const;
    void restoreFromIdx(const QModelIndex &index);
    int nUseableRescuePoints() const;
    // The reasons of the points that cannot be restored, each once, in list order.
    QStringList unusableReasons() const;

private:
    struct Entry
    {
        QString fileName;
        PointInfo info;
    };

    QDir m_folder;
    QString m_tag;
    QIcon m_deleteIcon;
    QVector<Entry> m_entries;
    std::unique_ptr<Helper> m_helper;
    DeleteConfirmation m_confirmDelete;
};
