#pragma once

// The command-line program's session: one core session without windows, whose open document every
// tool call works on. A call is checked against the tool vocabulary, dispatched to its tool, run as
// one undo step when it edits, and answered with JSON data or an error text.
//
// The tools are members, spread one group a file over headless/tools/ the way the model's
// operations spread Document; each banner below names its file. A tool reads every argument
// through ArgReader and the resolvers (the first message wins), changes the document only inside
// `edit`, and waits only through the waits below.

#include "core/Id.h"
#include "headless/args/Resolvers.h"
#include "vocabulary/ToolSession.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qv::model {
class Document;
class DocumentData;
} // namespace qv::model

namespace qv::services {
class OpenDocument;
class Session;
} // namespace qv::services

namespace qv::headless {

class ThreadList;
struct DescribeCache;

/// The headless session: owns the core session of one program run (autosave off for this run
/// only) and answers tool calls on its active open document. GUI thread only; calls run one at a
/// time, and a wait inside one keeps the event loop running.
class HeadlessSession final : public vocabulary::ToolSession
{
public:
    /// The longest a wait for layout, links or a job takes, in milliseconds: ten minutes.
    static constexpr int kDefaultWaitLimitMs = 600000;
    /// The failure of a tool that needs a document when none is open.
    static constexpr char kNoDocumentMessage[] = "No document is open. Use new_document or open_document first.";
    /// The failure of a call that ran out of memory; what it had changed is taken back.
    static constexpr char kOutOfMemoryMessage[]
        = "There was not enough memory for this call, so nothing was changed. Ask for less at a time.";

    /// Creates the core session with autosave off for this session, and removes the lock files of
    /// dead runs that have nothing to recover; no document is open.
    HeadlessSession();
    /// Closes every open document without saving, then frees the core session.
    ~HeadlessSession() override;
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    /// Checks the call against the tool vocabulary, then runs its tool: a tool without a body
    /// answers "<tool> is not implemented.", one that needs a document answers the no-document
    /// failure while none is open, and render_page is refused (renderPage answers it). A tool that
    /// runs out of memory fails with kOutOfMemoryMessage, its changes taken back.
    Result call(const QString& tool, const QJsonObject& args) override;
    /// The render_page tool: checks the arguments, then renders the page they name
    /// (tools/RenderPageTool.cpp).
    RenderResult renderPage(const QJsonObject& args, qsizetype maxEncodedBytes = 0) override;
    /// The open document and its snapshot revision, folded into one value.
    quint64 documentStamp() const override;
    /// Waits for the active document's layout, then has its layout service release its edit
    /// caches; nothing without a document or when the wait limit passed first.
    void releaseEditCaches() override;
    /// Documents opened from now on are laid out in one run by their layout workers, and the
    /// layouts waited for are finished in one run.
    void serveOneShotCommand() override;

    /// The tools `call` dispatches, in the order of the tool table (render_page included).
    static QStringList dispatchedTools();
    /// The dispatched tools that have a body.
    static QStringList implementedTools();

    // ---- What every tool builds on (HeadlessSession.cpp) ----

    /// The core session.
    qv::services::Session& coreSession() const;
    /// The active open document; null when none is open.
    qv::services::OpenDocument* current() const;
    /// The document of `current()`; null when none is open.
    qv::model::Document* document() const;
    /// The failure "No document is open. Use new_document or open_document first."
    static Result noDocumentResult();

    /// When the change signals of an edit are emitted.
    enum class EditSignals {
        atEnd, ///< once, when the step closes
        asMade, ///< after every change, so that the layout follows while the step runs
    };
    /// Runs an editing tool's change as one undo step named `undoName`: refused on no document and
    /// on a read-only one (`op` does not run); inside a batch `op` runs as it is (the batch owns
    /// the step); otherwise `op` runs in a macro that is kept when it succeeds (no change, no
    /// step) and cancelled, leaving the document exactly as before, when it fails or throws.
    Result edit(
        const QString& undoName, const std::function<Result()>& op, EditSignals signals = EditSignals::atEnd);
    /// True while the steps of a batch run.
    bool inBatch() const { return m_batchDepth > 0; }
    /// False while a step of a batch runs whose answer the batch drops (its kept answers are full):
    /// a tool may then leave out what only its answer would list.
    bool answerKept() const { return !inBatch() || !m_batchAnswersFull; }

