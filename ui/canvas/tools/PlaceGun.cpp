/*
 * Puts files and text fragments into the document, either straight into the selected frame or from
 * a queue that a temporary canvas tool carries at the pointer. The loading functions filter and
 * queue items, reusing a gun already on the view or installing a new one. A mouse release or a
 * drop then goes through placeCurrent, which picks the image or text path by the item's file
 * suffix, selects the resulting frame and takes the item off the queue. Placing the last item
 * removes the tool from its view, so nothing may touch the gun after that call. Previews are
 * decoded on pool threads and handed back to the GUI thread.
 */
#include "ui/canvas/tools/PlaceGun.h"

#include "io/image/ImageBackend.h"
#include "io/image/ImageFormat.h"
#include "io/placing/PlaceText.h"
#include "io/textimport/model/ImportedText.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "render/canvas/HitTesting.h"
#include "services/UndoMacro.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "ui/canvas/objtools/GestureMacro.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/tools/ThreadGun.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Icons.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace qv::ui {

namespace {

using core::Id;

// The helpers below are free functions without a tr() of their own, so they name the translation
// context explicitly.
constexpr const char* kPlaceContext = "qv::ui::PlaceGun";

QString placeText(const char* text)
{
    return QCoreApplication::translate(kPlaceContext, text);
}

/// The pattern "*.<suffix>" of a path, lower case.
QString suffixPattern(const QString& path)
{
    return QStringLiteral("*.") + QFileInfo(path).suffix().toLower();
}

// The suffix must equal a listed pattern exactly: "Photo.PNG" becomes "*.png", and "notes.tar.gz"
// is looked up as "*.gz". The patterns must therefore be plain lower-case "*.ext" entries.
bool matchesFilePatterns(const QStringList& patterns, const QString& path)
{
    return patterns.contains(suffixPattern(path));
}

// Image patterns come first and text patterns are added without duplicates. A suffix found in both
// lists still counts as an image, because the placing code asks isImageFile first.
QStringList placeableFilePatterns()
{
    QStringList patterns = io::imageFilePatterns();
    for (const QString& pattern : io::textFileNameFilters())
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    return patterns;
}

// Null when there is no view, no open document or no link service; callers have to test the
// result.
services::LinkService* linksOf(const CanvasView* view)
{
    services::OpenDocument* open = view ? view->openDocument() : nullptr;
    return open ? open->linkService() : nullptr;
}

/// The text of an item: its own, or its file imported; `error` says why there is none.
model::StoryFragment itemText(const PlaceItem& item, QString* error)
{
    // An item without a path carries its text itself, and `error` then stays untouched even if
    // that text is empty.
    if (item.path.isEmpty())
        return item.text;
    if (!isRegularFile(item.path)) {
        *error = placeText("Only a regular file can be placed.");
        return {};
    }
    return io::placeText(item.path, io::TextImportOptions(), nullptr, error);
}

/// The size in points an image file gives its new frame: its pixels at its resolution.
QSizeF imageSize(const CanvasView* view, const QString& path)
{
    const services::LinkService* links = linksOf(view);
    if (links && links->imageBackend().probeFile) {
        const QSizeF size = links->imageBackend().probeFile(path).pointSize();
        if (size.width() > 0 && size.height() > 0)
            return size;
    }
    // A missing probe or a size without area falls back to a square. Both sides are thus positive,
    // which proportionalRect needs when it divides by the height.
    return QSizeF(PlaceGun::kDefaultImageSide, PlaceGun::kDefaultImageSide);
}

/// A rectangle from `from` towards `to` with the proportions of `size`.
QRectF proportionalRect(QPointF from, QPointF to, QSizeF size)
{
    // The larger of the two fits wins, so the result covers the drag in both directions. With a
    // size of 200 x 100 (aspect 2) and a drag of dx 100, dy -80, the width alone would give a
    // height of 50; that is less than 80, so the height becomes 80 and the width 160. copysign
    // keeps the drag's direction, here right and up, and normalized() turns the negative height
    // into a proper rectangle.
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double aspect = size.width() / size.height();
    double w = std::abs(dx);
    double h = std::abs(dx) / aspect;
    if (std::abs(dx) / aspect < std::abs(dy)) {
        h = std::abs(dy);
        w = std::abs(dy) * aspect;
    }
    return QRectF(from, from + QPointF(std::copysign(w, dx), std::copysign(h, dy))).normalized();
}

} // namespace

