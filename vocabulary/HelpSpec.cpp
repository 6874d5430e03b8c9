/*
 * Turns the key table into one plain text: a fixed preamble, then the tools, then the object specs
 * and what they nest. toolVocabularyText walks the table twice, first for the tool entries and
 * then for the rest, and keeps table order within each walk. The name prefixes decide which walk
 * takes an entry and where the second heading falls. helpSpecText keeps the first result for the
 * rest of the process.
 */
#include "vocabulary/HelpSpec.h"

#include "vocabulary/KeyVocabulary.h"

namespace qv::vocabulary {

namespace {

/// How references, lengths, colours and text markers are written, and how to work: the part of the
/// text that no table holds.
constexpr char kVocabularyPreamble[] = R"text(SELLEVON HEADLESS VOCABULARY
Every key is validated: an unknown key is an error that lists the accepted keys, and then nothing is changed.
Every editing call is ONE undo step; a call that fails changes nothing.

REFERENCES
  object    its id (a number) or its name when exactly one object has that name.
  page      a number (1 = the first page of the document, whatever its label) or a label string ("iv", "A-3").
  master    a master spread: id, prefix ("A") or full name ("A-Master"); master_page 1 = left / only page, 2 = right.
  story     a story id. A story is the text that flows through a thread of text frames (also: one table cell, one
            footnote). Offsets are UTF-16 positions in the story; a paragraph break counts 1.
  layer, style, swatch   by name (or id).

LENGTHS
  A number is points (1/72 inch). A string carries a unit: "210mm", "2.5cm", "1in", "3p6" (3 picas 6 points),
  "12pt", "96px"; arithmetic works: "210mm-2*12.7mm". Positions are measured from the top-left corner of the
  object's page, y down. Percentages (tint, opacity, scales) are 0..100.

COLORS
  A swatch name ("Brand Red"), or "none", "paper", "black", "registration", or a literal:
  "cmyk(0,100,0,0)" (percent), "rgb(255,0,0)", "#ff0000", "lab(50,10,-3)", "spot:PANTONE 185 C cmyk(0,91,76,0)".
  A literal becomes a swatch by itself (process: "C=0 M=100 Y=0 K=0"; spot: its name). A tint: { color , tint }.

TEXT MARKERS (inside any text)
  {{page}} current page number   {{next_page}} {{previous_page}} page where the story continues / comes from
  {{section}} section marker   {{last_page}}   {{file_name}}   {{footnote_number}}
  {{column_break}} {{frame_break}} {{page_break}} {{odd_page_break}} {{even_page_break}}   {{line_break}} forced line break
  {{tab}} {{right_indent_tab}} {{indent_here}} {{nbsp}} {{discretionary_hyphen}} {{nonbreaking_hyphen}}
  "\n" ends a paragraph. get_text writes the same markers back, and one more that is never written in:
  {{anchor}} a table, footnote or inline object stands here; get_text's "anchors" say which (table id,
  footnote_story, object), and tables / footnotes / get_object work on it.

HOW TO WORK
  new_document or open_document, then document_info. Build pages with create_objects; flow long text through
  threaded frames (thread_from) and add frames or pages until get_text / document_info report overset 0.
  Put page numbers on a master: create_objects { master :"A", objects:[{ type :"text_frame", text :"{{page}}" ...}] }.
  LOOK with render_page. Check with preflight. Write files with save_document, export_pdf, export_images, package.
  batch makes several edits one undo step.

)text";

constexpr char kToolPrefix[] = "tool:";
constexpr char kObjectPrefix[] = "object.";
/// Indent of the lines under a tool and of an entry's wrapped keys.
constexpr char kDetailIndent[] = "      ";

bool isToolEntry(const KeyEntry& entry)
{
    return entry.name.startsWith(QLatin1String(kToolPrefix));
}

// Writes the tool with its keys in braces, then its title, then one line for each key that has a
// description. A key without one still shows in the braces, so leaving a description empty
// shortens the text but does not hide the key.
void appendToolSection(QString& text, const KeyEntry& entry)
{
    QStringList names;
    for (const KeyPair& pair : entry.keys)
        names.append(pair.key);
    // sizeof counts the terminating null, hence the - 1: "tool:" takes 6 bytes, so the name is cut
    // after 5 characters and "tool:batch" prints as "batch". Both values go into a single arg
    // call, so a percent sign with a digit in the first is not taken for a placeholder.
    text += QStringLiteral("  %1 { %2 }\n")
                .arg(entry.name.mid(qsizetype(sizeof kToolPrefix) - 1), names.join(QLatin1String(" , ")));
    text += QLatin1String(kDetailIndent) + entry.title + u'\n';
    for (const KeyPair& pair : entry.keys) {
        if (!pair.description.isEmpty())
            text += QLatin1String(kDetailIndent) + pair.key + QLatin1String(": ") + pair.description + u'\n';
    }
}

// "[+ the keys of: ...]": each include's title up to its first parenthesis.
QString includedTitles(const KeyEntry& entry)
{
    QStringList titles;
    for (const QString& include : entry.includes) {
        const KeyEntry* included = findKeyEntry(include);
        // An include that names no entry is left out of the brackets without any message.
        if (!included)
            continue;
        const qsizetype parenthesis = included->title.indexOf(u'(');
        // "TEXT (text frames, set_text, ...): one of" becomes "TEXT"; the trim removes the space
        // before the parenthesis. A title without a parenthesis, such as "Every object", is used
        // whole.
        titles.append((parenthesis < 0 ? included->title : included->title.left(parenthesis)).trimmed());
    }
    return titles.join(QLatin1String("; "));
}

void appendEntrySection(QString& text, const KeyEntry& entry)
{
    text += QLatin1String("  ") + entry.title;
    if (!entry.includes.isEmpty())
        text += QStringLiteral("  [+ the keys of: %1]").arg(includedTitles(entry));
    text += u'\n';
    QStringList items;
    for (const KeyPair& pair : entry.keys)
        items.append(pair.description.isEmpty() ? pair.key
                                                : QStringLiteral("%1 (%2)").arg(pair.key, pair.description));
    text += wrapList(items, QLatin1String(kDetailIndent));
}

} // namespace

QString toolVocabularyText()
{
    // The preamble ends with an empty line, which sets the TOOLS heading apart.
    QString text = QString::fromUtf8(kVocabularyPreamble);
    text += QLatin1String("TOOLS\n");
    const QList<KeyEntry>& table = toolKeyTable();
    for (const KeyEntry& entry : table) {
        if (isToolEntry(entry))
            appendToolSection(text, entry);
    }
    text += QLatin1String("\nOBJECT SPEC (create_objects, modify_objects) - keys by type\n");
    bool nestedHeadingWritten = false;
    for (const KeyEntry& entry : table) {
        if (isToolEntry(entry))
            continue;
        // The heading is written once, before the first entry whose name starts with neither
        // "tool:" nor "object.". Whatever follows in the table stands under it, so the order of
        // the entries shapes the text.
        if (!nestedHeadingWritten && !entry.name.startsWith(QLatin1String(kObjectPrefix))) {
            text += QLatin1String("\nNESTED OBJECTS\n");
            nestedHeadingWritten = true;
        }
        appendEntrySection(text, entry);
    }
    return text;
}

QString helpSpecText()
{
    // Built on the first call and kept, so a table that changed later would not show here;
    // toolVocabularyText reads the table again each time.
    static const QString text = toolVocabularyText();
    return text;
}

} // namespace qv::vocabulary
