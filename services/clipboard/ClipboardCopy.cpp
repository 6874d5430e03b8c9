// Copy and cut: the selection's cells, text or objects as clipboard data, and a cut that removes
// exactly what the copy took.

#include "services/clipboard/Clipboard.h"
#include "services/clipboard/Clipboard_p.h"

#include "model/document/Document.h"
#include "model/format/ClipboardPayload.h"
#include "model/fragments/Fragments.h"
#include "services/UndoMacro.h"

#include <QMimeData>
#include <QVariant>

#include <cstdlib>
#include <memory>

namespace qv::services::clipboard {

namespace {

/// Undo label of a cut.
constexpr const char* kCutLabel = "Cut";

/// Clipboard data of copied objects that offers their picture, rendered by the copier's renderer
/// at the first request and kept for every later one.
class FragmentMime final : public QMimeData
{
public:
    explicit FragmentMime(std::function<QImage()> render) : m_render(std::move(render)) { }
    ~FragmentMime() override = default;

    // Announces the picture without rendering it: the base class knows only data that was set, so
    // a reader would otherwise not learn of it.
    bool hasFormat(const QString& mimeType) const override
    {
        if (m_render && mimeType == QLatin1String(kImageMimeType))
            return true;
        return QMimeData::hasFormat(mimeType);
    }

    QStringList formats() const override
    {
        QStringList list = QMimeData::formats();
        if (m_render && !list.contains(QLatin1String(kImageMimeType)))
            list.append(QString::fromLatin1(kImageMimeType));
        return list;
    }

protected:
    // Readers of the picture, QMimeData::imageData() among them, end up here, so this is where the
    // first request pays for the rendering. Other types, and an object without a renderer, get the
    // base class's answer.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (!m_render || mimeType != QLatin1String(kImageMimeType))
            return QMimeData::retrieveData(mimeType, type);
        if (!m_rendered) {
            // Set apart from the image, so that a renderer that returned a null image is not
            // called again at each request.
            m_rendered = true;
            m_image = m_render();
        }
        return m_image.isNull() ? QVariant() : QVariant(m_image);
    }

private:
    // Runs when a reader asks, which for a cut is after the objects have left the document, so
    // whatever it captures must stay usable as long as this object lives.
    std::function<QImage()> m_render;
    mutable bool m_rendered = false;
    mutable QImage m_image;
};

/// What a copy put on the clipboard, as a cut must remove it.
struct Copied
{
    enum class What { cells, text, objects };

