/*
 * Supplies the small operations on the imported-text model that readers and transforms share:
 * overlaying formats, joining runs, finding styles, normalising style names and judging link
 * targets. Formats are overlaid field by field through lists of member pointers, where a field
 * without a value leaves the target alone. The link check and its warning text serve the step that
 * clears refused links, and addWarning keeps that text from being listed twice. The functions keep
 * no state between calls; what they change is the object they are called on.
 */
#include "io/textimport/model/ImportedText.h"

#include <array>

namespace qv::io {

namespace {

/// Copies every set field of `from` into `into`.
template<typename... Fields> void mergeSetFields(auto& into, const auto& from, Fields... fields)
{
    (
        [&](auto field) {
            // Tests whether the optional holds a value, not what the value is: a `bold` set to
            // false still overwrites true.
            if (from.*field)
                into.*field = from.*field;
        }(fields),
        ...);
}

/// Built-in word-processor style names as stored; an entry ending in a space matches as a prefix.
constexpr std::array<const char16_t*, 21> kBuiltinStyleNames {
    u"heading ",
    u"title",
    u"subtitle",
    u"caption",
    u"footnote text",
    u"footnote reference",
    u"endnote text",
    u"endnote reference",
    u"header",
    u"footer",
    u"index ",
    u"table of figures",
    u"annotation text",
    u"annotation reference",
    u"page number",
    u"line number",
    u"macro",
    u"toa heading",
    u"envelope address",
    u"envelope return",
    u"table of authorities",
};

// Matching is case-sensitive. "heading 2" matches the prefix entry "heading ", whereas "title
// page" does not match "title", which must be equal as a whole.
bool isBuiltinStyleName(const QString& name)
{
    for (const char16_t* entry : kBuiltinStyleNames) {
        const QString builtin = QString::fromUtf16(entry);
        const bool prefix = builtin.endsWith(u' ');
        if (prefix ? name.startsWith(builtin) : name == builtin)
            return true;
    }
    return false;
}

} // namespace

void ImportedCharFormat::mergeFrom(const ImportedCharFormat& other)
{
    // A field left out of this list would silently not be merged, so each field added to the
    // struct has to be added here too.
    mergeSetFields(*this, other, &ImportedCharFormat::bold, &ImportedCharFormat::italic,
        &ImportedCharFormat::underline, &ImportedCharFormat::strikethrough, &ImportedCharFormat::position,
        &ImportedCharFormat::fontFamily, &ImportedCharFormat::size, &ImportedCharFormat::color,
        &ImportedCharFormat::caps, &ImportedCharFormat::language);
}

void ImportedParaFormat::mergeFrom(const ImportedParaFormat& other)
{
    mergeSetFields(*this, other, &ImportedParaFormat::alignment, &ImportedParaFormat::leftIndent,
        &ImportedParaFormat::rightIndent, &ImportedParaFormat::firstLineIndent,
        &ImportedParaFormat::spaceBefore, &ImportedParaFormat::spaceAfter, &ImportedParaFormat::tabs,
        &ImportedParaFormat::lineSpacing);
}

// Compares each run with the last one kept, so a whole series of equal runs collapses into one.
// Text, note reference, text stays three runs, because a reference on either side prevents the
// join.
void ImportedParagraph::mergeRuns()
{
    QList<ImportedRun> merged;
    merged.reserve(runs.size());
    for (const ImportedRun& run : std::as_const(runs)) {
        if (!merged.isEmpty()) {
            ImportedRun& last = merged.last();
            if (last.format == run.format && last.characterStyle == run.characterStyle
                && last.hyperlink == run.hyperlink && last.noteIndex < 0 && run.noteIndex < 0) {
                last.text += run.text;
                continue;
            }
        }
        merged.append(run);
    }
    runs = merged;
}

void ImportedParagraph::removeNoteReferences()
{
    // The text runs on both sides of a removed reference stay separate; mergeRuns would have to be
    // called to join them.
    runs.removeIf([](const ImportedRun& run) { return run.noteIndex >= 0; });
}

void ImportedText::addWarning(const QString& text)
{
    if (!text.isEmpty() && !warnings.contains(text))
        warnings.append(text);
}

// The kind is compared as well, since a paragraph style and a character style may share a name.
// The pointer refers into `styles` and is valid only until that list changes.
const ImportedStyle* ImportedText::findStyle(const QString& name, int kind) const
{
    for (const ImportedStyle& style : styles) {
        if (style.kind == kind && style.name == name)
            return &style;
    }
    return nullptr;
}

ImportedParagraph makeParagraph(const QString& text, bool pageBreakBefore)
{
    ImportedParagraph paragraph;
    paragraph.pageBreakBefore = pageBreakBefore;
    // Empty text gives a paragraph without runs rather than one with an empty run.
    if (!text.isEmpty()) {
        ImportedRun run;
        run.text = text;
        paragraph.runs.append(run);
    }
    return paragraph;
}

QString builtinStyleDisplayName(const QString& name)
{
    // Done before matching, so that " heading   2" is recognised as "heading 2".
    QString simple = name.simplified();
    if (simple.isEmpty())
        return simple;
    // Handled apart because capitalising words would turn "toc 1" into "Toc 1" instead of "TOC 1".
    if (simple.startsWith(QLatin1String("toc ")))
        return QLatin1String("TOC ") + simple.mid(4);
    if (!isBuiltinStyleName(simple))
        return simple;
    // Raises the first letter of each word: "footnote text" becomes "Footnote Text". Digits are
    // not lower case and stay as they are.
    for (qsizetype i = 0; i < simple.size(); ++i) {
        const bool wordStart = i == 0 || simple.at(i - 1).isSpace();
        if (wordStart && simple.at(i).isLower())
            simple[i] = simple.at(i).toUpper();
    }
    return simple;
}

// Accepts by list: a target without a scheme, such as "page.html", is refused like one with an
// unlisted scheme.
bool isSupportedLinkAddress(const QString& target)
{
    if (target.startsWith(u'#'))
        return true;
    // A scheme is a letter followed by letters, digits, '+', '.' or '-', ended by ':'.
    qsizetype colon = -1;
    for (qsizetype i = 0; i < target.size(); ++i) {
        const QChar c = target.at(i);
        if (c == u':' && i > 0) {
            colon = i;
            break;
        }
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digit = c >= u'0' && c <= u'9';
        // Stops at the first character a scheme cannot hold, so in "a/b:c" the later colon is not
        // taken for the end of a scheme.
        if (!letter && !(i > 0 && (digit || c == u'+' || c == u'.' || c == u'-')))
            break;
    }
    if (colon < 0)
        return false;
    // Lower-cased so that "HTTP:" and "MailTo:" pass too.
    const QString scheme = target.left(colon).toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto");
}

QString unsupportedLinkWarning()
{
    return QStringLiteral("Links with unsupported addresses were removed.");
}

} // namespace qv::io
