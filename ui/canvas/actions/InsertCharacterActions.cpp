// The insert-character family of the Type menu: markers, symbols, dashes, quotes, special tabs,
// white space and break characters, each one character at the caret, replacing a range.

#include "ui/canvas/actions/CanvasActions_p.h"

#include "ui/canvas/text/TextEditor.h"

namespace qv::ui {

namespace {

// These three texts serve as keys as well as titles. The text context menu names its sub-menus
// with the same literals and compares the resulting titles with those of the placements, so a text
// changed only here would make its sub-menu vanish from that menu without an error.
constexpr char kSpecialCharacter[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert Special Character");
constexpr char kWhiteSpace[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert White Space");
constexpr char kBreakCharacter[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert Break Character");

/// The shortcut a row takes from key codes rather than key text.
enum class InsertKeypadEnter { none, plain, shifted };

/// One command of the family; a null id is a separator in the row's section.
struct InsertCharacterRow
{
    // Source text, not yet translated; buildInsertCharacters turns it into the title. Separator
    // rows need it too, as it decides which sub-menu they fall in.
    const char* section;
    // When null, the fields after it are not read.
    const char* id;
    const char* text;
    // A single UTF-16 unit, so a character above U+FFFF does not fit in a row.
    char16_t character;
    // Ignored when keypad is set; null for a row without key text.
    const char* keys = nullptr;
    // Takes precedence over keys. Column Break uses plain and Frame Break uses shifted.
    InsertKeypadEnter keypad = InsertKeypadEnter::none;
};

// The story model reserves private-use code points for markers, special tabs and breaks.
constexpr InsertCharacterRow kInsertCharacterRows[] = {
    { kSpecialCharacter, "canvas.insert.pageNumber", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Current Page Number"),
        u'\uE010', "Ctrl+Alt+Shift+N" },
    { kSpecialCharacter, "canvas.insert.nextPageNumber", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Next Page Number"),
        u'\uE011' },
    { kSpecialCharacter, "canvas.insert.previousPageNumber",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Previous Page Number"), u'\uE012' },
    { kSpecialCharacter, "canvas.insert.sectionMarker", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Section Marker"),
        u'\uE013' },
    { kSpecialCharacter, "canvas.insert.lastPageNumber", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Last Page Number"),
        u'\uE014' },
    { kSpecialCharacter, "canvas.insert.fileName", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "File Name"), u'\uE015' },
    { kSpecialCharacter, nullptr, nullptr, 0 },
    { kSpecialCharacter, "canvas.insert.bullet", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Bullet Character"), u'\u2022' },
    { kSpecialCharacter, "canvas.insert.copyright", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Copyright Symbol"),
        u'\u00A9' },
    { kSpecialCharacter, "canvas.insert.ellipsis", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Ellipsis"), u'\u2026' },
    { kSpecialCharacter, "canvas.insert.paragraphSymbol", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Paragraph Symbol"),
        u'\u00B6' },
    { kSpecialCharacter, "canvas.insert.registered",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Registered Trademark Symbol"), u'\u00AE' },
    { kSpecialCharacter, "canvas.insert.sectionSymbol", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Section Symbol"),
        u'\u00A7' },
    { kSpecialCharacter, "canvas.insert.trademark", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Trademark Symbol"),
        u'\u2122' },
    { kSpecialCharacter, nullptr, nullptr, 0 },
    { kSpecialCharacter, "canvas.insert.emDash", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Em Dash"), u'\u2014' },
    { kSpecialCharacter, "canvas.insert.enDash", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "En Dash"), u'\u2013' },
    { kSpecialCharacter, "canvas.insert.discretionaryHyphen",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Discretionary Hyphen"), u'\u00AD' },
    { kSpecialCharacter, "canvas.insert.nonBreakingHyphen", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Nonbreaking Hyphen"),
        u'\u2011' },
    { kSpecialCharacter, nullptr, nullptr, 0 },
    { kSpecialCharacter, "canvas.insert.doubleLeftQuote",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Double Left Quotation Mark"), u'\u201C' },
    { kSpecialCharacter, "canvas.insert.doubleRightQuote",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Double Right Quotation Mark"), u'\u201D' },
    { kSpecialCharacter, "canvas.insert.singleLeftQuote",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Single Left Quotation Mark"), u'\u2018' },
    { kSpecialCharacter, "canvas.insert.singleRightQuote",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Single Right Quotation Mark"), u'\u2019' },
    { kSpecialCharacter, "canvas.insert.straightDoubleQuote",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Straight Double Quotation Mark"), u'"' },
    { kSpecialCharacter, "canvas.insert.straightSingleQuote",
        QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Straight Single Quotation Mark"), u'\'' },
    { kSpecialCharacter, nullptr, nullptr, 0 },
    { kSpecialCharacter, "canvas.insert.tab", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Tab"), u'\t' },
    { kSpecialCharacter, "canvas.insert.rightIndentTab", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Right Indent Tab"),
        u'\uE020' },
    { kSpecialCharacter, "canvas.insert.indentToHere", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Indent to Here"),
        u'\uE021' },
    { kWhiteSpace, "canvas.space.em", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Em Space"), u'\u2003' },
    { kWhiteSpace, "canvas.space.en", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "En Space"), u'\u2002' },
    { kWhiteSpace, "canvas.space.nonBreaking", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Nonbreaking Space"), u'\u00A0' },
    { kWhiteSpace, "canvas.space.third", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Third Space"), u'\u2004' },
    { kWhiteSpace, "canvas.space.quarter", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Quarter Space"), u'\u2005' },
    { kWhiteSpace, "canvas.space.sixth", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Sixth Space"), u'\u2006' },
    { kWhiteSpace, "canvas.space.figure", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Figure Space"), u'\u2007' },
    { kWhiteSpace, "canvas.space.punctuation", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Punctuation Space"), u'\u2008' },
    { kWhiteSpace, "canvas.space.thin", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Thin Space"), u'\u2009' },
    { kWhiteSpace, "canvas.space.hair", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Hair Space"), u'\u200A' },
    { kBreakCharacter, "canvas.break.column", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Column Break"), u'\uE000', nullptr,
        InsertKeypadEnter::plain },
    { kBreakCharacter, "canvas.break.frame", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Frame Break"), u'\uE001', nullptr,
        InsertKeypadEnter::shifted },
    { kBreakCharacter, "canvas.break.page", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Page Break"), u'\uE002',
        "Ctrl+Return" },
    { kBreakCharacter, "canvas.break.oddPage", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Odd Page Break"), u'\uE003' },
    { kBreakCharacter, "canvas.break.evenPage", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Even Page Break"), u'\uE004' },
    { kBreakCharacter, nullptr, nullptr, 0 },
};

/// The keys of a row: Enter on the numeric keypad (the main Enter makes a paragraph), else its key text.
QList<QKeySequence> insertRowKeys(const InsertCharacterRow& row)
{
    // Each enumerator has its own case and there is no default, so compilers that check enum
    // switches can point out a value added later.
    switch (row.keypad) {
    case InsertKeypadEnter::plain:
        // Qt reports the main key as Key_Return and the keypad one as Key_Enter with
        // KeypadModifier. Both parts are given here, so this stays apart from the Ctrl+Return of
        // Page Break.
        return { QKeySequence(QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)) };
    case InsertKeypadEnter::shifted:
        return { QKeySequence(QKeyCombination(Qt::KeypadModifier | Qt::ShiftModifier, Qt::Key_Enter)) };
    case InsertKeypadEnter::none:
        break;
    }
    // Reached only by rows whose keypad is none. Rows with no shortcut pass null on from here.
    return keysFromText(row.keys);
}

} // namespace

// Turns the table into actions in a single pass, in table order, then adds two break commands by
// hand. All of them share the canEditText condition, so the whole family is enabled and disabled
// together.
void CanvasActions::Private::buildInsertCharacters()
{
    // Fetched once and kept by every handler below, which use it without a test. The editor must
    // therefore exist before this method runs and must live as long as the actions can be
    // triggered.
    TextEditor* e = editor();
    for (const InsertCharacterRow& row : kInsertCharacterRows) {
        const QString section = canvasSectionTitle(row.section);
        // The separator goes into the row's own section, not the top level of the menu. The
        // table's last row is one of these: it sets the breaks above it apart from the two
        // commands added after the loop.
        if (!row.id) {
            addMenuSeparator(kCanvasTypeMenu, section);
            continue;
        }
        // The character is copied into the handler, so nothing refers to the loop's row later. The
        // Em Dash row, for example, becomes the action canvas.insert.emDash, whose handler calls
        // insertCharacter with U+2014.
        addCanvasAction(kCanvasTypeMenu, section, row.id, canvasActionText(row.text), insertRowKeys(row),
            [e, character = QChar(row.character)] { e->insertCharacter(character); }, standard.canEditText);
    }
    // The same title the table's break rows get, so the two commands below land in their sub-menu
    // rather than in a new one.
    const QString breaks = canvasSectionTitle(kBreakCharacter);
    // Not a table row because it calls insertParagraphBreak, while table rows can only carry a
    // character for insertCharacter.
    addCanvasAction(kCanvasTypeMenu, breaks, "canvas.break.paragraph",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Paragraph Return")), {},
        [e] { e->insertParagraphBreak(); }, standard.canEditText);
    // U+2028 is the Unicode line separator, which starts a new line without ending the paragraph.
    // It goes through insertCharacter like the table rows; being added here places it after
    // Paragraph Return.
    addCanvasAction(kCanvasTypeMenu, breaks, "canvas.break.forcedLine",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Forced Line Break")), {},
        [e] { e->insertCharacter(QChar(0x2028)); }, standard.canEditText);
}

} // namespace qv::ui
