// Paste: into the selected cells, into the text at the caret (an object becomes an inline
// object), or onto a page, each as one undo step that a failure rolls back.

#include "services/clipboard/Clipboard.h"
#include "services/clipboard/Clipboard_p.h"

#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/UndoMacro.h"

#include <QMimeData>
#include <QStringTokenizer>
#include <QTransform>

#include <algorithm>
#include <cstdlib>

namespace qv::services::clipboard {

namespace {

using qv::core::Id;

/// Undo label of every paste this service makes itself.
constexpr const char* kPasteLabel = "Paste";
/// How far a plain paste of objects lands from where they were copied, right and down: the copy
/// shows beside its original.
constexpr double kPasteNudge = 12;
/// Height of the text frame a paste onto a page makes: room for a few lines.
constexpr double kPastedFrameHeight = 144;
/// Narrowest and widest such frame: its width follows the page's margins within these.
constexpr double kPastedFrameMinWidth = 72;
constexpr double kPastedFrameMaxWidth = 288;

PasteResult refused(const QString& message)
{
    PasteResult result;
    result.message = message;
    return result;
}

/// The text selection's range as start and length.
struct SelectedRange
{
    Id story = qv::core::kNoId;
    int start = 0;
    int length = 0;
};

SelectedRange selectedRange(const qv::model::Selection& selection)
{
    const qv::model::Selection::TextRange text = selection.text();
    return { text.story, std::min(text.anchor, text.cursor), std::abs(text.cursor - text.anchor) };
}

int storyLength(const qv::model::Document& document, Id story)
{
    const qv::model::Story* found = document.data()->story(story);
    return found ? found->length() : 0;
}

/// Removes the selected text a paste replaces; false (the document's reason in `result`) when refused.
bool deleteSelectedText(qv::model::Document& document, const SelectedRange& range, PasteResult& result)
{
    if (range.length == 0 || document.deleteText(range.story, range.start, range.length, false))
        return true;
    result.message = document.lastError();
    return false;
}

// ---- Into cells ----

/// Plain text as a grid of tab-separated fields in lines, with only as many lines and fields
/// kept as the table has room for: the text may come from another application.
class TextGrid
{
public:
    /// The grid of `text`, keeping at most `roomRows` lines and `roomColumns` fields of each.
    TextGrid(const QString& text, int roomRows, int roomColumns)
    {
        int lineCount = 0;
        int lastFilledLine = 0;
        for (const QStringView line : qTokenize(text, u'\n')) {
            const qsizetype fieldCount = line.count(u'\t') + 1;
            m_columns = std::max(m_columns, int(fieldCount));
            // Trailing lines whose fields are all empty are dropped, all but the first line.
            if (line.size() != fieldCount - 1)
                lastFilledLine = lineCount;
            if (lineCount < roomRows) {
                QList<QStringView> fields;
                for (const QStringView field : qTokenize(line, u'\t')) {
                    if (fields.size() >= roomColumns)
                        break;
                    fields.append(field);
                }
                m_lines.append(fields);
            }
            ++lineCount;
        }
        m_rows = lastFilledLine + 1;
        m_lines.resize(std::min<qsizetype>(m_lines.size(), m_rows));
    }