// Judged by the suffix alone; the file is neither opened nor required to exist.
bool isImageFile(const QString& path)
{
    return matchesFilePatterns(io::imageFilePatterns(), path);
}

bool isPlaceableFile(const QString& path)
{
    return matchesFilePatterns(placeableFilePatterns(), path);
}

// The overload taking an error_code reports a missing or inaccessible file as false instead of
// throwing. Directories and devices are refused as well.
bool isRegularFile(const QString& path)
{
    std::error_code error;
    return !path.isEmpty() && std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error);
}

// ---- Loading ----

bool placeIntoSelection(CanvasView* view, const PlaceItem& item)
{
    // Succeeds only with exactly one unlocked object selected whose kind suits the item: a graphic
    // frame for an image, a text frame for text. False leaves the item to the caller, which loads
    // it on the gun instead.
    const model::Selection* selection = view ? view->selection() : nullptr;
    if (!selection || selection->objects().size() != 1 || !objtools::canEditDocument(view))
        return false;
    const Id id = selection->objects().first();
    // Held in a local so that `object`, which points into the snapshot, stays valid until the
    // function returns.
    const std::shared_ptr<const model::DocumentData> doc = view->snapshot();
    const model::PageObject* object = doc->object(id);
    if (!object || doc->isLocked(id))
        return false;
    if (!item.path.isEmpty() && !isRegularFile(item.path))
        return false;
    if (!item.path.isEmpty() && isImageFile(item.path)) {
        services::LinkService* links = linksOf(view);
        return object->kind == model::ObjectKind::graphicFrame && links && links->relink(id, item.path).ok;
    }
    if (object->kind != model::ObjectKind::textFrame)
        return false;
    QString error;
    const model::StoryFragment text = itemText(item, &error);
    // Replaces the frame's whole story, unlike a click with the gun, which appends to a story that
    // already has text. An empty import is refused, so it cannot wipe the existing text.
    return !text.text.isEmpty() && view->document()->replaceStoryText(object->story, text);
}

void loadPlaceGun(CanvasView* view, QList<PlaceItem> items, bool tryIntoSelection)
{
    if (items.isEmpty() || !objtools::canEditDocument(view))
        return;
    // A gun already loaded just receives the new items at the end of its queue, and the selection
    // is not tried. Without one, the selection may take the first item; if that was the only item,
    // no gun is created.
    auto* gun = dynamic_cast<PlaceGun*>(view->temporaryTool());
    if (!gun && tryIntoSelection && placeIntoSelection(view, items.first()))
        items.removeFirst();
    if (items.isEmpty())
        return;
    if (!gun) {
        gun = new PlaceGun(view);
        view->setTemporaryTool(gun);
    }
    gun->append(items);
    view->update();
}

void beginPlaceGun(CanvasView* view, const QList<PlaceItem>& items)
{
    loadPlaceGun(view, items, true);
}

bool dropOnCanvas(CanvasView* view, const QStringList& paths, QPointF viewPos)
{
    if (!objtools::canEditDocument(view))
        return false;
    QList<PlaceItem> items;
    for (const QString& path : paths)
        if (isRegularFile(path) && isPlaceableFile(path))
            items.append(PlaceItem { path, {}, {} });
    if (items.isEmpty())
        return false;
    // The selection is skipped because a drop has a position of its own, which decides where the
    // item goes.
    loadPlaceGun(view, items, false);
    // The drop acts as a plain click at its position, so no press point is read. The gun may be
    // gone once placeCurrent returns. True is returned even if placing failed; the items then
    // remain loaded.
    if (auto* gun = dynamic_cast<PlaceGun*>(view->temporaryTool()))
        gun->placeCurrent(view->toolEvent(viewPos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier), false);
    return true;
}

// ---- The gun ----

PlaceGun::PlaceGun(CanvasView* view)
    : Tool(view, QStringLiteral("place-gun"))
    , m_alive(std::make_shared<bool>(true))
{ }

// Preview jobs still running share this flag and test it before they touch the gun.
PlaceGun::~PlaceGun()
{
    *m_alive = false;
}

void PlaceGun::append(const QList<PlaceItem>& items)
{
    m_items += items;
}

int PlaceGun::currentIndex() const
{
    // Clamps to the queue: with 3 items, a stored 5 gives 2. An empty queue gives 0, which is not
    // a valid index, so callers check for emptiness first.
    return std::max(0, std::min(m_current, int(m_items.size()) - 1));
}

