#pragma once

#include <QWidget>

class QLabel;
class QMovie;

// The translucent panel over the whole designer window while a long operation runs (FIRs computed
// and saved, a preset downloaded, curves written): it blocks the controls by lying on top of them.
// Calls do not nest: one endBlocking hides it.
class JovDevGlassOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit JovDevGlassOverlay(QWidget *parent);

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QMovie *animation() const { return m_movie; }

public slots:
    void beginBlockingForFirComputation(const QString &name);
    void beginBlockingForDownload(const QString &name);
    // Keeps the message it had.
    void beginBlocking();
    void endBlocking();

private:
    QLabel *m_title;
    QLabel *m_message;
    QLabel *m_animationLabel;
    QMovie *m_movie;
};
