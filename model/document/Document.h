#pragma once

#include "core/Id.h"
#include "model/format/DocumentEnvelope.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "model/document/OperationTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qv::model {

struct LoadReport;
struct ObjectsFragment;
struct StoryFragment;
struct TableFragment;
enum class StyleKind : int;

/// Text as it enters a story: every line break (CR LF, CR, LF) becomes one paragraph
/// separator, and U+FFFC and NUL, which only the model may place, are dropped.
QString normalizeInsertedText(const QString& text);

/// The one mutable object of an open document: runs every edit as a transaction on a Draft,
/// publishes immutable snapshots, keeps the undo history and announces every change.
class Document : public QObject
{
    Q_OBJECT

public:
    /// The document's state; defined in Document_p.h.
    class Private;
    /// The protocol one operation runs its edit by; defined in Document_p.h.
    class Edit;

    /// A new document built from `options`; its base undo entry is "New Document".
    explicit Document(const NewDocumentOptions& options, QObject* parent = nullptr);
    /// A new document with the default options.
    explicit Document(QObject* parent = nullptr);
    /// Releases the history; snapshots handed out stay alive with their holders.
    ~Document() override;

    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// The current snapshot.
    std::shared_ptr<const DocumentData> data() const;
    /// The current snapshot's revision.
    quint64 revision() const;
    /// Message of the last refused operation; empty after a successful one.
    QString lastError() const;
    /// Whether edits, undo and redo are refused.
    bool isReadOnly() const;
    /// Sets the read-only flag; announces it when it changes.
    void setReadOnly(bool readOnly);
    /// Replaces the whole document by document JSON; `report` may be null; `folder` holds the file.
    bool load(const QByteArray& json, LoadReport* report, const QString& folder);
    /// The current snapshot as document JSON, with image links also relative to `folder`; a
    /// failure (a record id past what a file stores exactly, memory running out) says why, as
    /// `saveFile` would, and sets `lastError`.
    [[nodiscard]] DocumentBytes toJson(const QString& folder) const;
    /// Saves the current snapshot to `path` through an atomic save file, image links also relative
    /// to its folder; on failure the file stays as it was and `lastError` says why. The caller
    /// marks the document clean.
    bool saveFile(const QString& path) const;
    /// Replaces the whole document by a copy of `snapshot`, with a fresh undo history.
    void reset(const DocumentData& snapshot);

    // ---- Undo history and macros ----

    /// Opens a macro level; only the outermost level's label and mode (0 immediate, 1 deferred) count.
    void beginMacro(const QString& label, int mode);
    /// Closes one level; true when the outermost one recorded a step.
    bool endMacro();
    /// Closes every level and brings back the snapshot from before the macro.
    void cancelMacro();
    /// Whether a macro is open.
    bool isInMacro() const;
    /// Ends the typing run: the next typed text starts a new step.
    void endTyping();
    /// Runs `edit` so that its commits replace the top step; true when it amended and changed the document.
    bool amendLast(const std::function<void()>& edit);
    /// Asks whoever holds a macro open for a live edit to close it (`historyStepRequested`), as
    /// `undo` and `redo` do first; callers that test `canUndo` or `canRedo` before them call it
    /// before the test.
    void prepareHistoryStep();
    /// One step back; false when refused.
    bool undo();
    /// One step forward; false when refused.
    bool redo();
    /// Whether `undo` would act.
    bool canUndo() const;
    /// Whether `redo` would act.
    bool canRedo() const;
    /// Label of the step `undo` would act on; empty when none.
    QString undoText() const;
    /// Label of the step `redo` would act on; empty when none.
    QString redoText() const;
    /// Index of the entry that matches the current state.
    int undoIndex() const;
    /// Labels of all entries, the base entry first.
    QStringList undoLabels() const;
    /// Sets the number of steps kept (at least 1) and drops the oldest above it.
    void setUndoLimit(int limit);
    /// The number of steps kept.
    int undoLimit() const;
    /// Whether the current snapshot is the one last marked as saved.
    bool isClean() const;
    /// Marks the current snapshot as saved.
    void setClean();