void PlaceGun::removeCurrent()
{
    // Needs a non-empty queue. The stored index stays put and so points at the item that followed;
    // after the last of 3 is removed, index 2 is past the end and wraps to 0.
    m_items.removeAt(currentIndex());
    m_previews.clear();
    if (m_current >= m_items.size())
        m_current = 0;
}

// Returns at once, with a null image while the decode is still running. The finished decode
// requests a repaint, and the next call then finds the image in the cache.
QImage PlaceGun::previewImage(int index)
{
    const QString path = index >= 0 && index < m_items.size() ? m_items[index].path : QString();
    if (path.isEmpty() || !isImageFile(path) || !isRegularFile(path))
        return {};
    // A failed decode is cached too, as a null image, so repaints do not start it again until
    // removeCurrent clears the cache.
    if (const auto cached = m_previews.constFind(path); cached != m_previews.cend())
        return *cached;
    const services::LinkService* links = linksOf(view());
    if (!links || !links->imageBackend().decodeFile || m_decoding.contains(path))
        return {};
    // Decoded reduced and off the GUI thread: a huge image never stalls the pointer.
    m_decoding.insert(path);
    // Copied for the worker, which runs after this function has returned.
    const services::ImageBackend backend = links->imageBackend();
    // The view owns the gun: while the gun is alive, so is the view. Both are only read on the
    // GUI thread, where the result is handed back.
    CanvasView* canvas = view();
    // The lambdas hold the flag by shared ownership, so it can still be read after the gun has
    // been destroyed.
    const std::shared_ptr<bool> alive = m_alive;
    QThreadPool::globalInstance()->start([backend, path, canvas, alive, this] {
        QImage image = backend.decodeFile(path, kPreviewDecodePx).image;
        // Covers a backend that returns more pixels than the requested limit; the longer side is
        // brought down to it.
        if (!image.isNull() && std::max(image.width(), image.height()) > kPreviewDecodePx)
            image = image.scaled(kPreviewDecodePx, kPreviewDecodePx, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Queued to the application object, whose thread is the GUI thread, so m_decoding,
        // m_previews and the flag need no lock. The flag must be tested before any member is used.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [canvas, alive, this, path, image] {
            if (!*alive)
                return;
            m_decoding.remove(path);
            m_previews.insert(path, image);
            canvas->update();
        }, Qt::QueuedConnection);
    });
    return {};
}

void PlaceGun::deactivate()
{
    // Drops a press in progress but keeps the queue.
    m_press.pressed = false;
}

void PlaceGun::mousePress(const ToolEvent& event)
{
    m_press.press(event);
}

void PlaceGun::mouseMove(const ToolEvent& event)
{
    m_press.currentViewPos = event.viewPos;
    // Repaints even without a button down, because the preview follows the pointer.
    view()->update();
}

void PlaceGun::mouseRelease(const ToolEvent& event)
{
    if (!m_press.pressed)
        return;
    // Cleared before placing, since placeCurrent may end the gun's life. The press point itself
    // stays set and serves as the start corner of a dragged frame.
    m_press.pressed = false;
    placeCurrent(event, m_press.isDrag(event.viewPos));
}

bool PlaceGun::placeCurrent(const ToolEvent& event, bool dragged)
{
    if (m_items.isEmpty() || !objtools::canEditDocument(view()) || event.viewSpread < 0)
        return false;
    // Stores the clamped index, so that removeCurrent below removes the same item that was placed.
    m_current = currentIndex();
    const PlaceItem item = m_items[m_current];
    QString error;
    Id frame = core::kNoId;
    if (!item.path.isEmpty() && !isRegularFile(item.path))
        error = placeText("Only a regular file can be placed.");
    else if (!item.path.isEmpty() && isImageFile(item.path))
        frame = placeImageItem(item.path, event, dragged, &error);
    else
        frame = placeTextItem(item, event, dragged, &error);
    // A failure keeps the item loaded for another try. An empty error, as after a cancelled text
    // flow, shows no hint.
    if (frame == core::kNoId) {
        if (!error.isEmpty())
            view()->showHint(error);
        return false;
    }
    view()->selection()->setObjects({ frame });
    removeCurrent();
    // Fetched before the tool is cleared: the view owns the gun, so no member may be used after
    // setTemporaryTool(nullptr).
    CanvasView* canvas = view();
    if (m_items.isEmpty())
        canvas->setTemporaryTool(nullptr);
    else
        canvas->update();
    return true;
}

