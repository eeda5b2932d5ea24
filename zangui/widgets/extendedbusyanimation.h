#pragma once

#include <QWidget>

class QLabel;
class QMovie;

namespace ZanGui {

// A busy animation below an explanation, on a panel a style sheet may draw.
class ExtendedBusyAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit ExtendedBusyAnimation(const QString &fileName, QWidget *parent = nullptr);

    bool isBusy() const;

public slots:
    void setBusy(bool busy);
    void setExplanation(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QMovie *m_movie;
    QLabel *m_explanation;
    QLabel *m_animation;
};

} // namespace ZanGui
