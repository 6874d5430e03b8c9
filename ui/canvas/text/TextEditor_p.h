#pragma once

// The state of the text editor and the helpers its parts share: state, placement, binding, input
// method and painting (TextEditor.cpp, TextEditorPaint.cpp), caret moves and keys
// (TextEditorKeys.cpp), typing and the clipboard (TextEditorTyping.cpp), formatting
// (TextEditorFormat.cpp), footnotes, anchored objects, links and lists (TextEditorNotes.cpp), and
// the table commands (TextEditorTables.cpp).

#include "ui/canvas/text/TextEditor.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/story/TextAttributes.h"
#include "services/UndoMacro.h"
#include "text/query/CaretGeometry.h"
#include "text/results/LayoutSnapshot.h"

#include <QList>
#include <QMetaObject>

#include <memory>
#include <optional>

namespace qv::model {
class Story;
}

namespace qv::services {
class OpenDocument;
class Preferences;
}

namespace qv::ui {

/// Story text a link covers: the start and length of the range `removeHyperlink` unlinks.
struct LinkSpan
{
    int start = 0;
    int length = 0;
};

/// The paragraphs a selection touches.
struct ParagraphSpan
{
    int first = 0;
    int last = 0;
};

/// Runs `edit` (returning whether it went through) as one undo step `label` with deferred change
/// signals; a failed edit leaves the document as it was. True when the document changed.
template<typename Edit>
bool runAsStep(model::Document& document, const QString& label, Edit&& edit)
{
    const quint64 before = document.revision();
    services::UndoMacro macro(document, label, services::UndoMacro::kDeferred);
    if (!macro.finish(std::forward<Edit>(edit)()))
        return false;
    return document.revision() != before;
}

/// The table a table command works on and the rectangle of its cells, ordered.
struct TableContext
{
    core::Id table = core::kNoId;
    int row0 = 0;
    int col0 = 0;
    int row1 = 0;
    int col1 = 0;
    bool cellSelection = false; ///< from a cell selection, not a caret in a cell
};

class TextEditor::Private
{
public:
    explicit Private(TextEditor* editor, CanvasView* view);

    // ---- Binding and selection changes (TextEditor.cpp) ----

    /// Follows the document the view shows: forgets the caret state and watches the new Selection.
    void bindDocument();
    /// Publishes the edited text to the UI state, forgets stale state, scrolls when the change came
    /// from elsewhere, repaints and announces.
    void onSelectionChanged();

    // ---- What the operations read ----

    model::Document* document() const;
    model::Selection* selection() const;
    std::shared_ptr<const model::DocumentData> snapshot() const;
    text::LayoutSnapshot layout() const;
    services::Preferences* preferences() const;
    /// The text selection; story 0 without one.
    model::Selection::TextRange textRange() const;
    /// The cell selection; table 0 without one.
    model::Selection::CellRange cellRange() const;
    /// The text selection's story in the current snapshot; null without one.
    const model::Story* currentStoryRecord(const model::DocumentData& doc) const;
    /// The smaller and larger end of the text selection.
    std::pair<int, int> ordered() const;

    // ---- Placement helpers (TextEditor.cpp) ----

    /// Selects (story, anchor, cursor) with both ends clamped to the story.
    void select(core::Id story, int anchor, int cursor);
    /// A collapsed caret at `pos` of the current story, typing state reset, scrolled to and repainted.
    void caretAt(core::Id story, int pos);
    /// Scrolls the least that shows the caret.
    void ensureCaretVisible();
    /// Repaints the canvas.
    void repaint() const;
    /// Selects cells and remembers the corners as asked (clamped, not ordered nor grown).
    void setCellRange(core::Id table, int row0, int col0, int row1, int col1);
    /// Forgets the remembered cell corners.
    void forgetCells();
    /// A caret (or the whole text) in the cell covering (row, column) of `table`.
    void enterCell(core::Id table, int row, int column, bool selectAll, bool atEnd);
    /// The same for the cell whose story is given.
    void enterCellOfStory(const model::DocumentData& doc, core::Id story, bool selectAll, bool atEnd);
    /// The frame that shows the caret (or the first selected cell); 0 when none is found.
    core::Id frameOfCaret() const;
    /// The caret's geometry on the layout, found through the display page.
    text::CaretGeometry locateCaret(const text::LayoutSnapshot& layout) const;
    /// The shown spread that holds a located caret; -1 when the view shows none.
    int viewSpreadOf(const text::CaretGeometry& caret) const;

    // ---- Typing (TextEditorTyping.cpp) ----

