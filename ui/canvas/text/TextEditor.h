#pragma once

// The object behind the text caret of a canvas view. It keeps no text and no selection of its own:
// caret, range, typing format and selected cells live in the bound document's Selection, every
// change of text is an undoable Document operation, and geometry comes from the layout snapshot.
// It keeps only what the model cannot: the x remembered over vertical moves, the caret's affinity
// at line breaks, the page a master frame is edited through, the input method's composition text,
// the cell-selection corners as the user made them, and the tabs ruler switch.

#include "core/CharFormat.h"
#include "core/Id.h"
#include "core/ParaFormat.h"
#include "core/TextEnums.h"
#include "model/CharProps.h"
#include "model/PageObject.h"
#include "model/ParaProps.h"
#include "text/query/CaretGeometry.h"
#include "text/query/TextNavigation.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <memory>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QPainter;

namespace qv::model {
class DocumentData;
struct Table;
}

namespace qv::ui {

class CanvasView;
class TabsRuler;

/// The text editor of one canvas view: a child of the view named "canvasTextEditor", made with it by
/// its CanvasParts. Every editing operation starts with `canEdit` and returns false (doing nothing)
/// when it fails; placement, selection, copy and painting also work on read-only documents. GUI
/// thread only. Undo labels and messages are translated in the context "qv::ui::TextEditor".
class TextEditor : public QObject
{
    Q_OBJECT

public:
    /// The caret moves; right and left are forward and backward in text order.
    using CaretMove = text::CaretMove;

    /// The editor of `view`, its child from now on.
    explicit TextEditor(CanvasView* view);
    ~TextEditor() override;

    /// The editor of a view; null when it has none.
    static TextEditor* of(const CanvasView* view);
    /// The view the editor belongs to.
    CanvasView* view() const;

    // ---- State ----

    /// A text or cell selection exists: the canvas commands act on text first.
    bool isActive() const;
    /// A writable document is bound and a text or cell selection exists.
    bool canEdit() const;
    /// A text selection whose anchor differs from its cursor.
    bool hasTextRange() const;
    /// A text range or a cell selection (what copy and cut take).
    bool hasSelection() const;
    /// The text selection's story; 0 without one.
    core::Id currentStory() const;
    /// The caret's position; 0 without a text selection.
    int cursorPosition() const;
    /// The anchor's position; 0 without a text selection.
    int anchorPosition() const;
    /// The caret in view pixels, at least 1 px wide; null without a caret shown on a spread.
    QRectF caretRect() const;
    /// Where the caret stands on the current layout (through the display page); not found
    /// without a caret or a layout.
    text::CaretGeometry caretGeometry() const;
    /// The input method's current composition text.
    QString preeditText() const;

    // ---- Placement ----

    /// Selects story text (positions clamped); false for an unknown story.
    bool setTextSelection(core::Id story, int anchor, int cursor);
    /// Starts editing in a frame (or the text on an object's path) at the start of the text it
    /// shows, or where `point` (spread points of the page's spread) hits; `page` is the page the
    /// frame is shown on (0: its own). False when there is no such text.
    bool placeCaret(core::Id object, core::Id page, const QPointF* point);
    /// Moves the caret in the current story, extending the range on request.
    void setCaret(int pos, bool extend, bool upstream);
    /// The page a master frame is edited through (0: its own page).
    void setDisplayPage(core::Id page);
    /// The page a master frame is edited through; 0 when it is edited on its own page.
    core::Id displayPage() const;
    /// Selects a rectangle of cells, clamped and grown over merged cells, remembering its corners.
    void setCellRange(core::Id table, int row0, int col0, int row1, int col1);
    /// Selects the word holding `pos` (needs a layout).
    void selectWord(int pos);
    /// Selects the composed line holding `pos` (needs a layout).
    void selectLine(int pos);
    /// Selects the paragraph holding `pos` with its separator.
    void selectParagraph(int pos);
    /// Ends editing; with `selectFrame` the frame of the caret (its outermost group) is selected.
    void endEditing(bool selectFrame);
    /// Takes the caret out of an anchored frame's story to just after its anchor; false elsewhere.
    bool leaveAnchoredFrame();

    // ---- Input method and painting ----

