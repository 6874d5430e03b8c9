#pragma once

// The private side of Document: its state, and the protocol every operation runs an edit by.
// Only the model layer, its tests and its tools include this header.

#include "core/Id.h"
#include "model/document/Document.h"
#include "model/document/EditLimits.h"
#include "model/snapshot/DocumentData.h"

#include <QList>
#include <QString>

#include <memory>

namespace qv::model {

class Draft;
class Story;

/// One step of the undo history: its label and the state after it.
struct UndoEntry
{
    QString label; ///< the step's undo label
    std::shared_ptr<const DocumentData> snapshot; ///< the state after the step
};

/// One typed text edit, passed to the commit so that typing merges into one undo step.
struct TypingKey
{
    qv::core::Id story = qv::core::kNoId; ///< the edited story
    int position = 0; ///< where the edit starts
    int insertedLength = 0; ///< length of the inserted text
    int removedLength = 0; ///< length of the removed text
    bool finishesTyping = false; ///< the inserted text holds a paragraph separator
};

/// The state of a Document; the operations of the model layer change it through an Edit.
class Document::Private
{
public:
    /// Macro modes: announce each commit at once, or the whole macro at its end.
    enum MacroMode { immediate = 0, deferred = 1 };
    /// The undo limit a new document starts with.
    static constexpr int kDefaultUndoLimit = 500;

    /// The private data of `document`, without a snapshot until `reset`.
    explicit Private(Document* document);

    Document* owner; ///< sender of every signal
    std::shared_ptr<const DocumentData> current; ///< the current snapshot
    quint64 nextId = qv::core::kFirstFreeId; ///< the id counter; post-incremented for every new record
    quint64 revision = 0; ///< the largest revision handed out so far
    QList<UndoEntry> entries; ///< the undo list; never empty
    int index = 0; ///< entry that matches the current state
    int undoLimit = kDefaultUndoLimit; ///< number of undo steps kept
    std::shared_ptr<const DocumentData> cleanSnapshot; ///< the snapshot last marked as saved
    bool clean = true; ///< the clean state last announced
    int macroDepth = 0; ///< nesting depth of open macros
    QString macroLabel; ///< label of the outermost open macro
    int macroMode = immediate; ///< mode of the outermost open macro
    std::shared_ptr<const DocumentData> macroStart; ///< current when the outermost macro opened
    bool typing = false; ///< a typed edit may merge into the top entry
    qv::core::Id typingStory = qv::core::kNoId; ///< story of the typing run
    int typingEnd = 0; ///< text position where the typing run ends
    std::shared_ptr<const DocumentData> typingSnapshot; ///< snapshot the typing run produced last
    QString lastError; ///< message of the last refused operation
    AnchoredShowingLookup anchoredShowing; ///< where the layout shows anchored objects; may be null
    bool readOnly = false; ///< edits, undo and redo are refused
    int amendDepth = 0; ///< nesting depth of `amendLast`
    /// The nesting levels of the snapshot the last commit published, for the next commit's check.
    NestingMemo nestingMemo;

    /// Clears `lastError`; false with a message when the document is read-only.
    bool checkWritable();
    /// Sets `lastError` to `message`; false. Leaves the document as it is.
    bool refuse(const QString& message);
    /// Settles the draft and publishes it as the new snapshot with its undo step and signals; true.
    /// False, publishing nothing, when the draft asked for an id past the counter's end, or (with
    /// the message in `lastError`) when it passes a limit of `editLimitRefusal`.
    bool commit(const QString& label, Draft& draft, const TypingKey* key);
    /// Stamps kind, label and revision on `change` and emits `changed` and the specific signals.
    void emitChange(ChangeSet change, int kind, const QString& label);
    /// Makes a copy of `snapshot` the base state with a fresh history; sends no signal.
    void reset(const DocumentData& snapshot);
    /// Adds a step for `current`, dropping the redo branch and the oldest steps above the limit.
    void pushUndo(const QString& label);
    /// When an amend runs on the top entry, puts `current` into it and returns true.
    bool isAmending();
    /// Makes a stored snapshot current for undo (kind 1) or redo (kind 2) and announces it.
    void restore(std::shared_ptr<const DocumentData> snapshot, int kind, const QString& label);
    /// Compares `current` with the saved snapshot and announces a changed clean state.
    void evaluateClean();
};

/// One operation's edit, in the order every operation follows: the read-only check when it
/// starts, then refusals that set the message and leave the document untouched, then the
/// changes on one draft, published by one commit. An operation reads:
///
///     Edit edit(*d);
///     if (!edit)
///         return false;
///     if (!edit.current().layer(id))
///         return edit.refuse(kNoSuchLayer);
///     edit.data().layers[index] = layer;
///     return edit.commit(QStringLiteral("Layer Options"));
class Document::Edit
{
public:
    /// Starts an edit of `owner`: clears the last error, or refuses when the document is read-only.
    explicit Edit(Private& owner);
    /// Drops an uncommitted draft; the document stays as it was.
    ~Edit();

    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    /// Whether the document takes the edit; false (with the read-only message) when it does not.
    explicit operator bool() const { return m_writable; }
    /// The snapshot the edit starts from.
    const DocumentData& current() const { return *m_owner.current; }
    /// The working copy, made on first use so that refusals before it cost nothing.
    Draft& draft();
    /// The working copy's document data.
    DocumentData& data();

    /// The current story with (start, length) clamped into it (a negative length reaches the
    /// story end); null, refused with "No such story.", when there is none.
    const Story* clampedStory(qv::core::Id story, int& start, int& length);

    /// Refuses the edit with `message`; false.
    bool refuse(const QString& message);
    /// Refuses the edit with `message`; `result`, what the operation answers a refusal with.
    template<typename Result>
    Result refuse(const QString& message, Result result)
    {
        refuse(message);
        return result;
    }

    /// Publishes the draft as one undo step named `label`; true, or false when the document ran
    /// out of ids or the draft passes a limit a save keeps to. An edit commits once.
    bool commit(const QString& label);
    /// The same for typed text, which merges into the typing step before it when `typing` continues it.
    bool commit(const QString& label, const TypingKey& typing);

private:
    /// Publishes the draft (made now when no change asked for it) once.
    bool publish(const QString& label, const TypingKey* typing);

    Private& m_owner;
    std::unique_ptr<Draft> m_draft; ///< made on first use; held by pointer, as Draft needs this header
    bool m_writable = false;
    bool m_committed = false;
};

} // namespace qv::model