    /// Waits until the background layout of the active document is complete (the colour profiles
    /// taken first); true at once without a document, false when the wait limit passed first.
    bool waitForLayout();
    /// Waits until the link check of the active document is idle; true at once without a
    /// document, false when the wait limit passed first.
    bool waitForLinks();
    /// Waits until the job `jobId` of the job queue has ended or is unknown; false when the wait
    /// limit passed first (the job is not cancelled).
    bool waitForJob(int jobId);
    /// The longest a wait takes, in milliseconds.
    int waitLimitMs() const { return m_waitLimitMs; }
    /// Sets the longest a wait takes (tests use 0 or a few milliseconds; below 0: no limit).
    void setWaitLimitMs(int msecs) { m_waitLimitMs = msecs; }

    // ---- Target resolvers over the active document's current snapshot (HeadlessSession.cpp) ----
    // Each writes its message into `error` (replacing what was there) and answers 0, an empty list
    // or false; without a document the message is the no-document one.

    /// A layer by id or exact name.
    qv::core::Id resolveLayer(const QJsonValue& value, QString& error) const;
    /// A master by id, or by its label, prefix or name (trimmed).
    qv::core::Id resolveMaster(const QJsonValue& value, QString& error) const;
    /// An object by id or by a name one object carries.
    qv::core::Id resolveObject(const QJsonValue& value, QString& error) const;
    /// One object or a list of them; ids without repeats in order of first mention.
    QList<qv::core::Id> resolveObjects(const QJsonValue& value, QString& error) const;
    /// A document page by number (1 = the first) or label.
    qv::core::Id resolvePage(const QJsonValue& value, QString& error) const;
    /// One page or a list of them; ids without repeats in order of first mention.
    QList<qv::core::Id> resolvePages(const QJsonValue& value, QString& error) const;
    /// "page", or "master" with "master_page"; neither gives `defaultPage` (the first page for 0).
    qv::core::Id resolvePageOrMaster(const QJsonObject& args, qv::core::Id defaultPage, QString& error) const;
    /// The text named by exactly one of "story", "object" or "table" with "row" and "column".
    bool resolveTextTarget(const QJsonObject& args, TextTarget& target, QString& error) const;

    // ---- Shared writers of the document tools (tools/DocumentInfoTool.cpp) ----

    /// The settings object of a snapshot, as document_info and document_settings answer it.
    static QJsonObject settingsToJson(const qv::model::DocumentData& snapshot);
    /// The object of the document page at `index` (0-based, valid), as document_info and the
    /// pages tool answer it.
    static QJsonObject pageToJson(const qv::model::DocumentData& snapshot, int index);

private:
    /// A dispatched tool's body.
    using ToolMethod = Result (HeadlessSession::*)(const QJsonObject& args);
    /// One entry of the dispatch table.
    struct Dispatch
    {
        const char* tool; ///< the tool's name in the tool table
        ToolMethod method; ///< its body; null while it has none
        bool needsDocument; ///< refused with noDocumentResult() while no document is open
    };
    /// Every tool of the tool table with its body, in table order (session/Dispatch.cpp).
    static const QList<Dispatch>& dispatchTable();
    /// The entry of `tool`; null when the table has none.
    static const Dispatch* findDispatch(const QString& tool);
    /// The refusal of an edit of a read-only document.
    static Result readOnlyResult(const qv::services::OpenDocument& open);

    // ---- Document lifecycle (tools/DocumentTools.cpp) ----
    Result newDocument(const QJsonObject& args);
    Result openDocument(const QJsonObject& args);
    Result saveDocument(const QJsonObject& args);
    Result closeDocument(const QJsonObject& args);
    /// True when no document is open, or when the open one may be dropped (unmodified, or
    /// "discard_changes" true); false with the refusal otherwise. Closes nothing.
    bool mayDropCurrent(const QJsonObject& args, Result& refusal);
    /// Closes `previous` without asking when it is still open and not the active document.
    void dropDocument(qv::services::OpenDocument* previous);

    // ---- Document description (tools/DocumentInfoTool.cpp) ----
    Result documentInfo(const QJsonObject& args);
    /// The document_info answer of the active document.
    Result describeDocument();

    // ---- Document settings (tools/DocumentSettingsTool.cpp) ----
    Result documentSettings(const QJsonObject& args);