    /// Lines of the grid, trailing empty ones dropped.
    int rows() const { return m_rows; }
    /// The largest number of fields of any line.
    int columns() const { return m_columns; }
    /// Field `column` of line `row` as a fragment; empty past the end of the line.
    qv::model::StoryFragment cell(int row, int column) const
    {
        if (row >= m_lines.size() || column >= m_lines.at(row).size())
            return qv::model::plainTextFragment(QString());
        return qv::model::plainTextFragment(m_lines.at(row).at(column).toString());
    }

private:
    QList<QList<QStringView>> m_lines;
    int m_rows = 1;
    int m_columns = 1;
};

/// Rows and columns of the table from (row, column) to its far edges; 0 when it is gone.
std::pair<int, int> roomInTable(
    const qv::model::Document& document, const qv::model::Selection::CellRange& cells)
{
    const qv::model::Table* table = document.data()->table(cells.table);
    if (!table)
        return { 0, 0 };
    return { std::max(int(table->rows.size()) - cells.row0, 0),
        std::max(int(table->columnWidths.size()) - cells.col0, 0) };
}

int pasteTableIntoCells(qv::model::Document& document, const qv::model::Selection::CellRange& cells,
    const qv::model::StoryFragment& fragment)
{
    const qv::model::TableFragment& table = fragment.tables.constFirst();
    const int columns = int(table.table.columnWidths.size());
    return fillCells(document, cells.table, cells.row0, cells.col0, int(table.table.rows.size()), columns,
        [&](int i, int j) {
            const qsizetype index = qsizetype(columns) * i + j;
            qv::model::StoryFragment text
                = index < table.cells.size() ? table.cells.at(index) : qv::model::StoryFragment {};
            text.styles = fragment.styles;
            return text;
        });
}

int pasteGridIntoCells(qv::model::Document& document, const qv::model::Selection::CellRange& cells,
    const qv::model::StoryFragment& fragment)
{
    const QString text
        = isSingleTable(fragment) ? tablePlainText(fragment.tables.constFirst()) : plainText(fragment.text);
    const auto [roomRows, roomColumns] = roomInTable(document, cells);
    const TextGrid grid(text, roomRows, roomColumns);
    return fillCells(document, cells.table, cells.row0, cells.col0, grid.rows(), grid.columns(),
        [&](int i, int j) { return grid.cell(i, j); });
}

PasteResult pasteIntoCells(qv::model::Document& document, const qv::model::Selection& selection,
    const QMimeData& data, int kind, PasteMode mode)
{
    if (kind == kProbeObjects)
        return refused(
            translated("Objects cannot be pasted into table cells. Click into a cell's text first."));
    qv::model::StoryFragment fragment;
    QString error;
    if (!readText(&data, fragment, error))
        return refused(error);

    UndoMacro macro(document, QString::fromLatin1(kPasteLabel));
    const qv::model::Selection::CellRange cells = selection.cells();
    PasteResult result;
    result.cells = isSingleTable(fragment) && mode != PasteMode::WithoutFormatting
        ? pasteTableIntoCells(document, cells, fragment)
        : pasteGridIntoCells(document, cells, fragment);
    if (result.cells <= 0) {
        macro.cancel();
        result.message = translated("Nothing could be pasted into the selected cells.");
        return result;
    }
    macro.commit();
    result.ok = true;
    return result;
}

// ---- Into text ----

PasteResult anchorObjectInText(
    qv::model::Document& document, qv::model::Selection& selection, const QMimeData& data)
{
    qv::model::ObjectsFragment objects;
    QString error;
    if (!readObjects(&data, objects, error))
        return refused(error);
    if (objects.roots.size() != 1)
        return refused(translated("Only a single object can be anchored in text. Group the objects first."));

    // An inline object sits on the baseline by its bottom-left corner.
    const QRectF bounds = fragmentBounds(objects);
    const QTransform toOrigin = QTransform::fromTranslate(-bounds.left(), -bounds.bottom());
    for (qv::model::PageObject& object : objects.objects) {
        if (object.kind != qv::model::ObjectKind::group && object.container == qv::core::kNoId)
            object.transform = object.transform * toOrigin;
    }
    qv::model::StoryFragment fragment;
    fragment.styles = objects.styles;
    fragment.appendInlineObject(objects);

    const SelectedRange range = selectedRange(selection);
    UndoMacro macro(document, QString::fromLatin1(kPasteLabel));
    PasteResult result;
    if (!deleteSelectedText(document, range, result))
        return result;
    if (document.pasteText(range.story, range.start, fragment) != 1) {
        result.message = document.lastError();
        if (result.message.isEmpty())
            result.message = translated("The object could not be anchored in the text.");
        return result;
    }
    macro.commit();
    if (const qv::model::Story* story = document.data()->story(range.story)) {
        if (const std::optional<qv::model::TextAnchor> anchor = story->anchorAt(range.start))
            result.anchoredObject = anchor->id;
    }
    selection.setText(range.story, range.start + 1, range.start + 1);
    result.ok = true;
    result.story = range.story;
    result.position = range.start;
    result.length = 1;
    return result;
}

PasteResult pasteIntoText(qv::model::Document& document, qv::model::Selection& selection,
    const QMimeData& data, int kind, PasteMode mode)
{
    qv::model::StoryFragment fragment;
    QString error;
    if (!readText(&data, fragment, error))
        return refused(error);
    const std::optional<qv::model::CharAttr> typingFormat = selection.typingFormat();
    const SelectedRange range = selectedRange(selection);

    UndoMacro macro(document, QString::fromLatin1(kPasteLabel));
    PasteResult result;
    if (!deleteSelectedText(document, range, result))
        return result;
    int length = 0;
    if (mode == PasteMode::WithoutFormatting || kind == kProbePlainText) {
        const int before = storyLength(document, range.story);
        if (!document.insertText(range.story, range.start, plainText(fragment.text), false, typingFormat)) {
            result.message = document.lastError();
            return result;
        }
        length = storyLength(document, range.story) - before;
    } else {
        length = document.pasteText(range.story, range.start, fragment);
        if (length <= 0 && !fragment.text.isEmpty()) {
            result.message = document.lastError();
            return result;
        }
        length = std::max(length, 0);
    }
    macro.commit();
    selection.setText(range.story, range.start + length, range.start + length);
    result.ok = true;
    result.story = range.story;
    result.position = range.start;
    result.length = length;
    return result;
}

// ---- Onto a page ----

PasteResult pasteObjectsOntoPage(qv::model::Document& document, qv::model::Selection& selection,
    const QMimeData& data, PasteMode mode, const PasteTarget& target, Id page)
{
    qv::model::ObjectsFragment objects;
    QString error;
    if (!readObjects(&data, objects, error))
        return refused(error);
    QPointF offset(kPasteNudge, kPasteNudge);
    if (mode == PasteMode::InPlace)
        offset = QPointF();
    else if (target.point)
        offset = *target.point - fragmentBounds(objects).center();

    const qv::model::PastePlacement placement { page, offset, target.layer, target.layer == qv::core::kNoId };
    PasteResult result;
    result.objects = document.pasteObjects(objects, placement);
    if (result.objects.isEmpty()) {
        result.message = document.lastError();
        return result;
    }
    selection.setObjects(result.objects);
    result.ok = true;
    return result;
}

/// Where a text frame pasted onto the page goes, in spread coordinates.
QRectF pastedFrameRect(const qv::model::DocumentData& data, Id page, const std::optional<QPointF>& point)
{
    const QRectF pageRect = data.pageRect(page);
    const QRectF margins = data.marginRect(page);
    const double width = std::clamp(margins.width(), kPastedFrameMinWidth, kPastedFrameMaxWidth);
    const QPointF topLeft = margins.isValid() ? margins.topLeft() : pageRect.topLeft();
    QRectF rect(topLeft, QSizeF(width, kPastedFrameHeight));
    if (point)
        rect.moveCenter(pageRect.topLeft() + *point);
    return rect;
}

PasteResult pasteTextOntoPage(qv::model::Document& document, qv::model::Selection& selection,
    const QMimeData& data, int kind, PasteMode mode, const PasteTarget& target, Id page)
{
    qv::model::StoryFragment fragment;
    QString error;
    if (!readText(&data, fragment, error))
        return refused(error);
    const QRectF rect = pastedFrameRect(*document.data(), page, target.point);
    qv::model::PageObject frame = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, rect);
    if (target.layer != qv::core::kNoId)
        frame.layer = target.layer;