    /// Composition and committed text of an input method.
    void inputMethodEvent(QInputMethodEvent* event);
    /// What the input method asks about the text around the caret; invalid without a caret.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const;
    /// The highlight, the caret and the composition text on one shown spread, in its points.
    void paint(QPainter* painter, int viewSpread);

    // ---- Caret movement and keys ----

    /// Moves the caret (or the cell selection), extending the selection on request.
    void moveCaret(CaretMove move, bool extend);
    /// Handles a key of text editing; true when consumed.
    bool keyPress(QKeyEvent* event);
    /// True for exactly the keys `keyPress` consumes, so that they reach it before any shortcut.
    bool wantsKey(QKeyEvent* event) const;
    /// A cell selection, or a caret in a table cell.
    bool isInTable() const;

    // ---- Typing, deleting and the clipboard ----

    /// Types text at the caret (smart quotes, the typing format), merged into the typing step.
    bool insertText(const QString& text);
    /// A paragraph break at the caret (Return).
    bool insertParagraphBreak();
    /// One character as its own step (forced line break, special characters and markers).
    bool insertCharacter(QChar character);
    /// Backspace: a grapheme cluster, or back to the word start with `word`.
    bool deleteBackward(bool word);
    /// Delete: a grapheme cluster, or on to the next word start with `word`.
    bool deleteForward(bool word);
    /// Removes the selected range, or empties the selected cells ("Clear Cells").
    bool deleteSelection();
    /// Selects the whole story (the first cell's text with a cell selection).
    void selectAll();
    /// Copies the range or the cells to the clipboard.
    bool copy();
    /// Copies, then deletes as the step "Cut".
    bool cut();
    /// Pastes the clipboard's data at the caret or into the cells.
    bool paste(bool plainText);
    /// Pastes `data` at the caret or into the cells; a refusal's reason goes to the shell's hint.
    bool pasteMimeData(const QMimeData* data, bool plainText);
    /// The clipboard holds what can go where the caret or the cells are.
    bool canPaste() const;

    // ---- Formatting ----

    /// Character formatting of the range or cells, or the typing format at a caret.
    bool applyCharacterFormat(const model::CharProps& props);
    /// Paragraph formatting of the paragraphs the range touches, or of the cells.
    bool applyParagraphFormat(const model::ParaProps& props);
    /// The resolved character format at the caret (at a range's start, at a cell selection's first
    /// cell); the default format without text.
    core::CharFormat currentCharProps() const;
    /// The resolved format of the paragraph at the selection's start (of the first selected cell).
    core::ParaFormat currentParaAttr() const;
    bool toggleBold();          ///< "canvas.bold": the bold face of each run's family
    bool toggleItalic();        ///< "canvas.italic": the italic face of each run's family
    bool toggleAllCaps();       ///< "canvas.allCaps"
    bool toggleSmallCaps();     ///< "canvas.smallCaps"
    bool toggleSuperscript();   ///< "canvas.superscript"
    bool toggleSubscript();     ///< "canvas.subscript"
    bool toggleUnderline();     ///< "canvas.underline"
    bool toggleStrikethrough(); ///< "canvas.strikethrough"
    /// Aligns the paragraphs.
    bool setAlignment(core::Alignment alignment);
    /// The point size by one step up (+1) or down (-1), within 1 to 1296 pt.
    bool stepFontSize(int direction);
    /// The leading by one step, within 0 to 5000 pt (automatic leading counted as its value).
    bool stepLeading(int direction);
    /// The baseline shift by one step.
    bool stepBaselineShift(int direction);
    /// The kerning after the caret, or the tracking of a range, by one step.
    bool stepKerning(int direction);

    // ---- Footnotes, anchored objects, hyperlinks, lists and the tabs ruler switch ----