    // ---- Page, spread, master, layer, guide, section, settings and override operations ----

    /// Inserts `count` pages at an index (out of range: appended) showing `master`; the new ids.
    QList<qv::core::Id> insertPages(int at, int count, qv::core::Id master);
    /// Deletes document pages with their objects and guides; one page must remain.
    bool deletePages(const QList<qv::core::Id>& pages);
    /// Moves the pages, in document order, to an index of the list without them.
    bool movePages(const QList<qv::core::Id>& pages, int to);
    /// Copies the pages with their objects and guides after the last of them; the new ids.
    QList<qv::core::Id> duplicatePages(const QList<qv::core::Id>& pages);
    /// Joins the pages to the spread before them, or makes them start a spread.
    bool setSpreadBreak(const QList<qv::core::Id>& pages, bool join);
    /// Gives document or master pages a size of their own, or none (the document size).
    bool setPageSize(const QList<qv::core::Id>& pages, std::optional<QSizeF> size);
    /// Sets margins and columns of document or master pages.
    bool setMarginsAndColumns(
        const QList<qv::core::Id>& pages, const qv::core::Sides& margins, Columns columns);
    /// Adds a master spread; its id, 0 when refused.
    qv::core::Id createMaster(const QString& prefix, const QString& name, qv::core::Id basedOn);
    /// Copies a master with its items; the copy's id, 0 when refused.
    qv::core::Id duplicateMaster(qv::core::Id master);
    /// Sets a master's prefix, name and based-on master.
    bool setMasterOptions(
        qv::core::Id master, const QString& prefix, const QString& name, qv::core::Id basedOn);
    /// Deletes a master; its pages and dependent masters take `replacement` (0: none).
    bool deleteMaster(qv::core::Id master, qv::core::Id replacement);
    /// Applies a master (0: none) to document pages, releasing overrides it does not show.
    bool applyMaster(const QList<qv::core::Id>& pages, qv::core::Id master);

    /// Adds a layer at a list position (out of range: on top); its id, 0 when refused.
    qv::core::Id addLayer(const QString& name, int position);
    /// Deletes layers with their objects; one layer must remain.
    bool deleteLayers(const QList<qv::core::Id>& layers);
    /// Moves the objects of the layers onto `target` and removes those layers.
    bool mergeLayers(const QList<qv::core::Id>& layers, qv::core::Id target);
    /// Moves a layer to a list position.
    bool moveLayer(qv::core::Id layer, int position);
    /// Moves objects with their groups onto a layer, on top of its objects.
    bool moveToLayer(const QList<qv::core::Id>& objects, qv::core::Id layer);
    /// Replaces the layer record with the same id.
    bool setLayerOptions(const Layer& layer);
    /// Adds a ruler guide; its id, 0 when refused.
    qv::core::Id addGuide(const Guide& guide);
    /// Deletes ruler guides; unknown ids are ignored.
    bool deleteGuides(const QList<qv::core::Id>& guides);
    /// Replaces the guide record with the same id.
    bool moveGuide(const Guide& guide);
    /// Makes a document page start a numbering section, or not.
    bool setSectionOptions(qv::core::Id page, std::optional<Section> section);
    /// Replaces the document settings as a whole.
    bool setDocumentSettings(const DocumentSettings& settings);
    /// Adds a hyphenation exception, replacing an entry for the same word.
    bool addHyphenationException(const QString& word);
    /// Removes the hyphenation exceptions for a word.
    bool removeHyphenationException(const QString& word);
    /// Adds or replaces a table-of-contents definition; its id, 0 when refused.
    qv::core::Id setTableOfContents(const TocSpec& toc);
    /// Removes a table-of-contents definition; the text it generated stays in its story as
    /// ordinary text. "No such table of contents." for an unknown id.
    bool deleteTableOfContents(qv::core::Id toc);

