#include "app/designer/widgets/globalideditor.h"

#include <QInputMethodEvent>
#include <QTextCharFormat>

GlobalIdEditor::GlobalIdEditor(QWidget *parent)
    : ZanGui::LineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &GlobalIdEditor::updateHighlighting);
}

void GlobalIdEditor::updateHighlighting(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.isEmpty())
        return;
    QTextCharFormat format;
    format.setForeground(QBrush(Qt::blue));
    // The format's start is relative to the cursor: this one begins at the first character.
    const QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::TextFormat, -cursorPosition(), int(parts.first().size()), format}};
    QInputMethodEvent event(QString(), attributes);
    // The line edit's own handling, so the highlight does not run again.
    QLineEdit::inputMethodEvent(&event);
}

void GlobalIdEditor::inputMethodEvent(QInputMethodEvent *event)
{
    ZanGui::LineEdit::inputMethodEvent(event);
    updateHighlighting(text());
}
