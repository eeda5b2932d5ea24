/*
 * Pulls the string literals out of C++ source and the quotations out of an XHTML page, and tells
 * whether a quotation matches one of a set of literals. Both source entry points run one scanner,
 * whose reading helpers take the position by reference and move it past what they read.
 * ProgramTexts::add sorts literals into exact texts and patterns, so it has to run before contains
 * can find anything. Literals and page quotes both have their white space collapsed, so line
 * wrapping on either side does not prevent a match.
 */
#include "manualtexts.h"

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>

namespace ManualTexts {

namespace {

QString collapsed(const QString &text) { return text.simplified(); }

// "&File" -> "File", "&&" -> "&".
QString withoutAccelerators(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // A lone "&" is dropped even at the end of the text. "Save & Close" leaves two spaces
        // behind, which is why callers collapse the result afterwards.
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

// Decodes one literal's body starting after its opening quote; i ends after the closing quote.
QString readLiteral(const QString &s, int &i)
{
    QString out;
    while (i < s.size() && s.at(i) != QLatin1Char('"')) {
        QChar c = s.at(i++);
        if (c == QLatin1Char('\\') && i < s.size()) {
            const QChar e = s.at(i++);
            switch (e.unicode()) {
            // White space escapes become a plain space, so that collapsing later merges them with
            // their neighbours.
            case 'n': case 't': case 'r': out += QLatin1Char(' '); break;
            case 'u':
                out += QChar(s.mid(i, 4).toUShort(nullptr, 16));
                i += 4;
                break;
            default: out += e; break;
            }
            continue;
        }
        out += c;
    }
    // Without a closing quote this leaves i beyond the end of s, so callers must test i against
    // the size before they use it as an index.
    ++i;
    return out;
}

void skipSpaceAndComments(const QString &s, int &i)
{
    // Loops because comments and white space can alternate. At the end of s, midRef gives an empty
    // string that matches neither comment opener, so the loop returns; an unterminated comment
    // runs to the end.
    for (;;) {
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        if (s.midRef(i, 2) == QLatin1String("//")) {
            i = s.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                i = s.size();
        } else if (s.midRef(i, 2) == QLatin1String("/*")) {
            i = s.indexOf(QLatin1String("*/"), i + 2);
            i = i < 0 ? s.size() : i + 2;
        } else {
            return;
        }
    }
}

} // namespace

// Reduces a label to its words: "&Open:\tCtrl+O" is cut at the tab, loses its "&" and then one
// final colon, giving "Open".
QString shownText(const QString &text)
{
    QString shown = collapsed(withoutAccelerators(text.section(QLatin1Char('\t'), 0, 0)));
    if (shown.endsWith(QLatin1Char(':')))
        shown.chop(1);
    return shown.trimmed();
}

namespace {

// Reads one literal and those adjacent to it (one text) from just after its opening quote.
QString readJoinedLiteral(const QString &s, int &i)
{
    QString text = readLiteral(s, i);
    for (;;) {
        int j = i;
        skipSpaceAndComments(s, j);
        if (j >= s.size() || s.at(j) != QLatin1Char('"'))
            return collapsed(withoutAccelerators(text));
        i = j + 1;
        text += readLiteral(s, i);
    }
}

bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The argument of a translation call that holds the text: tr("text"), QT_TR_NOOP("text"),
// translate("context", "text"), QT_TRANSLATE_NOOP("context", "text"); -1 for any other name.
int textArgumentOf(const QStringRef &name)
{
    static const struct {
        const char *name;
        int textArgument;
    } calls[] = {{"tr", 0}, {"trUtf8", 0}, {"QT_TR_NOOP", 0}, {"translate", 1}, {"QT_TRANSLATE_NOOP", 1},
                 {"QT_TRANSLATE_NOOP3", 1}};
    for (const auto &call : calls)
        if (name == QLatin1String(call.name))
            return call.textArgument;
    return -1;
}

// The literals of the source, every one or only those a translation call takes as its text.
QStringList literals(const QString &s, bool translatableOnly)
{
    QStringList found;
    int textArgument = -1; // of the call whose opening parenthesis came last, while its arguments are read
    int argument = 0;
    int i = 0;
    while (i < s.size()) {
        skipSpaceAndComments(s, i);
        if (i >= s.size())
            break;
        const QChar c = s.at(i);
        // A character literal ('"' among them); a quote after a digit separates digits (1'000).
        if (c == QLatin1Char('\'') && !(i > 0 && s.at(i - 1).isLetterOrNumber())) {
            // Steps over both quotes and the character between them: three characters for 'x',
            // four for an escaped one such as '\n'.
            i += s.midRef(i + 1, 1) == QLatin1String("\\") ? 4 : 3;
            textArgument = -1;
            continue;
        }
        if (isIdentifierChar(c)) {
            const int begin = i;
            while (i < s.size() && isIdentifierChar(s.at(i)))
                ++i;
            const QStringRef name = s.midRef(begin, i - begin);
            int j = i;
            skipSpaceAndComments(s, j);
            // Any other name resets the state, so a literal counts as translatable only if nothing
            // but literals and commas precede it in the call: tr(flag ? "a" : "b") yields neither.
            textArgument = j < s.size() && s.at(j) == QLatin1Char('(') ? textArgumentOf(name) : -1;
            if (textArgument >= 0) {
                i = j + 1;
                argument = 0;
            }
            continue;
        }
        if (c != QLatin1Char('"')) {
            ++i;
            textArgument = -1;
            continue;
        }
        ++i;
        const QString text = readJoinedLiteral(s, i);
        if (!translatableOnly || (textArgument >= 0 && argument == textArgument))
            found.append(text);
        // The context of translate("context", "text") is followed by its text.
        int j = i;
        skipSpaceAndComments(s, j);
        // For translate("Menu", "Open"), "Menu" is argument 0 while 1 is wanted, so the comma
        // moves on to argument 1 and "Open" is taken. After that the state is cleared, and a
        // disambiguation string that follows is not taken for a text.
        if (textArgument > argument && j < s.size() && s.at(j) == QLatin1Char(',')) {
            ++argument;
            i = j + 1;
        } else {
            textArgument = -1;
        }
    }
    return found;
}

} // namespace

QStringList sourceLiterals(const QString &s) { return literals(s, false); }

QStringList translatableLiterals(const QString &s) { return literals(s, true); }

void ProgramTexts::add(const QStringList &literals)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d{1,2}"));
    for (const QString &literal : literals) {
        // A rich-text literal ("<h3>Auto EQ Source Curve</h3>") shows as its plain text.
        const QString text = Qt::mightBeRichText(literal) ? shownText(QTextDocumentFragment::fromHtml(literal).toPlainText())
                                                          : literal;
        QString letters = text;
        letters.remove(placeholder);
        // Texts with fewer than two letters are left out, as they would say little about a match:
        // "%1 s" is skipped, "%1 dB" is kept.
        if (std::count_if(letters.cbegin(), letters.cend(), [](QChar c) { return c.isLetter(); }) < 2)
            continue;
        if (!text.contains(placeholder)) {
            m_plain.insert(text);
            continue;
        }
        QString pattern;
        int at = 0;
        for (auto m = placeholder.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch found = m.next();
            // Each placeholder stands for one run of characters without spaces, and the text
            // between is escaped to match literally. "Copied %1 of %2" accepts "Copied 3 of 12"
            // but not "Copied 3 files of 12".
            pattern += QRegularExpression::escape(text.mid(at, found.capturedStart() - at)) + QStringLiteral("\\S+");
            at = found.capturedEnd();
        }
        pattern += QRegularExpression::escape(text.mid(at));
        // Anchored so that the whole quote has to match; otherwise the pattern for "%1 dB" would
        // also accept any longer sentence containing "3 dB".
        m_patterns.append(QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
    }
}

// The comparison is exact and case-sensitive, so the quote must already be in collapsed form. The
// patterns are tried one by one only when the exact lookup fails.
bool ProgramTexts::contains(const QString &quote) const
{
    if (m_plain.contains(quote))
        return true;
    return std::any_of(m_patterns.cbegin(), m_patterns.cend(),
                       [&](const QRegularExpression &p) { return p.match(quote).hasMatch(); });
}

// Needs well-formed XML. The lists keep document order, and duplicates stay in them.
Page readPage(const QByteArray &html)
{
    static const QRegularExpression quotationMark(QStringLiteral("[\"\u201c\u201d\u201e\u00ab\u00bb]"));
    Page page;
    QXmlStreamReader xml(html);
    int inQuote = 0;
    bool isMessage = false;
    QString stateWindow;
    QString quote;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("q")) {
                // Counts nesting, so a q inside another q adds its text to the outer quote instead
                // of starting its own.
                if (inQuote++ == 0) {
                    quote.clear();
                    const QStringRef kind = xml.attributes().value(QLatin1String("class"));
                    isMessage = kind == QLatin1String("message") || kind == QLatin1String("state");
                    stateWindow = kind == QLatin1String("state")
                                      ? xml.attributes().value(QLatin1String("data-window")).toString()
                                      : QString();
                }
            }
            if (xml.name() == QLatin1String("meta") && xml.attributes().value(QLatin1String("name")) == QLatin1String("windows"))
                page.windows += xml.attributes().value(QLatin1String("content")).toString().split(
                    QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const char *attribute : {"href", "src"}) {
                const QStringRef value = xml.attributes().value(QLatin1String(attribute));
                if (!value.isEmpty())
                    page.links.append(value.toString());
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("q") && --inQuote == 0) {
                // A state quote without a data-window value has an empty stateWindow and ends up
                // among the messages.
                if (!stateWindow.isEmpty())
                    page.stateQuotes[stateWindow].append(collapsed(quote));
                else
                    (isMessage ? page.messages : page.quotes).append(collapsed(quote));
            }
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one run of text in several pieces, for instance around a
            // child element, so the quote is gathered here and stored only at its end tag.
            if (inQuote > 0)
                quote += xml.text();
            else if (xml.text().toString().contains(quotationMark))
                page.bareQuotes.append(collapsed(xml.text().toString()));
            break;
        default:
            break;
        }
    }
    // A parse error ends the loop early. The page then holds what was read up to that point,
    // without a quote still open, and the error gives the line.
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

} // namespace ManualTexts