    /// Gives a page its own copy of a master item it shows; the override's id, 0 when refused.
    qv::core::Id overrideMasterItem(qv::core::Id page, qv::core::Id masterItem);
    /// Overrides every master item shown on a page, as one step; the overrides in item order.
    QList<qv::core::Id> overrideAllMasterItems(qv::core::Id page);
    /// Deletes overrides, so their pages show the master items again.
    bool removeOverrides(const QList<qv::core::Id>& objects);
    /// Deletes every override on a page.
    bool removeAllOverrides(qv::core::Id page);
    /// Makes overrides ordinary objects.
    bool detachFromMaster(const QList<qv::core::Id>& objects);

    // ---- end page operations ----

    // ---- Object creation, deletion, grouping, attributes, geometry and stacking operations ----

    /// Adds a copy of `object` to a page, geometry page-relative on request; its id, 0 when refused.
    qv::core::Id addObject(const PageObject& object, qv::core::Id page, bool pageRelative);
    /// Deletes objects with their members, contents, stories and anchored items.
    bool deleteObjects(const QList<qv::core::Id>& ids);
    /// Moves the outermost groups of `objects` onto `page` (a document or master page), keeping
    /// their place relative to the page; frame contents, anchored objects and objects already on
    /// the page stay; a moved override of a master item becomes an ordinary object. "No such
    /// page." for an unknown page.
    bool moveObjectsToPage(const QList<qv::core::Id>& objects, qv::core::Id page);
    /// Groups the objects' outermost groups; the new group's id, 0 when refused.
    qv::core::Id groupObjects(const QList<qv::core::Id>& ids);
    /// Dissolves the groups; the released members in order, empty when refused.
    QList<qv::core::Id> ungroupObjects(const QList<qv::core::Id>& ids);
    /// Renames an object.
    bool renameObject(qv::core::Id id, const QString& name);
    /// Sets the given flags of the objects (not of their members).
    bool setObjectFlags(const QList<qv::core::Id>& ids, const ObjectFlags& flags);
    /// Makes a frame or shape a text frame, a graphic frame or an unassigned shape.
    bool setContentType(qv::core::Id id, ObjectKind type);
    /// Gives the objects (a group's leaves) an object style, 0 for none, optionally dropping overrides.
    bool applyObjectStyle(const QList<qv::core::Id>& ids, qv::core::Id style, bool clearOverrides);
    /// Lays properties over the objects' own; a group keeps opacity, blend and shadow, its leaves the rest.
    bool applyObjectProps(const QList<qv::core::Id>& ids, const ObjectProps& props);
    /// `applyObjectProps` with properties of each object's own, as one commit: one change for all.
    bool applyEachObjectProps(const QList<ObjectPropsEdit>& edits);
    /// Removes the own properties of the objects and all their members.
    bool clearObjectOverrides(const QList<qv::core::Id>& ids);
    /// Runs `edit` on a copy of the object and stores the result under `label` (links stay as they were).
    bool editObject(qv::core::Id id, const QString& label, const std::function<bool(PageObject&)>& edit);

    /// Applies `t` after the transforms of the objects and their members.
    bool transformObjects(const QList<qv::core::Id>& ids, const QTransform& t);
    /// Moves the objects by `delta`.
    bool moveObjects(const QList<qv::core::Id>& ids, QPointF delta);
    /// Replaces one object's transform.
    bool setTransform(qv::core::Id id, const QTransform& t);
    /// Sets an object's rectangle in its own coordinates, fitting a path onto it.
    bool resizeObject(qv::core::Id id, QRectF rect);
    /// Changes the outline of a frame, shape or path.
    bool convertShape(qv::core::Id id, ShapeKind shape, int sides, double inset);
    /// Replaces an object's outline by path data.
    bool editPath(qv::core::Id id, const QList<Subpath>& path);
    /// Moves objects forward or backward in their stack or group.
    bool arrangeObjects(const QList<qv::core::Id>& ids, ArrangeMode mode);
    /// Aligns the objects' outermost groups on an edge or centre line.
    bool alignObjects(
        const QList<qv::core::Id>& ids, AlignMode mode, AlignTo alignTo, qv::core::Id keyObject);
    /// Spaces the objects' outermost groups evenly.
    bool distributeObjects(
        const QList<qv::core::Id>& ids, DistributeMode mode, AlignTo alignTo, std::optional<double> spacing);

