#include "app/designer/widgets/globalideditor.h"

#include "zangui/style/globalstyleparams.h"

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
    // The style's link colour reads on the dark line edit.
    format.setForeground(QBrush(ZanGui::GlobalStyleParams::instance()->linkFontColor()));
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
