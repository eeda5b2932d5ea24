#pragma once

#include <QListView>

// The list of the project's presets: a context menu and Ctrl+Shift+Up/Down to move a preset and to
// delete it, reported as requests (the model is left alone). Only the left button selects.
class JovPresetListView : public QListView
{
    Q_OBJECT

public:
    // Room for a few rows whatever the scale: a column too short for its panel once left it one.
    static constexpr int MinimumRows = 3;
    QSize minimumSizeHint() const override;

    explicit JovPresetListView(QWidget *parent = nullptr);

    void setCurrentRow(int row);
    void moveCurrentUp();
    void moveCurrentDown();

signals:
    void sigCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void deleteRequested(int row);
    void presetSwapRequested(int rowA, int rowB);

protected slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int rows() const;
};
