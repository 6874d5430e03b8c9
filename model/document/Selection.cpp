/*
 * Holds one selection of objects, text or cells and keeps it consistent with the bound document's
 * current snapshot. A setter first normalises its input against that snapshot, returns early when
 * the result equals what is stored, then stores it, drops the other two kinds if the new selection
 * is not empty, and reports through announce(). Document changes arrive in onDocumentChanged() and
 * lead to revalidate(), which refits the stored ranges by the same helpers the setters use.
 * Without a document there is nothing to check ids against, so the setters accept them as given.
 */
#include "model/document/Selection.h"

#include "model/snapshot/ChangeSet.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QSet>

#include <algorithm>

namespace qv::model {

using qv::core::Id;

// The clear functions only change state and emit nothing. They return whether something was
// dropped, so that the caller can pass the right flags to announce() once all state is consistent.
struct Selection::Private
{
    Document* document = nullptr; ///< cleared when the document is destroyed
    QMetaObject::Connection changedConnection;
    QMetaObject::Connection destroyedConnection;
    QList<Id> objects;
    Id keyObject = qv::core::kNoId;
    TextRange text;
    // Has a value only while text.story is set: clearText() drops both together, and
    // setTypingFormat() refuses a format without a story.
    std::optional<CharAttr> typingFormat;
    CellRange cells;
    Id activePage = qv::core::kNoId;
    Id activeLayer = qv::core::kNoId;
    quint64 changes = 0; ///< `selectionChanged` signals emitted

    /// The bound document's current snapshot; null without a document.
    std::shared_ptr<const DocumentData> snapshot() const
    {
        return document ? document->data() : std::shared_ptr<const DocumentData>();
    }

    /// Drops the object selection and its key object; whether objects were selected.
    bool clearObjects()
    {
        // Testing the list alone is enough, because the key object is always one of the selected
        // objects: an empty list implies no key object.
        const bool had = !objects.isEmpty();
        objects.clear();
        keyObject = qv::core::kNoId;
        return had;
    }

    /// Drops the text selection and its typing format; whether text was selected.
    bool clearText()
    {
        const bool had = text.story != qv::core::kNoId;
        text = TextRange();
        typingFormat.reset();
        return had;
    }

