#pragma once

// The input mix grid (InputMixModel) in a table view with the routing delegate and row header, a caption in
// the corner and hover tracking. Its users read the result with writeToPreset.

#include <QVector>
#include <QWidget>

class QLabel;
class QTableView;

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace KrelCon {

class InputMixModel;

class InputMixWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InputMixWidget(QWidget *parent = nullptr);
    ~InputMixWidget() override;

    void readPreset(const Zan::DPreset *preset);
    void writeToPreset(Zan::DPreset *preset);
    void updateChannelNames(const Zan::DPreset *preset);
    void updateFallbacks(const Zan::DPreset *preset);
    void setAccentChannel(const Zan::TIAddr &channel);
    void setDanteAvailable(bool available);
    void setChannelFormulas(const QVector<QVector<int>> &outputsPerChannel);

    InputMixModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCornerCaption();

    InputMixModel *m_model;
    QTableView *m_view;
    QLabel *m_caption;
};

} // namespace KrelCon