    // Decides whether the other fields mean anything: while it is null they hold just their
    // defaults.
    std::unique_ptr<QMimeData> data; ///< null when nothing was copied
    What what = What::objects;
    CellRect cells; ///< the grown rectangle, for cells
    qv::model::Selection::TextRange text; ///< for text
    QList<qv::core::Id> roots; ///< the objects copied (outermost groups), for objects
};

Copied copyCells(const qv::model::Document& document, const qv::model::Selection::CellRange& range)
{
    Copied copied;
    // Held for the whole function, so that the rectangle and the cells are read from the same
    // snapshot.
    const std::shared_ptr<const qv::model::DocumentData> data = document.data();
    const std::optional<CellRect> rect = copiedCellRect(*data, range);
    if (!rect)
        return copied;
    const qv::model::StoryFragment fragment = cellRangeFragment(*data, *rect);
    if (!isSingleTable(fragment))
        return copied;
    copied.data = std::make_unique<QMimeData>();
    copied.data->setData(
        QString::fromLatin1(qv::model::kTextPayloadMimeType), qv::model::writeTextPayload(fragment));
    copied.data->setText(tablePlainText(fragment.tables.constFirst()));
    copied.what = Copied::What::cells;
    // The grown rectangle, not the selected range, so that a cut also empties the cells the growth
    // added.
    copied.cells = *rect;
    return copied;
}

Copied copyText(const qv::model::Document& document, const qv::model::Selection::TextRange& range)
{
    Copied copied;
    if (range.anchor == range.cursor)
        return copied;
    // The anchor lies behind the cursor after a backward selection: anchor 9 and cursor 4 give
    // start 4 and length 5, the same as anchor 4 and cursor 9.
    const qv::model::StoryFragment fragment = document.copyText(
        range.story, std::min(range.anchor, range.cursor), std::abs(range.cursor - range.anchor));
    if (fragment.text.isEmpty())
        return copied;
    copied.data = std::make_unique<QMimeData>();
    copied.data->setData(
        QString::fromLatin1(qv::model::kTextPayloadMimeType), qv::model::writeTextPayload(fragment));
    copied.data->setText(plainText(fragment.text));
    copied.what = Copied::What::text;
    copied.text = range;
    return copied;
}

Copied copyObjects(const qv::model::Document& document, const QList<qv::core::Id>& ids,
    const std::function<QImage()>& render)
{
    Copied copied;
    if (ids.isEmpty())
        return copied;
    const qv::model::ObjectsFragment fragment = document.copyObjects(ids);
    if (fragment.objects.isEmpty())
        return copied;
    copied.data = std::make_unique<FragmentMime>(render);
    copied.data->setData(
        QString::fromLatin1(qv::model::kObjectsPayloadMimeType), qv::model::writeObjectsPayload(fragment));
    // Setting an empty text would still make the data offer plain text.
    if (const QString text = objectsPlainText(fragment); !text.isEmpty())
        copied.data->setText(text);
    copied.what = Copied::What::objects;
    // The fragment keeps the source ids of what it took: a selected group member brings its group.
    copied.roots = fragment.roots;
    return copied;
}

Copied copyOf(const qv::model::Document& document, const qv::model::Selection& selection,
    const std::function<QImage()>& render)
{
    // The first kind of selection present decides alone: when its copy comes to nothing, the
    // result is empty and the later kinds are not tried.
    if (const qv::model::Selection::CellRange cells = selection.cells(); cells.table != qv::core::kNoId)
        return copyCells(document, cells);
    if (const qv::model::Selection::TextRange text = selection.text(); text.story != qv::core::kNoId)
        return copyText(document, text);
    return copyObjects(document, selection.objects(), render);
}

/// Removes what `copied` holds from the document.
void removeCopied(qv::model::Document& document, qv::model::Selection& selection, const Copied& copied)
{
    switch (copied.what) {
    case Copied::What::cells:
        // Each cell's text is replaced by an empty fragment, while the table keeps its rows and
        // columns. fillCells passes over cells covered by a merged one, which hold no text of
        // their own.
        fillCells(document, copied.cells.table, copied.cells.row0, copied.cells.col0, copied.cells.rows(),
            copied.cells.columns(), [](int, int) { return qv::model::StoryFragment {}; });
        break;
    case Copied::What::text: {
        const int start = std::min(copied.text.anchor, copied.text.cursor);
        const int length = std::abs(copied.text.cursor - copied.text.anchor);
        document.deleteText(copied.text.story, start, length, false);
        // Leaves a bare caret where the text began, because the old end may now lie past the end
        // of the story: a cut from 4 to 9 leaves both ends at 4.
        selection.setText(copied.text.story, start, start);
        break;
    }
    case Copied::What::objects:
        document.deleteObjects(copied.roots);
        break;
    }
}

} // namespace

QMimeData* copySelection(
    qv::model::Document& document, qv::model::Selection& selection, const std::function<QImage()>& render)
{
    return copyOf(document, selection, render).data.release();
}

QMimeData* cutSelection(
    qv::model::Document& document, qv::model::Selection& selection, const std::function<QImage()>& render)
{
    if (document.isReadOnly())
        return nullptr;
    Copied copied = copyOf(document, selection, render);
    // Tested before the macro opens, so that a cut with nothing to take adds no undo step.
    if (!copied.data)
        return nullptr;
    UndoMacro macro(document, QString::fromLatin1(kCutLabel), UndoMacro::kDeferred);
    removeCopied(document, selection, copied);
    // Without this the macro's destructor would cancel it and bring back what was just removed.
    macro.commit();
    return copied.data.release();
}

} // namespace qv::services::clipboard
