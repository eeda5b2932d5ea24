#pragma once

// The output configuration grid (OutputConfigurationModel) in a table view with the routing delegate and
// row header, a corner caption, hover tracking and the list of issues below.

#include "zan/device/xoverpresetinfoprovider.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QTableView;

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace KrelCon {

class OutputConfigurationModel;

class OutputConfigurationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OutputConfigurationWidget(QWidget *parent = nullptr);
    ~OutputConfigurationWidget() override;

    void readPreset(const Zan::DPreset *preset, const Zan::XoverPresetInfoProvider &catalogue);
    void writeToPreset(Zan::DPreset *preset);
    void updateChannelNames(const Zan::DPreset *preset);
    void setAccentChannel(const Zan::TIAddr &channel);
    QVector<QVector<int>> outputSelection() const;
    bool isConsistent() const;

    OutputConfigurationModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QLabel *issueLabel() const { return m_issues; }

signals:
    void configurationChanged();

public slots:
    void updateUI();
    void resizeTableCorner();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *m_view;
    QLabel *m_caption;
    QLabel *m_issues;
    OutputConfigurationModel *m_model;
};

} // namespace KrelCon