    // ---- Links, fonts and spelling (tools/LinkTools.cpp, FontTools.cpp, SpellingTool.cpp) ----
    Result links(const QJsonObject& args);
    Result listFonts(const QJsonObject& args);
    Result checkSpelling(const QJsonObject& args);
    /// Refreshes the link status (waiting for the check), then answers the links with `extra`'s
    /// keys added; always succeeds.
    Result linksJson(const QJsonObject& extra);
    /// The relink_folder step; its answer keys go into `extra`.
    Result relinkFolder(const QJsonObject& args, QJsonObject& extra);
    /// The step of an op on one frame (relink, update, embed, unembed); "object" goes into `extra`.
    Result editOneLink(const QString& op, const QJsonObject& args, QJsonObject& extra);
    /// check_spelling's dictionary mode: list, add or remove user words.
    Result editUserDictionary(const QJsonObject& args);

    // ---- Pages and masters (tools/PageTools.cpp, tools/MasterTools.cpp) ----
    Result pages(const QJsonObject& args);
    Result masters(const QJsonObject& args);

    // ---- Layers and guides (tools/LayerTools.cpp, tools/GuideTools.cpp) ----
    Result layers(const QJsonObject& args);
    Result guides(const QJsonObject& args);

    // ---- Objects (tools/ObjectTools.cpp, to come) ----
    Result listObjects(const QJsonObject& args);
    Result getObject(const QJsonObject& args);
    Result createObjects(const QJsonObject& args);
    Result modifyObjects(const QJsonObject& args);
    // Descriptions and the text fit report (tools/ObjectQueryTools.cpp), creation
    // (tools/CreateObjectsTool.cpp), the object keys (tools/ObjectKeys.cpp).
    /// The description of object `id` of `snapshot`, with the overset counts and link states of the
    /// active document; an empty object when the snapshot has no such object. With `threads`, a
    /// frame's thread goes into that list (the listings' "threads") instead of its entry.
    QJsonObject describeObject(const qv::model::DocumentData& snapshot, qv::core::Id id, bool detailed,
        ThreadList* threads = nullptr) const;
    /// Adds "text" to `data`: one entry per distinct non-empty story of the text frames among
    /// `objects`, with its length, its overset characters and whether it fits. Waits for layout.
    void textFitReport(QJsonObject& data, const QList<qv::core::Id>& objects);
    /// The answer of an editing object tool once layout is done: { `key`: the short description of
    /// each of `objects` } with their threads, once each, and their text fit report.
    Result describedObjects(const QString& key, const QList<qv::core::Id>& objects);
    /// Makes the object `spec` describes inside the caller's edit, on `defaultTarget` (a page or
    /// master page; 0: the first page) when `spec` names no place; its id, or 0 with `*error`.
    qv::core::Id createObject(
        const QJsonObject& spec, qv::core::Id defaultTarget, const QString& label, QString* error);
    /// Applies the keys of `spec` to `object` inside the caller's edit, one core operation each;
    /// `creating` skips what creation consumed. False with `*error` (prefixed by `label`).
    bool applyObjectKeys(
        qv::core::Id object, const QJsonObject& spec, bool creating, const QString& label, QString* error);
    Result deleteObjects(const QJsonObject& args);
    Result arrangeObjects(const QJsonObject& args);
    Result placeImage(const QJsonObject& args);
    // arrange_objects and delete_objects (tools/ArrangeObjectsTool.cpp), the image keys
    // (tools/ImageKeysTool.cpp) and place_image (tools/PlaceImageTool.cpp).
    /// Applies the image keys "src", "fit", "fit_align", "auto_fit", "image" and "embed" of
    /// `imageSpec` to the graphic frame `frame` inside the caller's edit, one core or link
    /// operation each; false with `*error` (the service's and core's refusals prefixed by `label`),
    /// the caller's edit then rolling back what the steps before did.
    bool placeImageInto(qv::core::Id frame, const QJsonObject& imageSpec, const QString& label, QString* error);
    /// The frame "object" of place_image names, an unassigned shape made a graphic frame first; 0
    /// with `error` when the arguments also describe a new frame or the object takes no image.
    qv::core::Id imageTargetFrame(const QJsonObject& args, QString& error);
    /// The new frame of place_image, placed and sized to the image (its "src" then taken out of
    /// `imageSpec`) unless a size, "fit" or "image" is given; 0 with `error`.
    qv::core::Id newImageFrame(const QJsonObject& args, QJsonObject& imageSpec, QString& error);
    /// Makes the graphic frame the place_image arguments describe, 72 points square by default, as
    /// create_objects would; 0 with `error`.
    qv::core::Id addImageFrame(const QJsonObject& args, QString& error);