    /// Drops the cell selection; whether cells were selected.
    bool clearCells()
    {
        const bool had = cells.table != qv::core::kNoId;
        cells = CellRange();
        return had;
    }
};

namespace {

/// `value` clamped into low .. high, where an empty range (high < low) gives `low`.
int clampIndex(int value, int low, int high)
{
    // std::clamp must not be called with high below low, which is what a table without rows gives.
    // Here clampIndex(5, 0, -1) is max(0, min(5, -1)) = 0.
    return std::max(low, std::min(value, high));
}

/// The text range with both ends clamped into the story.
Selection::TextRange fitText(const Story& story, Id id, int anchor, int cursor)
{
    // Positions run from 0 to length inclusive, so a caret may stand after the last character. The
    // ends are clamped separately and not swapped, which preserves the direction of the selection.
    const int length = story.length();
    return { id, std::clamp(anchor, 0, length), std::clamp(cursor, 0, length) };
}

/// The cell range limited to the table's grid and grown over merged cells.
Selection::CellRange fitCells(const Table& table, Selection::CellRange range)
{
    const int lastRow = int(table.rows.size()) - 1;
    const int lastColumn = int(table.columnWidths.size()) - 1;
    // The first row is clamped before the last, because it is the lower bound for the last; this
    // keeps row0 <= row1. With 4 rows, the range 6 .. 9 becomes 3 .. 3. Columns work the same way.
    range.row0 = clampIndex(range.row0, 0, lastRow);
    range.row1 = clampIndex(range.row1, range.row0, lastRow);
    range.col0 = clampIndex(range.col0, 0, lastColumn);
    range.col1 = clampIndex(range.col1, range.col0, lastColumn);
    table.expandCellRange(range.row0, range.col0, range.row1, range.col1);
    return range;
}

/// Selects, in place of each selected object, `replacement` of it where that is not 0;
/// whether any was replaced.
template<typename Replacement>
bool replaceEach(Selection& selection, Replacement replacement)
{
    // Works on a copy and calls setObjects() once at the end, so a replacement of many objects is
    // one announcement. Two objects with the same replacement collapse there: if 5 and 6 both map
    // to 9, the list 9, 9 is stored as just 9.
    QList<Id> list = selection.objects();
    bool replaced = false;
    for (Id& id : list) {
        const Id other = replacement(id);
        if (other != qv::core::kNoId) {
            id = other;
            replaced = true;
        }
    }
    if (replaced)
        selection.setObjects(list);
    return replaced;
}

} // namespace

Selection::Selection(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{ }

// Defined here because std::unique_ptr needs the complete Private type to delete it, and the
// header only declares that type.
Selection::~Selection() = default;

void Selection::setDocument(Document* document)
{
    if (document == d->document)
        return;
    // Without this the previous document would go on driving the selection through its changed and
    // destroyed signals.
    QObject::disconnect(d->changedConnection);
    QObject::disconnect(d->destroyedConnection);
    d->document = document;
    if (document) {
        d->changedConnection = connect(document, &Document::changed, this, &Selection::onDocumentChanged);
        d->destroyedConnection = connect(document, &QObject::destroyed, this, [this] {
            // The pointer goes first: destroyed is emitted from the QObject destructor, when the
            // Document part no longer exists, and slots reached from clear() may ask for a
            // snapshot.
            d->document = nullptr;
            clear();
        });
    }
    clear();
    // Forgetting both ids makes revalidate() choose afresh, even when the new document happens to
    // contain the same ids.
    d->activePage = qv::core::kNoId;
    d->activeLayer = qv::core::kNoId;
    revalidate();
}

void Selection::onDocumentChanged(const ChangeSet& change)
{
    // After a reset an old id could exist again and name a different record, so nothing is carried
    // over; revalidate() then picks a new active page and layer.
    if (change.kind == ChangeSet::reset) {
        clear();
        d->activePage = qv::core::kNoId;
        d->activeLayer = qv::core::kNoId;
    }
    revalidate();
}

QList<Id> Selection::objects() const
{
    return d->objects;
}

bool Selection::contains(Id id) const
{
    return d->objects.contains(id);
}

Id Selection::keyObject() const
{
    return d->keyObject;
}

void Selection::setObjects(const QList<Id>& ids)
{
    const auto data = d->snapshot();
    QList<Id> list;
    QSet<Id> taken;
    for (Id id : ids) {
        // The first occurrence decides the place in the selection order: 7, 3, 7, 0 becomes 7, 3.
        if (id == qv::core::kNoId || taken.contains(id))
            continue;
        if (data && !data->object(id))
            continue;
        taken.insert(id);
        list.append(id);
    }
    // The comparison includes the order, so selecting the same objects in another order counts as
    // a change.
    if (list == d->objects)
        return;
    d->objects = list;
    if (!taken.contains(d->keyObject))
        d->keyObject = qv::core::kNoId;
    // The clearing happens inside the condition: an empty list short-circuits it and leaves a text
    // or cell selection alone. Both calls come before announce(), so slots never see two kinds
    // selected.
    const bool textCleared = !list.isEmpty() && d->clearText();
    const bool cellsCleared = !list.isEmpty() && d->clearCells();
    announce(true, textCleared, cellsCleared);
}

void Selection::selectObject(Id id, bool add)
{
    QList<Id> list;
    if (add) {
        list = d->objects;
        // Removing the id first moves an already selected object to the end: adding 2 to 1, 2, 3
        // gives 1, 3, 2.
        list.removeAll(id);
    }
    list.append(id);
    setObjects(list);
}

void Selection::deselectObject(Id id)
{
    QList<Id> list = d->objects;
    list.removeAll(id);
    setObjects(list);
}

void Selection::toggleObject(Id id)
{
    if (contains(id))
        deselectObject(id);
    else
        selectObject(id, true);
}

void Selection::setKeyObject(Id id)
{
    const Id key = contains(id) ? id : qv::core::kNoId;
    if (key == d->keyObject)
        return;
    d->keyObject = key;
    // A new key object has no signal of its own and is reported as a change of the objects.
    announce(true, false, false);
}

bool Selection::selectContainers()
{
    const auto data = d->snapshot();
    return data && replaceEach(*this, [&data](Id id) {
        const Id container = data->containerOf(id);
        // An object that is its own container maps to 0, which replaceEach() takes as nothing to
        // replace. Otherwise the call would return true without changing anything.
        return container == id ? qv::core::kNoId : container;
    });
}

bool Selection::selectContents()
{
    const auto data = d->snapshot();
    return data && replaceEach(*this, [&data](Id id) { return data->contentOf(id); });
}

Selection::TextRange Selection::text() const
{
    return d->text;
}

void Selection::setText(Id story, int anchor, int cursor)
{
    // Stays empty when the story is unknown to the document, so such a call clears the text
    // selection.
    TextRange range;
    if (story != qv::core::kNoId) {
        if (const auto data = d->snapshot()) {
            if (const Story* record = data->story(story))
                range = fitText(*record, story, anchor, cursor);
        } else {
            // The story's length is not known without a document, so only negative positions are
            // corrected.
            range = { story, std::max(anchor, 0), std::max(cursor, 0) };
        }
    }
    // Setting the same range again keeps the typing format; any real move of the caret or the
    // anchor drops it below.
    if (range == d->text)
        return;
    d->text = range;
    d->typingFormat.reset();
    const bool objectsCleared = range.story != qv::core::kNoId && d->clearObjects();
    const bool cellsCleared = range.story != qv::core::kNoId && d->clearCells();
    announce(objectsCleared, true, cellsCleared);
}

std::optional<CharAttr> Selection::typingFormat() const
{
    return d->typingFormat;
}

void Selection::setTypingFormat(const std::optional<CharAttr>& format)
{
    if (d->text.story == qv::core::kNoId)
        return;
    d->typingFormat = format;
    announce(false, true, false);
}

Selection::CellRange Selection::cells() const
{
    return d->cells;
}

void Selection::setCells(Id table, int row0, int col0, int row1, int col1)
{
    CellRange range;
    if (table != qv::core::kNoId) {
        // The corners may come in any order and must be sorted before fitCells(), which clamps the
        // last row up to the first. Rows 5 and 2 become 2 .. 5; unsorted they would shrink to row
        // 5 alone.
        range = { table, std::min(row0, row1), std::min(col0, col1), std::max(row0, row1),
            std::max(col0, col1) };
        if (const auto data = d->snapshot()) {
            const Table* record = data->table(table);
            range = record ? fitCells(*record, range) : CellRange();
        }
    }
    if (range == d->cells)
        return;
    d->cells = range;
    const bool objectsCleared = range.table != qv::core::kNoId && d->clearObjects();
    const bool textCleared = range.table != qv::core::kNoId && d->clearText();
    announce(objectsCleared, textCleared, true);
}

void Selection::clear()
{
    // All three are cleared before the one announcement, so slots see the final empty state.
    const bool objects = d->clearObjects();
    const bool text = d->clearText();
    const bool cells = d->clearCells();
    if (objects || text || cells)
        announce(objects, text, cells);
}

quint64 Selection::changeCount() const
{
    return d->changes;
}

Id Selection::activePage() const
{
    return d->activePage;
}

Id Selection::activeLayer() const
{
    return d->activeLayer;
}

void Selection::setActivePage(Id id)
{
    if (const auto data = d->snapshot(); data && !data->page(id))
        return;
    if (id == d->activePage)
        return;
    // The active page is not part of the selection proper: changing it emits neither
    // selectionChanged nor a new change count. The same holds for the active layer.
    d->activePage = id;
    Q_EMIT activePageChanged(id);
}

void Selection::setActiveLayer(Id id)
{
    if (const auto data = d->snapshot(); data && !data->layer(id))
        return;
    if (id == d->activeLayer)
        return;
    d->activeLayer = id;
    Q_EMIT activeLayerChanged(id);
}

Id Selection::activeMaster() const
{
    const auto data = d->snapshot();
    return data ? data->pagePlacement(d->activePage).master : qv::core::kNoId;
}

int Selection::activeSpread() const
{
    const auto data = d->snapshot();
    return data ? data->spreadIndexOf(d->activePage) : -1;
}

void Selection::revalidate()
{
    const auto data = d->snapshot();
    if (!data)
        return;

    bool objectsChanged = false;
    QList<Id> kept;
    for (Id id : std::as_const(d->objects)) {
        if (data->object(id))
            kept.append(id);
    }
    if (kept != d->objects) {
        d->objects = kept;
        if (!kept.contains(d->keyObject))
            d->keyObject = qv::core::kNoId;
        objectsChanged = true;
    }

    // Remains empty if the story is gone. If the story only became shorter, the range is pulled
    // in: a cursor at 12 in a story now 8 long moves to 8.
    TextRange text;
    if (d->text.story != qv::core::kNoId) {
        if (const Story* story = data->story(d->text.story))
            text = fitText(*story, d->text.story, d->text.anchor, d->text.cursor);
    }
    const bool textChanged = text != d->text;
    if (textChanged) {
        d->text = text;
        d->typingFormat.reset();
    }

    CellRange cells;
    if (d->cells.table != qv::core::kNoId) {
        if (const Table* table = data->table(d->cells.table))
            cells = fitCells(*table, d->cells);
    }
    const bool cellsChanged = cells != d->cells;
    if (cellsChanged)
        d->cells = cells;

    // One announcement covers all three kinds. It comes before the repair below, so its slots may
    // still read the previous active page and layer.
    if (objectsChanged || textChanged || cellsChanged)
        announce(objectsChanged, textChanged, cellsChanged);

    // Falls back to the first page, and below to the last layer in the list, or to 0 when the list
    // is empty.
    if (!data->page(d->activePage)) {
        d->activePage = data->pages.isEmpty() ? qv::core::kNoId : data->pages.constFirst().id;
        Q_EMIT activePageChanged(d->activePage);
    }
    if (!data->layer(d->activeLayer)) {
        d->activeLayer = data->layers.isEmpty() ? qv::core::kNoId : data->layers.constLast().id;
        Q_EMIT activeLayerChanged(d->activeLayer);
    }
}

void Selection::announce(bool objects, bool text, bool cells)
{
    // Counted before the first signal, so slots of the specific signals already read the new
    // count.
    ++d->changes;
    if (objects)
        Q_EMIT objectsChanged();
    if (text)
        Q_EMIT textChanged();
    if (cells)
        Q_EMIT cellsChanged();
    Q_EMIT selectionChanged();
}

} // namespace qv::model