Id PlaceGun::frameUnderClick(const ToolEvent& event) const
{
    render::HitOptions options;
    options.tolerance = objtools::hitTolerance(view());
    const render::ItemHit hit = render::itemAt(*view()->snapshot(), event.spread, event.point, options);
    // Items coming from a master count as no hit, so a click over them does not fill them.
    // Otherwise the leaf is preferred to the item that was hit.
    if (hit.fromMaster)
        return core::kNoId;
    return hit.leaf != core::kNoId ? hit.leaf : hit.item;
}

Id PlaceGun::placeImageItem(const QString& path, const ToolEvent& event, bool dragged, QString* error)
{
    model::Document* document = view()->document();
    services::LinkService* links = linksOf(view());
    if (!links) {
        *error = placeText("Images cannot be placed in this document.");
        return core::kNoId;
    }
    objtools::GestureMacro macro;
    // Converting a shape or adding a frame belongs to the same macro as linking the image. Each
    // failure after this point calls cancel(), and success calls end().
    macro.begin(document, placeText("Place"), services::UndoMacro::kDeferred);
    Id frame = core::kNoId;
    // A click reuses a graphic frame under it or converts a shape into one; any other kind of
    // object is left alone and a new frame is made. A drag makes a new frame regardless of what
    // lies below.
    if (!dragged) {
        const Id hit = frameUnderClick(event);
        const model::PageObject* object = view()->snapshot()->object(hit);
        if (object && object->kind == model::ObjectKind::graphicFrame)
            frame = hit;
        else if (object && object->kind == model::ObjectKind::shape
            && document->setContentType(hit, model::ObjectKind::graphicFrame))
            frame = hit;
    }
    if (frame == core::kNoId) {
        // A click puts the top left corner at the pointer, at the image's own size; a drag uses
        // that size just for its proportions. The page is chosen by the centre of the frame, not
        // by the point clicked.
        const QSizeF size = imageSize(view(), path);
        const QRectF rect
            = dragged ? proportionalRect(m_press.point, event.point, size) : QRectF(event.point, size);
        model::PageObject object = model::makeRectObject(model::ObjectKind::graphicFrame, rect);
        objtools::applyNewObjectPaint(view(), object, true);
        frame = document->addObject(object, objtools::pageAtPoint(view(), event.viewSpread, rect.center()), false);
        if (frame == core::kNoId) {
            *error = document->lastError();
            macro.cancel();
            return core::kNoId;
        }
    }
    const services::OpResult linked = links->relink(frame, path);
    if (!linked.ok) {
        *error = linked.message;
        macro.cancel();
        return core::kNoId;
    }
    macro.end();
    return frame;
}

Id PlaceGun::placeTextItem(const PlaceItem& item, const ToolEvent& event, bool dragged, QString* error)
{
    // Imported before the macro begins, so a file that fails or holds no text needs no cancel.
    const model::StoryFragment text = itemText(item, error);
    if (text.text.isEmpty()) {
        if (error->isEmpty())
            *error = placeText("There is no text to place.");
        return core::kNoId;
    }
    model::Document* document = view()->document();
    const bool shift = event.modifiers.testFlag(Qt::ShiftModifier);
    objtools::GestureMacro macro;
    macro.begin(document, placeText("Place"), services::UndoMacro::kImmediate);
    // Common ending for an existing and a new frame. With Shift held, the text flows on through
    // autoFlowText within the same macro, and cancelling that flow cancels the placement too,
    // leaving `error` empty.
    const auto finish = [&](Id frame, bool ok) {
        if (!ok) {
            *error = document->lastError();
            macro.cancel();
            return core::kNoId;
        }
        AutoFlowStop stop = AutoFlowStop::done;
        if (shift)
            autoFlowText(view(), frame, ThreadGun::kMaxFlowPages, &stop);
        if (stop == AutoFlowStop::cancelled) {
            macro.cancel();
            return core::kNoId;
        }
        macro.end();
        return frame;
    };
    if (!dragged) {
        const Id hit = frameUnderClick(event);
        const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
        const model::PageObject* object = doc->object(hit);
        if (object && object->kind == model::ObjectKind::textFrame) {
            const model::Story* story = doc->story(object->story);
            bool ok = false;
            // Existing text is kept: the new text is pasted at the story's end. An empty story is
            // filled by replacement, and a frame without a story leaves `ok` false, which ends in
            // cancel().
            if (story && story->length() > 0)
                ok = document->pasteText(object->story, story->length(), text) > 0;
            else if (story)
                ok = document->replaceStoryText(object->story, text);
            return finish(hit, ok);
        }
    }
    const QRectF rect = dragged ? QRectF(m_press.point, event.point).normalized()
                                : clickFrameRect(view(), event.viewSpread, event.point);
    const Id frame = document->addObject(model::makeRectObject(model::ObjectKind::textFrame, rect),
        objtools::pageAtPoint(view(), event.viewSpread, rect.center()), false);
    // A fresh snapshot is needed to see the frame just added and learn the id of its story. If
    // addObject failed, `made` is null and finish() reports the document's error.
    const model::PageObject* made = view()->snapshot()->object(frame);
    return finish(frame, made && document->replaceStoryText(made->story, text));
}

