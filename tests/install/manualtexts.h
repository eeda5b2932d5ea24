#pragma once

// What the manual's check reads: the string literals of the sources, the texts the manual's pages quote,
// and whether a quote is one of the program's texts.

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace ManualTexts {

// The string literals of C++ source text as the program shows them: escapes decoded, adjacent literals
// joined, accelerator marks dropped ("&File" is "File", "&&" is "&"), white space collapsed. Literals in
// comments do not count.
QStringList sourceLiterals(const QString &source);
// The literals of the source that are texts for people: those a translation call takes (tr, QT_TR_NOOP,
// translate and QT_TRANSLATE_NOOP with their context), not log lines, object names or keys.
QStringList translatableLiterals(const QString &source);
// A text as a window shows it, in the form quotes take: accelerator marks dropped, a menu entry's shortcut
// (after a tab) and a label's closing colon left off, white space collapsed.
QString shownText(const QString &text);

// The program's texts, for lookups: literals as they stand, and those with placeholders (%1 .. %99) as
// patterns in which a placeholder stands for one word (a name, a number): "Open %1" is "Open KEP", but not
// "Open The Manual". Literals with fewer than two letters besides their
// placeholders say nothing about a quote and are left out.
class ProgramTexts
{
public:
    void add(const QStringList &literals);
    bool contains(const QString &quote) const;

private:
    QSet<QString> m_plain;
    QVector<QRegularExpression> m_patterns;
};

// One page of the manual, read as XML (the pages are written well-formed so that this check can read them).
struct Page
{
    QString error;            // empty when the page is well-formed
    QStringList windows;      // the windows the page is about: <meta name="windows" content="a b"/>
    QStringList quotes;       // the text of every <q> but the messages, white space collapsed
    // The text of every <q class="message"> (a box that needs a fault to appear) and <q class="state"> (a
    // text the window shows only in a state of the devices or the design, such as a selected array).
    QStringList messages;
    // The quotes of a state the page names (<q class="state" data-window="channel-with-channel">): texts of
    // that window in that state, by the window's name.
    QMap<QString, QStringList> stateQuotes;
    QStringList bareQuotes;   // text outside <q> that holds a quotation mark: a quote the check would miss
    QStringList links;        // every href and src
};
Page readPage(const QByteArray &html);

} // namespace ManualTexts