    // ---- end object operations ----

    // ---- Text editing, typing and formatting operations ----

    /// Replaces a story range by text; `typing` merges keyboard edits into one "Typing" step.
    bool replaceText(qv::core::Id story, int position, int length, const QString& text, bool typing,
        const std::optional<CharAttr>& attributes);
    /// Inserts text at a story position.
    bool insertText(qv::core::Id story, int position, const QString& text, bool typing,
        const std::optional<CharAttr>& attributes);
    /// Removes a story range.
    bool deleteText(qv::core::Id story, int position, int length, bool typing);
    /// Inserts a paragraph break; at a paragraph's end the new paragraph takes the style's next style.
    bool insertParagraph(qv::core::Id story, int position, bool typing);

    /// Lays the set fields of `props` over the character overrides of the range.
    bool applyCharProps(qv::core::Id story, int start, int length, const CharProps& props);
    /// Unsets the character overrides of the range that `which` sets.
    bool clearCharProps(qv::core::Id story, int start, int length, const CharProps& which);
    /// Lays the set fields of `props` over the overrides of the paragraphs the range touches.
    bool applyParaProps(qv::core::Id story, int start, int length, const ParaProps& props);
    /// Unsets the paragraph overrides that `which` sets in the paragraphs the range touches.
    bool clearParaProps(qv::core::Id story, int start, int length, const ParaProps& which);
    /// Gives the range a character style (0: none), optionally dropping its character overrides.
    bool applyCharacterStyle(
        qv::core::Id story, int start, int length, qv::core::Id style, bool clearOverrides);
    /// Gives the touched paragraphs a paragraph style (0: none), dropping overrides as `clear` says.
    bool applyParagraphStyle(
        qv::core::Id story, int start, int length, qv::core::Id style, ClearOverrides clear);
    /// Drops character and/or paragraph overrides of the range, keeping the styles.
    bool clearOverrides(qv::core::Id story, int start, int length, ClearOverrides clear);
    /// Links the range to `url` (trimmed); an empty url removes links instead.
    bool setHyperlink(qv::core::Id story, int start, int length, const QString& url);
    /// Removes the links of the range, masking a link that the character style gives.
    bool removeHyperlink(qv::core::Id story, int start, int length);

    // ---- end text operations ----

    // ---- Frame, thread, image, link, footnote, anchored object, path text and list operations ----

    /// Continues the thread of `from` into `to`; the text of `to`'s story moves to the end of `from`'s.
    bool threadFrames(qv::core::Id from, qv::core::Id to);
    /// Breaks the thread after the frame; the frames after it share a new empty story.
    bool unthreadFrame(qv::core::Id frame);
    /// Takes one frame out of its thread and gives it a new empty story.
    bool removeFromThread(qv::core::Id frame);
    /// Places an image into a frame or shape (fitted once), or points its image at another file.
    bool placeImage(qv::core::Id frame, const ImageLink& link, QSizeF naturalSize, QSize pixelSize);
    /// Removes the frame's image, keeping its fitting options.
    bool clearImage(qv::core::Id frame);
    /// Fits the image to the frame, or the frame to the image, once.
    bool fitContent(qv::core::Id frame, FittingMode mode);
    /// Sets the frame's fitting options and refits when they ask for it.
    bool setFittingOptions(qv::core::Id frame, const FittingOptions& options);
    /// Sets the image's offset, scales and rotation (degrees) inside its frame.
    bool transformContent(qv::core::Id frame, QPointF offset, double scaleX, double scaleY, double rotation);
    /// Keeps the image's bytes in the document.
    bool embedLink(qv::core::Id frame, const QByteArray& data);
    /// Reads the image from its linked file again, dropping the embedded bytes.
    bool unembedLink(qv::core::Id frame);
    /// Takes the paths, time and size of `link`, keeping the embedding and the placement.
    bool updateLink(qv::core::Id frame, const ImageLink& link);
    /// Sets the display quality of the graphic frames among the ids.
    bool setDisplayPerformance(const QList<qv::core::Id>& ids, ImageDisplay display);
    /// Makes the fragment's objects the content of a frame or shape; the content's id, 0 when refused.
    qv::core::Id pasteInto(qv::core::Id target, const ObjectsFragment& fragment);
    /// Takes a frame's content out onto the page in front of it; the content's id, 0 when refused.
    qv::core::Id extractContent(qv::core::Id frame);

