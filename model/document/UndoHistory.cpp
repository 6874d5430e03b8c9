// The undo list, macros, typing merge and amending of Document.

#include "model/document/Document.h"
#include "model/document/Document_p.h"

#include <algorithm>

namespace qv::model {

// ---- Document::Private ----

void Document::Private::evaluateClean()
{
    // Snapshots are compared by pointer, not by content, so undoing back to the very snapshot that
    // was marked clean makes the document clean again. The stored flag is the last announced value
    // and limits the signal to real flips.
    const bool nowClean = current == cleanSnapshot;
    if (nowClean == clean)
        return;
    clean = nowClean;
    Q_EMIT owner->cleanChanged(clean);
}

void Document::Private::pushUndo(const QString& label)
{
    // Cuts off the steps that could be redone. With 5 entries and index 2, three are kept and the
    // new one becomes entry 3. The caller must already have set current to the new state.
    entries.resize(index + 1);
    entries.append(UndoEntry { label, current });
    ++index;
    // Entry 0 is the state before the first step, so n entries are n - 1 steps. With a limit of 2,
    // a fourth entry removes the first, and index goes from 3 to 2.
    while (entries.size() - 1 > undoLimit) {
        entries.removeFirst();
        --index;
    }
    typing = false;
    Q_EMIT owner->undoStateChanged();
    evaluateClean();
}

bool Document::Private::isAmending()
{
    // More than a query: when it returns true it has put the current state into the top entry, and
    // the caller must not push another. Entry 0 is excluded because it is no step.
    if (amendDepth <= 0 || index <= 0 || index != entries.size() - 1)
        return false;
    entries[index].snapshot = current;
    evaluateClean();
    return true;
}

void Document::Private::restore(std::shared_ptr<const DocumentData> snapshot, int kind, const QString& label)
{
    if (snapshot == current)
        return;
    // The difference needs both states, so it is taken before current is replaced; the signals
    // follow after that, so slots see the restored state.
    const ChangeSet change = computeChanges(*current, *snapshot);
    current = std::move(snapshot);
    typing = false;
    Q_EMIT owner->undoStateChanged();
    evaluateClean();
    if (!change.isEmpty())
        emitChange(change, kind, label);
}

// ---- Document ----

void Document::beginMacro(const QString& label, int mode)
{
    // Only the outermost call sets label, mode and starting snapshot; nested ones just raise the
    // depth.
    if (d->macroDepth++ > 0)
        return;
    d->macroLabel = label;
    d->macroMode = mode;
    d->macroStart = d->current;
    d->typing = false;
}

bool Document::endMacro()
{
    if (d->macroDepth == 0)
        return false;
    if (--d->macroDepth > 0)
        return false;
    std::shared_ptr<const DocumentData> start = std::move(d->macroStart);
    d->macroStart.reset();
    if (!start || start == d->current)
        return false;
    const ChangeSet change = computeChanges(*start, *d->current);
    if (change.isEmpty()) {
        // The commits cancelled out: hold the very snapshot from before, so the clean state survives.
        d->current = std::move(start);
        return false;
    }
    // Within amendLast() the macro is folded into the top step instead of becoming its own.
    if (!d->isAmending())
        d->pushUndo(d->macroLabel);
    if (d->macroMode == Private::deferred)
        d->emitChange(change, ChangeSet::edit, d->macroLabel);
    return true;
}

void Document::cancelMacro()
{
    if (d->macroDepth == 0)
        return;
    // Cancels all nesting levels at once; an endMacro() still due from an outer level then finds
    // depth 0 and returns false.
    d->macroDepth = 0;
    std::shared_ptr<const DocumentData> start = std::move(d->macroStart);
    d->macroStart.reset();
    if (!start || start == d->current)
        return;
    // The arguments run from the current state back to the start, the reverse of endMacro().
    const ChangeSet change = computeChanges(*d->current, *start);
    d->current = std::move(start);
    if (d->macroMode == Private::immediate && !change.isEmpty())
        d->emitChange(change, ChangeSet::edit, d->macroLabel);
}

bool Document::isInMacro() const
{
    return d->macroDepth > 0;
}

void Document::endTyping()
{
    d->typing = false;
}

bool Document::amendLast(const std::function<void()>& edit)
{
    if (!edit)
        return false;
    // Where there is no top step to amend, the edit still runs in the ordinary way, and the result
    // is false.
    if (d->macroDepth > 0 || d->amendDepth > 0 || d->readOnly || d->index == 0
        || d->index != d->entries.size() - 1) {
        edit();
        return false;
    }
    const std::shared_ptr<const DocumentData> before = d->current;
    const int indexBefore = d->index;
    // Noted beforehand because the edit may end typing. Afterwards typing resumes with the amended
    // snapshot, since it counts as on top only while typingSnapshot is the top entry's snapshot.
    const bool typingOnTop = d->typing && d->entries[d->index].snapshot == d->typingSnapshot;
    ++d->amendDepth;
    edit();
    --d->amendDepth;
    const bool sameStep = d->index == indexBefore;
    if (typingOnTop && sameStep && d->index == d->entries.size() - 1) {
        d->typing = true;
        d->typingSnapshot = d->entries[d->index].snapshot;
    }
    return sameStep && d->current != before;
}

void Document::prepareHistoryStep()
{
    Q_EMIT historyStepRequested();
}

bool Document::undo()
{
    // Comes before the check because slots of this signal may change the document and with it the
    // index.
    prepareHistoryStep();
    if (!canUndo())
        return false;
    // The label belongs to the step being undone, so it is read before the index moves down.
    const QString label = d->entries[d->index].label;
    --d->index;
    d->restore(d->entries[d->index].snapshot, ChangeSet::undo, label);
    return true;
}

bool Document::redo()
{
    prepareHistoryStep();
    if (!canRedo())
        return false;
    ++d->index;
    d->restore(d->entries[d->index].snapshot, ChangeSet::redo, d->entries[d->index].label);
    return true;
}

bool Document::canUndo() const
{
    return d->macroDepth == 0 && d->index >= 1 && !d->readOnly;
}

bool Document::canRedo() const
{
    return d->macroDepth == 0 && d->index + 1 < d->entries.size() && !d->readOnly;
}

QString Document::undoText() const
{
    return canUndo() ? d->entries[d->index].label : QString();
}

QString Document::redoText() const
{
    return canRedo() ? d->entries[d->index + 1].label : QString();
}

int Document::undoIndex() const
{
    return d->index;
}

QStringList Document::undoLabels() const
{
    QStringList labels;
    labels.reserve(d->entries.size());
    for (const UndoEntry& entry : std::as_const(d->entries))
        labels.append(entry.label);
    return labels;
}

int Document::undoLimit() const
{
    return d->undoLimit;
}

void Document::setUndoLimit(int limit)
{
    d->undoLimit = std::max(1, limit);
    bool removed = false;
    // Removes only entries before the current one. With 6 entries, index 1 and a limit of 2, one
    // entry goes and the redoable steps stay, although they exceed the limit.
    while (d->entries.size() - 1 > d->undoLimit && d->index > 0) {
        d->entries.removeFirst();
        --d->index;
        removed = true;
    }
    if (removed)
        Q_EMIT undoStateChanged();
}

bool Document::isClean() const
{
    return d->current == d->cleanSnapshot;
}

void Document::setClean()
{
    d->cleanSnapshot = d->current;
    // Ends the typing step, so that later typing does not extend the entry that holds the clean
    // snapshot.
    d->typing = false;
    d->evaluateClean();
}

} // namespace qv::model