    // ---- Text (tools/TextTools.cpp, GetTextTool.cpp, FormatTextTool.cpp) ----
    Result setText(const QJsonObject& args);
    Result insertText(const QJsonObject& args);
    Result getText(const QJsonObject& args);
    Result formatText(const QJsonObject& args);
    Result importText(const QJsonObject& args);
    /// import_text's target inside its step: the named story or frame, or a new text frame
    /// (`createdFrame`) placed by page / x / y / width / height (tools/ImportTextTool.cpp).
    Result importTarget(const QJsonObject& args, qv::core::Id& story, qv::core::Id& createdFrame);

    // ---- Styles, swatches, tables, footnotes, find and change, tables of contents
    // (tools/StyleTools.cpp, SwatchTools.cpp, TableTools.cpp, TableFormatTool.cpp, FootnoteTools.cpp,
    // FindChangeTool.cpp, TocTool.cpp) ----
    Result styles(const QJsonObject& args);
    Result swatches(const QJsonObject& args);
    /// The styles tool's redefine of a resolved style (a StyleFamily), as its own step
    /// (tools/StyleTools.cpp).
    Result redefineStyle(int kind, qv::core::Id style, const QJsonObject& args);
    /// The styles tool's move of a resolved style (a StyleFamily), as its own step.
    Result moveStyle(int kind, qv::core::Id style, const QJsonObject& args);
    /// The styles tool's import from a document file; `kind` a StyleFamily, or -1 for all.
    Result importStyles(const QJsonObject& args, int kind);
    /// The swatches tool's delete, inside its step (tools/SwatchTools.cpp).
    Result deleteSwatch(const QJsonObject& args);
    /// The swatches tool's move, as its own step "Move Swatch".
    Result moveSwatch(const QJsonObject& args);
    /// The swatches tool's import of an .ase file, as its own step "Load Swatches".
    Result importSwatches(const QJsonObject& args);
    Result tables(const QJsonObject& args);
    Result footnotes(const QJsonObject& args);
    Result findChange(const QJsonObject& args);
    Result tableOfContents(const QJsonObject& args);

    // ---- Output (tools/OutputTools.cpp, PackageTool.cpp, PreflightTool.cpp, PresetsTool.cpp,
    // RenderPageTool.cpp; the job they share in tools/OutputJob.cpp) ----
    Result exportPdf(const QJsonObject& args);
    Result exportImages(const QJsonObject& args);
    Result preflight(const QJsonObject& args);
    Result package(const QJsonObject& args);
    Result presets(const QJsonObject& args);

public:
    /// How long an output job that outlived the wait limit is waited for once it was cancelled.
    static constexpr int kDefaultJobGraceMs = 30000;
    /// That grace wait, in milliseconds.
    int jobGraceMs() const { return m_jobGraceMs; }
    /// Sets the grace wait (tests use 0).
    void setJobGraceMs(int msecs) { m_jobGraceMs = msecs; }

private:
    int m_jobGraceMs = kDefaultJobGraceMs;

    // ---- Batch, undo and redo (tools/BatchTools.cpp) ----
    Result batch(const QJsonObject& args);
    Result undo(const QJsonObject& args) { return undoRedo(args, false); }
    Result redo(const QJsonObject& args) { return undoRedo(args, true); }
    /// Takes back (or, with `redo`, restores) up to "steps" whole undo steps.
    Result undoRedo(const QJsonObject& args, bool redo);
    /// The batch of `args` checked step by step before anything runs; false with the failure.
    bool checkBatchSteps(const QJsonArray& operations, QList<QPair<QString, QJsonObject>>& steps,
        Result& refusal) const;

    std::unique_ptr<qv::services::Session> m_session;
    int m_waitLimitMs = kDefaultWaitLimitMs;
    bool m_oneShot = false; ///< layouts waited for are finished in one run (serveOneShotCommand)
    int m_batchDepth = 0;
    bool m_batchAnswersFull = false;
    /// What document_info keeps of the snapshot it described last (tools/DescribeCache_p.h).
    std::unique_ptr<DescribeCache> m_describeCache;
};

} // namespace qv::headless