    /// Adds a footnote with its reference at a story position; the footnote story's id, 0 when refused.
    qv::core::Id insertFootnote(qv::core::Id story, int position);
    /// Anchors a copy of `object` at a story position; the new object's id, 0 when refused.
    qv::core::Id insertInlineObject(qv::core::Id story, int position, const PageObject& object);
    /// Sets an inline object's shift from the baseline, upward positive.
    bool setInlineObjectOptions(qv::core::Id object, double yOffset);
    /// Anchors a copy of the table at a story position; the new table's id, 0 when refused.
    qv::core::Id insertTable(qv::core::Id story, int position, const TableFragment& table);
    /// Anchors a new default table at a story position; its id, 0 when refused.
    qv::core::Id insertNewTable(qv::core::Id story, int position, int rows, int columns, double width);
    /// Gives an object text on its path; the path story's id (the existing one when it has one).
    qv::core::Id setTextPath(qv::core::Id object);
    /// Sets how the text runs along the object's path; the story link is kept.
    bool setTextPathOptions(qv::core::Id object, const TextPathOptions& options);
    /// Takes the text off the object's path: the story and what is anchored in it are deleted and
    /// the path text options go back to their defaults. "The object has no text on its path." for
    /// an object without any.
    bool deleteTextPath(qv::core::Id object);
    /// Turns the list labels of the paragraphs into text and switches their numbering off.
    bool convertListToText(
        qv::core::Id story, int firstParagraph, int lastParagraph, const QList<QString>& labels);

    // ---- end frame operations ----

    // ---- Table operations ----

    /// Inserts `count` rows before row `at` (at = rows appends), formatted like the row above.
    bool insertRows(qv::core::Id table, int at, int count);
    /// Inserts `count` columns before column `at`, each as wide as the column before; the table widens.
    bool insertColumns(qv::core::Id table, int at, int count);
    /// Deletes rows [at, at + count) with their cell stories; one row must remain.
    bool deleteRows(qv::core::Id table, int at, int count);
    /// Deletes columns [at, at + count) with their cell stories; one column must remain.
    bool deleteColumns(qv::core::Id table, int at, int count);
    /// Merges a cell rectangle (grown over crossing merged cells), joining the texts in the top-left cell.
    bool mergeCells(qv::core::Id table, int row0, int col0, int row1, int col1);
    /// Splits the merged cell covering (row, col) back into single cells.
    bool unmergeCells(qv::core::Id table, int row, int col);
    /// Splits a single cell in two rows (horizontally) or two columns; its neighbours span both.
    bool splitCell(qv::core::Id table, int row, int col, bool horizontally);