    /// With a cell selection, selects the whole text of its first cell; true when text is selected.
    bool cellsToText();
    /// Types `text` over [start, end) of the current story as a typed edit; the caret goes after it.
    bool typeOver(int start, int end, const QString& text);
    /// Smart quotes are on: "type/smartQuotes", true without preferences.
    bool smartQuotesOn() const;

    // ---- Formatting (TextEditorFormat.cpp) ----

    /// The resolved format at the caret, at a range's start or at the first selected cell's start.
    core::CharFormat charFormatAtCaret() const;
    /// The attribute text typed at `pos` would take (an empty attribute for plain text).
    model::CharAttr insertionAttr(const model::Story& story, int pos) const;
    /// The story ranges the selection formats: the range, or the text of every selected cell.
    QList<std::pair<core::Id, std::pair<int, int>>> formattedRanges() const;
    /// The bold (`bold` set) or italic toggle, applied per run of one family and face.
    bool toggleFace(bool bold);

    // ---- Keys (TextEditorKeys.cpp) ----

    /// Tab and Shift+Tab in tables: the next or previous cell, a new row after the last.
    bool moveToAdjacentCell(bool forward);
    /// Moves a cell selection or collapses it to a caret.
    void moveCells(CaretMove move, bool extend);

    // ---- Notes, links and lists (TextEditorNotes.cpp) ----

    /// The footnote whose reference stands just before or after the caret; 0 when none.
    core::Id footnoteAtCaret() const;
    /// The text selection's story exists and takes footnotes and anchored objects.
    bool caretStoryTakesInsertions() const;
    /// The link the caret stands in, or the selected part of the links a range touches.
    std::optional<LinkSpan> hyperlinkRange() const;
    /// The paragraphs the selection touches, when one of them is a list paragraph.
    std::optional<ParagraphSpan> listParagraphRange() const;

    // ---- Tables (TextEditorTables.cpp) ----

    /// The selected cells, else the cell (and its span) whose story holds the text selection.
    std::optional<TableContext> tableContext(const model::DocumentData& doc) const;
    /// The same, found afresh for the selected `cells` (or the caret when there are none).
    std::optional<TableContext> findTableContext(
        const model::DocumentData& doc, const model::Selection::CellRange& cells) const;
    /// A caret at the start of the cell covering (row, column) of `table`, both limited to the
    /// table as it is now; nothing when the table is gone.
    void caretInCell(core::Id table, int row, int column);
    /// Shows why the document refused the last edit, when it said; false.
    bool refused() const;

    /// What a range over a long story costs a walk to learn, kept while the snapshot and story
    /// stay: the command table asks again after every change of the selection.
    struct ScanMemo
    {
        std::weak_ptr<const model::DocumentData> doc; ///< weak: it never keeps an old snapshot alive
        core::Id story = core::kNoId;
        std::optional<QList<LinkSpan>> links; ///< the story's links, in story order
        int listFirst = -1; ///< the paragraphs `listAnswer` is about
        int listLast = -1;
        bool listAnswer = false;
    };
    /// The memo for `story` of `doc`, emptied when it held another snapshot or story.
    ScanMemo& scanMemoFor(const std::shared_ptr<const model::DocumentData>& doc, core::Id story) const;

    TextEditor* q;
    CanvasView* view;
    QList<QMetaObject::Connection> connections;
    double desiredX = -1.0;
    bool upstream = false;
    core::Id displayPage = core::kNoId;
    QString preeditText;
    core::Id cellAnchorTable = core::kNoId;
    int anchorRow = 0;
    int anchorColumn = 0;
    int focusRow = 0;
    int focusColumn = 0;
    bool tabsRulerShown = false;
    TabsRuler* tabsRuler = nullptr; ///< made on the first switch on; a child of the view

    /// The caret last located: a paint asks for it once a shown spread, the tile scheduler and the
    /// input method once more, and a long story's caret costs a walk over its frames.
    struct CaretMemo
    {
        std::weak_ptr<const text::LayoutData> layout; ///< weak: it never keeps an old layout alive
        model::Selection::TextRange range;
        bool upstream = false;
        core::Id displayPage = core::kNoId;
        text::CaretGeometry geometry;
    };
    mutable CaretMemo caretMemo;
    mutable ScanMemo scanMemo;

    /// The table context last found: the command table asks for it once per table command after
    /// every change, and finding a caret's cell walks the table's cells.
    struct TableContextMemo
    {
        std::weak_ptr<const model::DocumentData> doc; ///< weak: it never keeps an old snapshot alive
        core::Id story = core::kNoId;
        model::Selection::CellRange cells;
        std::optional<TableContext> context;
    };
    mutable TableContextMemo tableContextMemo;
};

} // namespace qv::ui
