#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ZanGui {

// A centred panel with an explanation, a progress bar and a cancel button.
class ProgressAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressAnimation(QWidget *parent = nullptr);

public slots:
    void setBusy(bool busy);
    // Below 0 the bar shows only that something goes on.
    void setProgress(double fraction);
    void setExplanation(const QString &text);

signals:
    void cancelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_explanation;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};

} // namespace ZanGui