    /// Applies the set cell options over a cell rectangle grown over crossing merged cells.
    bool setCellOptions(
        qv::core::Id table, int row0, int col0, int row1, int col1, const CellOptions& options);
    /// Gives columns [first, first + count) one width; the table's total width changes.
    bool setColumnWidth(qv::core::Id table, int first, int count, double width);
    /// Gives rows [first, first + count) a height rule; a height not above 0 is stored as 0.
    bool setRowHeight(qv::core::Id table, int first, int count, RowHeightMode mode, double height);
    /// Applies the set table options; header and footer rows are clamped to leave one body row.
    bool setTableOptions(qv::core::Id table, const TableOptions& options);
    /// Replaces the table by its cell texts, cells joined by `separator` and rows by paragraph breaks.
    bool convertTableToText(qv::core::Id table, const QString& separator);
    /// Turns the paragraphs a range touches into a table, cut into cells at `separator`; 0 when refused.
    qv::core::Id convertTextToTable(qv::core::Id story, int start, int length, const QString& separator);
    /// Deletes a table with its cell stories and its anchor character.
    bool deleteTable(qv::core::Id table);

    // ---- end table operations ----

    // ---- Style and swatch operations ----

    /// Adds a character style, numbering its name on when taken; its id, 0 when refused.
    qv::core::Id addCharacterStyle(const CharacterStyle& style);
    /// Adds a paragraph style, numbering its name on when taken; its id, 0 when refused.
    qv::core::Id addParagraphStyle(const ParagraphStyle& style);
    /// Adds an object style, numbering its name on when taken; its id, 0 when refused.
    qv::core::Id addObjectStyle(const ObjectStyle& style);
    /// Replaces the character style with the same id.
    bool setCharacterStyleOptions(const CharacterStyle& style);
    /// Replaces the paragraph style with the same id (a built-in keeps its name and has no parent).
    bool setParagraphStyleOptions(const ParagraphStyle& style);
    /// Replaces the object style with the same id (a built-in keeps its name and has no parent).
    bool setObjectStyleOptions(const ObjectStyle& style);
    /// Moves a character style before `before` (0: to the end).
    bool moveCharacterStyle(qv::core::Id style, qv::core::Id before);
    /// Moves a paragraph style before `before` (0: to the end), never ahead of "[Basic Paragraph]".
    bool moveParagraphStyle(qv::core::Id style, qv::core::Id before);
    /// Moves an object style before `before` (0: to the end), never ahead of the basic frame styles.
    bool moveObjectStyle(qv::core::Id style, qv::core::Id before);
    /// Takes the look of the text at a story position into a character style and applies it there.
    bool redefineCharacterStyle(qv::core::Id style, qv::core::Id story, int position);
    /// Takes the look of the paragraph at a story position into a paragraph style and applies it there.
    bool redefineParagraphStyle(qv::core::Id style, qv::core::Id story, int position);
    /// Takes an object's look into an object style and gives the object that style.
    bool redefineObjectStyle(qv::core::Id style, qv::core::Id object);
    /// Deletes a character style; its users take `replacement` (0: none), optionally keeping the look.
    bool deleteCharacterStyle(qv::core::Id style, qv::core::Id replacement, bool keepFormatting);
    /// Deletes a paragraph style; its users take `replacement` (0: none), optionally keeping the look.
    bool deleteParagraphStyle(qv::core::Id style, qv::core::Id replacement, bool keepFormatting);
    /// Deletes an object style; its users take `replacement` (0: none), optionally keeping the look.
    bool deleteObjectStyle(qv::core::Id style, qv::core::Id replacement, bool keepFormatting);

    /// Adds a colour, tint or gradient swatch; its id, 0 when refused.
    qv::core::Id addSwatch(const Swatch& swatch);
    /// Replaces the user swatch with the same id.
    bool setSwatch(const Swatch& swatch);
    /// Deletes a user swatch; every reference to it takes `replacement`.
    bool deleteSwatch(qv::core::Id swatch, qv::core::Id replacement);
    /// Moves a user swatch to a list index, never ahead of the built-in swatches.
    bool moveSwatch(qv::core::Id swatch, int index);
    /// The trimmed proposal ("New Swatch" when blank), numbered on while a swatch has that name.
    QString uniqueSwatchName(const QString& proposal) const;
    /// The trimmed proposal (the kind's default name when blank), numbered on while a style has it.
    QString uniqueStyleName(StyleKind kind, const QString& proposal) const;