    /// A caret in text that takes footnotes and anchored objects (a cell or a main story not anchored).
    bool canInsertAtCaret() const;
    /// A footnote after the caret or range; the caret goes into its text.
    bool insertFootnote();
    /// The caret stands just before or after a footnote reference.
    bool canGoToFootnoteText() const;
    /// To the end of the text of the footnote at the caret.
    bool goToFootnoteText();
    /// The caret is in a footnote whose reference is found.
    bool canGoToFootnoteReference() const;
    /// To just after the reference of the footnote the caret is in.
    bool goToFootnoteReference();
    /// Anchors a new frame or shape of `size` (finite, at most 15 552 pt a side) at the caret,
    /// replacing a range; its id, 0 when refused.
    core::Id insertAnchoredObject(model::ObjectKind kind, QSizeF size);
    /// A writable range that a link can be made of.
    bool canEditHyperlink() const;
    /// The caret or range touches a link.
    bool canRemoveHyperlink() const;
    /// Unlinks the link at the caret, or the selected part of links.
    bool removeHyperlink();
    /// A paragraph the selection touches is a list paragraph.
    bool canConvertListToText() const;
    /// Turns the list labels of the touched paragraphs into text.
    bool convertListToText();
    /// The object whose path text holds the caret; 0 elsewhere.
    core::Id textPathObject() const;
    /// Whether the tabs ruler is wanted.
    bool isTabsRulerShown() const;
    /// Switches the tabs ruler on or off; the first switch on makes the ruler, later ones reuse it.
    void setTabsRulerShown(bool shown);
    /// The tabs ruler; null until it is first switched on.
    TabsRuler* tabsRuler() const;

    // ---- Tables ----

    /// One table command of the canvas ("canvas.table." and the value's name). Held as an int so
    /// that a value from outside can be checked: one out of range runs nothing.
    enum class TableCommand : int {
        insertRowAbove = 0,
        insertRowBelow = 1,
        insertColumnLeft = 2,
        insertColumnRight = 3,
        deleteRow = 4,
        deleteColumn = 5,
        deleteTable = 6,
        mergeCells = 7,
        unmergeCells = 8,
        splitHorizontally = 9,
        splitVertically = 10,
        selectCell = 11,
        selectRow = 12,
        selectColumn = 13,
        selectTable = 14,
        convertTextToTable = 15,
        convertTableToText = 16,
        toHeaderRows = 17,
        toFooterRows = 18,
        toBodyRows = 19,
    };
    /// The last table command; values above it, and negative ones, are refused.
    static constexpr int kLastTableCommand = int(TableCommand::toBodyRows);

    /// Whether `command` can run on the table at the caret or the cell selection.
    bool canRunTableCommand(TableCommand command) const;
    /// Runs `command`; false when it cannot run or the document refused. The caret or the cell
    /// selection is left where the user can go on.
    bool tableCommand(TableCommand command);
    /// A new table may go at the caret: a writable cell or main story not anchored, at most three
    /// tables deep.
    bool canInsertTable() const;

Q_SIGNALS:
    /// The selection or the typing format changed, or the tabs ruler was switched.
    void changed();

public:
    class Private;

private:
    std::unique_ptr<Private> d;
};

/// Largest side of an anchored object, points: the largest page a document may have.
inline constexpr double kMaxAnchoredObjectSide = 15552;

/// The position just outside a nested story (a footnote, a table cell, an anchored frame's
/// story): after it going forward, before it going back; false for path text and plain stories.
bool exitPosition(const model::DocumentData& doc, core::Id story, bool forward, text::TextPosition& out);
/// The story of the first (row-major from the top left) or last uncovered cell with a story; 0 when none.
core::Id edgeCellStory(const model::DocumentData& doc, const model::Table& table, bool first);
/// The deepest last cell of the tables anchored in a cell's story, at most 16 levels down; the
/// argument when it anchors none.
core::Id lastNestedCell(const model::DocumentData& doc, core::Id cellStory);
/// A straight quote typed after `previous` opens (true) or closes; a null `previous` is the story start.
bool opensQuote(QChar previous);
/// Typographic quotes for the straight ones in `text`, `previous` being the character before it.
QString smartenQuotes(const QString& text, QChar previous);
/// A face name reads as bold: "Bold", "Black" or "Heavy", in any case.
bool isBoldStyleName(const QString& style);
/// A face name reads as italic: "Italic" or "Oblique", in any case.
bool isItalicStyleName(const QString& style);
/// The shortest installed face of `family` that is bold and italic as asked ("Regular" first);
/// empty when none is.
QString findFontStyle(const QString& family, bool bold, bool italic);

} // namespace qv::ui
