// The Type rows of the canvas command table: point size steps, character attribute toggles,
// paragraph alignment, footnotes, hyperlinks, lists, the text option dialogs, the tabs ruler and
// the hidden-characters switch. The insert-character family stands between alignment and
// footnotes.

#include "ui/canvas/actions/CanvasActions_p.h"

#include "model/snapshot/DocumentData.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/commands/ShapeCommands.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"

namespace qv::ui {

namespace {

// Fills the Type menu, partly from two small tables for toggles and alignments and partly from
// entries written out one by one. Handlers call the text editor directly or open a dialog by name,
// and the hidden-characters entry switches a flag of the view instead. Entries that change text
// attributes share the standard canEditText condition, while the others ask the editor or the
// selection what is possible at the moment. Menu order follows the order of the calls, including
// the one to buildInsertCharacters in the middle.
constexpr char kCharacterFormatting[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Character Formatting");
constexpr char kParagraphAlignment[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Paragraph Alignment");

/// An attribute toggle of the text editor.
struct TypeToggleRow
{
    const char* id;
    const char* text;
    const char* keys;
    // A pointer to a member function, so it needs an editor to be called on; buildTypeMenu
    // supplies it. The returned bool is dropped there.
    bool (TextEditor::*toggle)();
};

// These rows share a sub-menu with the underline and strikethrough option dialogs added later, so
// their mnemonics must leave N and K free for those two.
constexpr TypeToggleRow kTypeToggleRows[] = {
    { "canvas.bold", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Bold"), "Ctrl+Shift+B", &TextEditor::toggleBold },
    { "canvas.italic", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Italic"), "Ctrl+Shift+I", &TextEditor::toggleItalic },
    { "canvas.underline", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Underline"), "Ctrl+Shift+U",
        &TextEditor::toggleUnderline },
    { "canvas.strikethrough", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Strikethrough"), "Ctrl+Shift+/",
        &TextEditor::toggleStrikethrough },
    { "canvas.allCaps", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&All Caps"), "Ctrl+Shift+K", &TextEditor::toggleAllCaps },
    { "canvas.smallCaps", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "S&mall Caps"), "Ctrl+Shift+H",
        &TextEditor::toggleSmallCaps },
    { "canvas.superscript", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Su&perscript"), "Ctrl+Shift+=",
        &TextEditor::toggleSuperscript },
    { "canvas.subscript", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Subs&cript"), "Ctrl+Alt+Shift+=",
        &TextEditor::toggleSubscript },
};

/// A paragraph alignment row.
struct TypeAlignmentRow
{
    const char* id;
    const char* text;
    const char* keys;
    // Passed unchanged to the editor's setAlignment.
    core::Alignment alignment;
};

// The menu text and the value differ in one place: Justify sets justifyLeft, while Justify All
// Lines sets justifyAll. These rows carry no check mark, so the menu does not show the current
// alignment.
constexpr TypeAlignmentRow kTypeAlignmentRows[] = {
    { "canvas.alignLeft", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Align &Left"), "Ctrl+Shift+L", core::Alignment::left },
    { "canvas.alignCenter", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Align &Center"), "Ctrl+Shift+C",
        core::Alignment::center },
    { "canvas.alignRight", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Align &Right"), "Ctrl+Shift+R",
        core::Alignment::right },
    { "canvas.justify", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Justify"), "Ctrl+Shift+J",
        core::Alignment::justifyLeft },
    { "canvas.justifyAll", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Justify &All Lines"), "Ctrl+Shift+F",
        core::Alignment::justifyAll },
};

/// The one selected object carries type on a path.
bool onePathTextObjectSelected(const CanvasView* view)
{
    const QList<core::Id> selected = commands::selectedObjects(view);
    // Rejects an empty selection as well as several objects, and so must come before constFirst,
    // which needs a list with at least one element.
    if (selected.size() != 1)
        return false;
    // The lookup can give null for an id, which counts as no path text.
    const model::PageObject* object = view->snapshot()->object(selected.constFirst());
    // A story id other than kNoId is what marks type on a path.
    return object && object->textPath.story != core::kNoId;
}

} // namespace

// Returns before adding anything if there is no editor, which lets the lambdas below use the
// captured pointer without testing it. The editor must therefore outlive the actions.
void CanvasActions::Private::buildTypeMenu()
{
    CanvasView* v = view;
    TextEditor* e = editor();
    const StandardConditions& s = standard;
    const QString none;
    // Every handler below goes through the editor, which the view's parts always make.
    if (!e)
        return;
    // Increase and Decrease are the same editor call with a step of 1 or -1.
    addCanvasAction(kCanvasTypeMenu, none, "canvas.fontSizeIncrease",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Increase Point Size")),
        keysFromText("Ctrl+Shift+>"), [e] { e->stepFontSize(1); }, s.canEditText);
    addCanvasAction(kCanvasTypeMenu, none, "canvas.fontSizeDecrease",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Decrease Point Size")),
        keysFromText("Ctrl+Shift+<"), [e] { e->stepFontSize(-1); }, s.canEditText);
    addMenuSeparator(kCanvasTypeMenu);
    const QString character = canvasSectionTitle(kCharacterFormatting);
    // Copies the member pointer into the handler, which calls it on the editor with the ->*
    // operator; the parentheses around it are required by the language.
    for (const TypeToggleRow& row : kTypeToggleRows)
        addCanvasAction(kCanvasTypeMenu, character, row.id, canvasActionText(row.text), keysFromText(row.keys),
            [e, toggle = row.toggle] { (e->*toggle)(); }, s.canEditText);
    const QString alignment = canvasSectionTitle(kParagraphAlignment);
    for (const TypeAlignmentRow& row : kTypeAlignmentRows)
        addCanvasAction(kCanvasTypeMenu, alignment, row.id, canvasActionText(row.text), keysFromText(row.keys),
            [e, value = row.alignment] { e->setAlignment(value); }, s.canEditText);
    addMenuSeparator(kCanvasTypeMenu);

    // The call has to stay here: it adds its entries between the separator just above and Insert
    // Footnote.
    buildInsertCharacters();

    // Needs both an editable document and a caret that accepts an insertion, the same pair of
    // tests the anchored object entry uses.
    addCanvasAction(kCanvasTypeMenu, none, "canvas.insertFootnote",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert &Footnote")), keysFromText("Ctrl+Alt+F"),
        [e] { e->insertFootnote(); }, [v, e] { return commands::canEdit(v) && e->canInsertAtCaret(); });
    // Going to the footnote text or back to its reference is navigation, so these two entries ask
    // only the editor and not canEdit.
    addCanvasAction(kCanvasTypeMenu, none, "canvas.goToFootnoteText",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Go to Footnote Te&xt")), {},
        [e] { e->goToFootnoteText(); }, [e] { return e->canGoToFootnoteText(); });
    addCanvasAction(kCanvasTypeMenu, none, "canvas.goToFootnoteReference",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Go to Footnote Reference")), {},
        [e] { e->goToFootnoteReference(); }, [e] { return e->canGoToFootnoteReference(); });
    addMenuSeparator(kCanvasTypeMenu);
    addCanvasAction(kCanvasTypeMenu, none, "canvas.hyperlink",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Hyper&link...")), {}, opensDialog("hyperlink"),
        [e] { return e->canEditHyperlink(); });
    addCanvasAction(kCanvasTypeMenu, none, "canvas.removeHyperlink",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Remove Hyperlink")), {},
        [e] { e->removeHyperlink(); }, [e] { return e->canRemoveHyperlink(); });
    // Uses the section title of the character toggles again, so it belongs with them although it
    // is added much later.
    addCanvasAction(kCanvasTypeMenu, character, "canvas.underlineOptions",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "U&nderline Options...")), {},
        opensDialog("underlineOptions"), s.canEditText);
    addCanvasAction(kCanvasTypeMenu, character, "canvas.strikethroughOptions",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Stri&kethrough Options...")), {},
        opensDialog("strikethroughOptions"), s.canEditText);
    addCanvasAction(kCanvasTypeMenu, none, "canvas.convertListToText",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Convert &Bullets and Numbering to Text")), {},
        [e] { e->convertListToText(); }, [e] { return e->canConvertListToText(); });
    // The condition depends on the mode: while text is edited the editor's own path object
    // decides, otherwise the selection does.
    addCanvasAction(kCanvasTypeMenu, none, "canvas.typeOnPathOptions",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Type on a &Path Options...")), {},
        opensDialog("typeOnPathOptions"), [v, e] {
            if (!commands::canEdit(v))
                return false;
            // Returns either way, so during editing the selection is never consulted, even when
            // the editor has no path object.
            if (commands::isEditingText(v))
                return e->textPathObject() != core::kNoId;
            // With one path text object selected this gives true; with two, or with an ordinary
            // frame, false.
            return onePathTextObjectSelected(v);
        });
    addMenuSeparator(kCanvasTypeMenu);
    // The first half of the condition keeps the entry enabled while the ruler is shown, so that it
    // can still be hidden after text editing has ended. With the ruler hidden, only text editing
    // enables it.
    addCanvasAction(kCanvasTypeMenu, none, "canvas.tabs", canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "T&abs")),
        keysFromText("Ctrl+Shift+T"), [e] { e->setTabsRulerShown(!e->isTabsRulerShown()); },
        [v, e] { return e->isTabsRulerShown() || commands::isEditingText(v); }, [e] { return e->isTabsRulerShown(); });
    addCanvasAction(kCanvasTypeMenu, none, "canvas.textFrameOptions",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Text Frame &Options...")), keysFromText("Ctrl+B"),
        opensDialog("textFrameOptions"), [v] {
            // Editing text is enough by itself; otherwise one text frame in the selection will do,
            // whatever else is selected.
            return commands::canEdit(v) && (commands::isEditingText(v) || !commands::selectedTextFrames(v).isEmpty());
        });
    // No handler or condition is given here: addViewSwitch gets a pointer to the ViewFlags member
    // the entry stands for.
    addViewSwitch(kCanvasTypeMenu, none, "canvas.showHiddenCharacters",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Show &Hidden Characters")), keysFromText("Ctrl+Alt+I"),
        &ViewFlags::hiddenCharacters);
}

} // namespace qv::ui
