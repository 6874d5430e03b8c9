#pragma once

// The place gun: a temporary tool holding a queue of images, text files and styled text to place;
// a click places the current item at the click or into the frame under it, a drag into the dragged
// rectangle, with a small preview of the item beside the pointer. Files dropped on the canvas go
// through it too.

#include "ui/canvas/tool/CanvasHooks.h"
#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "ui/canvas/tools/GunPress.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace qv::ui {

/// Tool "place-gun", the view's temporary tool while it holds items. Each placing is one undo step
/// "Place"; a refusal leaves the document unchanged, keeps the item and shows the reason.
class PlaceGun : public Tool
{
public:
    /// The size of an image whose file gives none, points.
    static constexpr double kDefaultImageSide = 200;
    /// The longest side of a preview as decoded, and the box it is shown in, pixels.
    static constexpr int kPreviewDecodePx = 96;
    static constexpr int kPreviewBoxPx = 48;
    static constexpr int kTextIconPx = 20;
    static constexpr double kPreviewOffsetPx = 12;
    static constexpr double kPreviewOpacity = 0.8;
    /// The label's strip below the preview, pixels.
    static constexpr int kLabelHeightPx = 16;
    static constexpr int kLabelWidthPx = 220;
    static constexpr int kLabelGapPx = 2;
    static constexpr int kLabelPaddingPx = 3;

    explicit PlaceGun(CanvasView* view);
    ~PlaceGun() override;

    /// Appends items after those already loaded.
    void append(const QList<PlaceItem>& items);
    /// The queue, in load order.
    const QList<PlaceItem>& items() const { return m_items; }
    /// The item a click places, within the queue.
    int currentIndex() const;
    /// Places the current item as the release `event` says; true when it was placed.
    bool placeCurrent(const ToolEvent& event, bool dragged);
    /// The preview of item `index`: decoded once in the background at a reduced size; null while
    /// it is decoded and for items without an image.
    QImage previewImage(int index);

    void deactivate() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool keyPress(QKeyEvent* event) override;
    bool wantsKey(QKeyEvent* event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;

private:
    core::Id placeImageItem(const QString& path, const ToolEvent& event, bool dragged, QString* error);
    core::Id placeTextItem(const PlaceItem& item, const ToolEvent& event, bool dragged, QString* error);
    /// The frame under a click that an item may go into; 0 when none.
    core::Id frameUnderClick(const ToolEvent& event) const;
    /// Drops the current item from the queue.
    void removeCurrent();

    QList<PlaceItem> m_items;
    int m_current = 0;
    QHash<QString, QImage> m_previews; ///< by path; a null image for one that did not decode
    QSet<QString> m_decoding; ///< previews being decoded in the background
    std::shared_ptr<bool> m_alive; ///< false once the gun is gone, for decodes still running
    GunPress m_press;
};

/// A path names an image file, by its suffix.
bool isImageFile(const QString& path);
/// A path names a file the gun can place (an image or a text file), by its suffix.
bool isPlaceableFile(const QString& path);
/// A path names an existing regular file: never a FIFO, device or folder, which would block or
/// mean nothing to place.
bool isRegularFile(const QString& path);
/// Loads the gun (made when the view has none) with the items; with `tryIntoSelection` and no gun
/// yet, the first item goes into the selected frame when it suits it.
void loadPlaceGun(CanvasView* view, QList<PlaceItem> items, bool tryIntoSelection);
/// `loadPlaceGun` trying the selection.
void beginPlaceGun(CanvasView* view, const QList<PlaceItem>& items);
/// Places the one selected, unlocked frame's new image or text from the item; false (silently)
/// when the selection does not suit it.
bool placeIntoSelection(CanvasView* view, const PlaceItem& item);
/// Places the placeable regular files among `paths` at a view position; false when none is.
bool dropOnCanvas(CanvasView* view, const QStringList& paths, QPointF viewPos);

} // namespace qv::ui