    /// Merges the chosen kinds of styles and swatches of another snapshot by name; false when read-only.
    bool loadStyles(const DocumentData& source, const LoadStylesOptions& options);
    /// Merges swatches by name; one document id per given swatch, empty when read-only.
    QList<qv::core::Id> loadSwatches(QList<Swatch> swatches);

    // ---- end style operations ----

    // ---- Copy, paste, duplicate and step and repeat ----
    // The fragment and placement types are named with `struct` so that this header need not include them.

    /// Most copies one step and repeat makes: a mistyped count would otherwise freeze the program.
    static constexpr int kMaxRepeatCount = 1000;

    /// The objects' outermost groups with all below them, their stories and styles; changes nothing.
    ObjectsFragment copyObjects(const QList<qv::core::Id>& objects) const;
    /// The styled text of a story range with its anchored items and styles; changes nothing.
    StoryFragment copyText(qv::core::Id story, int start, int length) const;
    /// Pastes a fragment's objects onto a page, styles merged by name; the new roots, empty when refused.
    QList<qv::core::Id> pasteObjects(
        const ObjectsFragment& fragment, const PastePlacement& placement);
    /// Pastes styled text at a story position; the number of characters the story grew by.
    int pasteText(qv::core::Id story, int position, const StoryFragment& fragment);
    /// Copies the objects shifted by `offset`; the new outermost objects.
    QList<qv::core::Id> duplicateObjects(const QList<qv::core::Id>& objects, QPointF offset);
    /// Makes `count` copies, copy i shifted by i times `offset`; the new outermost objects, copy 1 first.
    /// A copy of what an inline object holds goes onto the page that shows its original, where
    /// the original is drawn (found through the lookup of setAnchoredShowing); refused while no
    /// page shows it.
    QList<qv::core::Id> stepAndRepeat(const QList<qv::core::Id>& objects, int count, QPointF offset);
    /// Sets where the edits that copy an object out of an anchored one learn where the layout
    /// shows it; the document's layout gives one. Null: no anchored object is shown anywhere.
    void setAnchoredShowing(AnchoredShowingLookup lookup);
    /// Replaces a story's whole text, with its anchored items, by the fragment.
    bool replaceStoryText(qv::core::Id story, const StoryFragment& fragment);

    // ---- end copy operations ----

    /// The private data, for the operations of the model layer and their tests.
    Private* privateData() const { return d.get(); }

Q_SIGNALS:
    /// First signal of every announced change (edit, undo, redo, reset).
    void changed(const qv::model::ChangeSet& change);
    /// The change set's story list is not empty.
    void storiesChanged(const QList<qv::model::StoryChange>& stories);
    /// The change set's object list is not empty.
    void objectsChanged(const QList<qv::model::ObjectChange>& objects);
    /// Pages or masters changed.
    void pagesChanged();
    /// Layers changed.
    void layersChanged();
    /// Guides changed.
    void guidesChanged();
    /// Styles changed or were reordered.
    void stylesChanged(const QList<qv::core::Id>& paragraphStyles, const QList<qv::core::Id>& characterStyles,
        const QList<qv::core::Id>& objectStyles);
    /// Swatches changed.
    void swatchesChanged();
    /// Document settings changed.
    void settingsChanged();
    /// The whole document was replaced.
    void documentReset();
    /// The undo list or its index changed.
    void undoStateChanged();
    /// `undo` or `redo` was called and is about to act: whoever holds a macro open for a live
    /// edit (a drag on a value field) closes it now, so that the step it made is the one undone.
    void historyStepRequested();
    /// The clean state changed.
    void cleanChanged(bool clean);
    /// The read-only flag changed.
    void readOnlyChanged(bool readOnly);

private:
    std::unique_ptr<Private> d;
};

} // namespace qv::model