    UndoMacro macro(document, QString::fromLatin1(kPasteLabel));
    PasteResult result;
    // The page and margin rectangles are in spread coordinates already.
    const Id frameId = document.addObject(frame, page, false);
    const qv::model::PageObject* added = frameId ? document.data()->object(frameId) : nullptr;
    if (!added) {
        result.message = document.lastError();
        return result;
    }
    const Id story = added->story;
    if (mode == PasteMode::WithoutFormatting || kind == kProbePlainText) {
        document.insertText(story, 0, plainText(fragment.text), false, std::nullopt);
        result.length = storyLength(document, story);
    } else {
        result.length = std::max(document.pasteText(story, 0, fragment), 0);
    }
    macro.commit();
    selection.setObjects({ frameId });
    result.ok = true;
    result.objects = { frameId };
    result.story = story;
    return result;
}

} // namespace

PasteResult paste(qv::model::Document& document, qv::model::Selection& selection, const QMimeData* data,
    PasteMode mode, const PasteTarget& target)
{
    const int kind = probe(data);
    if (kind == kProbeNothing)
        return refused(translated("There is nothing on the clipboard that can be pasted."));
    if (document.isReadOnly())
        return refused(translated("The document is read-only."));

    if (selection.cells().table != qv::core::kNoId)
        return pasteIntoCells(document, selection, *data, kind, mode);
    if (selection.text().story != qv::core::kNoId) {
        return kind == kProbeObjects ? anchorObjectInText(document, selection, *data)
                                     : pasteIntoText(document, selection, *data, kind, mode);
    }
    const Id page = target.page != qv::core::kNoId ? target.page : selection.activePage();
    if (!document.data()->page(page))
        return refused(translated("There is no page to paste onto."));
    return kind == kProbeObjects ? pasteObjectsOntoPage(document, selection, *data, mode, target, page)
                                 : pasteTextOntoPage(document, selection, *data, kind, mode, target, page);
}

} // namespace qv::services::clipboard