// ---- Keys ----

bool PlaceGun::wantsKey(QKeyEvent* event)
{
    const int key = event->key();
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool PlaceGun::keyPress(QKeyEvent* event)
{
    if (m_items.isEmpty() || !wantsKey(event))
        return false;
    const int count = int(m_items.size());
    const int step = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up ? -1 : 1;
    // Adding count keeps the left operand of % from going negative: with 3 items at index 0, Left
    // gives (0 - 1 + 3) % 3 = 2, and Right from index 2 gives 0.
    m_current = (currentIndex() + step + count) % count;
    view()->update();
    return true;
}

bool PlaceGun::cancel()
{
    // Works in two stages: during a press only the drag is dropped, otherwise the current item is
    // discarded and the first one becomes current. False means that nothing is left on the gun,
    // including when this call discarded the last item.
    if (m_press.pressed) {
        m_press.pressed = false;
        view()->update();
        return true;
    }
    if (m_items.isEmpty())
        return false;
    removeCurrent();
    m_current = 0;
    view()->update();
    return !m_items.isEmpty();
}

// ---- Painting ----

void PlaceGun::paint(QPainter* painter)
{
    if (m_items.isEmpty())
        return;
    const QColor accent = Theme::color(ColorRole::Accent);
    QPen pen(accent, 1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter->save();
    m_press.paintDrag(painter);
    const int index = currentIndex();
    const QPointF corner = view()->mousePosition() + QPointF(kPreviewOffsetPx, kPreviewOffsetPx);
    // Painting is what starts the decode. Until it is done, and for text items, the text frame
    // icon stands in and the box keeps the icon's size.
    const QImage thumbnail = previewImage(index);
    QRectF box(corner, QSizeF(kTextIconPx, kTextIconPx));
    if (thumbnail.isNull()) {
        Theme::paintIcon(painter, box, QStringLiteral("text-frame"), accent);
    } else {
        const QSizeF fitted = QSizeF(thumbnail.size()).scaled(QSizeF(kPreviewBoxPx, kPreviewBoxPx), Qt::KeepAspectRatio);
        box = QRectF(corner, fitted);
        painter->setOpacity(kPreviewOpacity);
        painter->drawImage(box, thumbnail);
        painter->setOpacity(1);
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);

    const PlaceItem& item = m_items[index];
    QString name = item.label.isEmpty() ? QFileInfo(item.path).fileName() : item.label;
    // The number counts the items still loaded, including the current one: "(3) photo.png" means
    // two more follow it.
    if (m_items.size() > 1)
        name = QStringLiteral("(%1) %2").arg(m_items.size()).arg(name);
    const QFont font = Theme::smallFont();
    painter->setFont(font);
    const double top = box.bottom() + kLabelGapPx;
    const double width = QFontMetricsF(font).horizontalAdvance(name) + 2 * kLabelPaddingPx;
    painter->fillRect(QRectF(box.left(), top, width, kLabelHeightPx), Theme::color(ColorRole::ToastBackground));
    painter->setPen(Theme::color(ColorRole::ToastText));
    painter->drawText(QRectF(box.left() + kLabelPaddingPx, top, kLabelWidthPx, kLabelHeightPx),
        Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->restore();
}

QCursor PlaceGun::cursor(const ToolEvent&)
{
    return Qt::CrossCursor;
}

} // namespace qv::ui
