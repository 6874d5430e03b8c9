#pragma once

// Two aids painted over the laid-out text of every shown spread, in the normal screen mode only:
// hidden characters (marks for spaces, tabs, breaks and paragraph ends) and the wavy lines under
// misspelled words. Neither belongs to the document or to any output.

#include "core/Id.h"
#include "text/results/LayoutSnapshot.h"
#include "text/results/LayoutTypes.h"

#include <QChar>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QTransform>

#include <memory>

class QPainter;

namespace qv::model {
class DocumentData;
}

namespace qv::services {
class OpenDocument;
}

namespace qv::text {
struct FrameLayout;
}

namespace qv::ui {

class CanvasView;

/// One hidden-character mark: where it sits on its line and the size of its text.
struct HiddenMark
{
    double x = 0; ///< left edge of the character (the line's end for a paragraph-end mark)
    double baseline = 0;
    double advance = 0; ///< the character's width; 0 for a paragraph-end mark
    double size = 0; ///< font size, points
    QChar glyph;
};

/// The marks of one block, with the block's transform into spread points.
struct MarkBlock
{
    QTransform transform;
    QRectF clip; ///< block coordinates; null clips nothing
    QList<HiddenMark> marks;
};

/// The marks of one laid-out frame instance, built once per layout of the frame.
struct FrameMarks
{
    qint64 sequence = 0; ///< the frame layout's sequence number they were built from
    bool valid = false;
    QList<MarkBlock> blocks;
};

/// The text overlays of one canvas view, its child; painted through the view's page overlays.
class TextOverlays : public QObject
{
    Q_OBJECT

public:
    /// The overlays of `view`.
    explicit TextOverlays(CanvasView* view);
    ~TextOverlays() override;

    /// Paints the marks of shown spread `viewSpread` on a painter in its points; true when it drew
    /// any (they lie where the text was composed).
    bool paint(QPainter* painter, int viewSpread);
    /// Frames with marks kept, for inspection.
    int cachedFrames() const { return int(m_markCache.size()); }

private:
    /// The hidden characters of one frame; true when it has any.
    bool paintHiddenCharacters(QPainter* painter, const text::LayoutSnapshot& layout, const model::DocumentData& doc,
        text::FrameKey key, const text::FrameLayout& frame);
    /// The wavy lines under the misspellings the painted frames show; true when it drew any.
    bool paintSpellingMarks(QPainter* painter, const text::LayoutSnapshot& layout, const QList<text::FrameKey>& frames);
    void onDocumentBound(services::OpenDocument* document);
    /// Drops the marks of frames the layout no longer has, once per new layout.
    void pruneCache(const text::LayoutSnapshot& layout);

    CanvasView* m_view;
    QHash<text::FrameKey, FrameMarks> m_markCache;
    const void* m_prunedLayout = nullptr; ///< the layout data the cache was last pruned against
    QMetaObject::Connection m_spellingWatch;
    bool m_watchingPreferences = false;
};

/// The hidden-character marks of a laid-out frame (none on a path).
QList<MarkBlock> frameMarks(const text::FrameLayout& frame, const model::DocumentData& doc);
/// The font hidden characters are drawn in: DejaVu Sans at 100 pixels, which has every mark's glyph;
/// made once.
const QFont& hiddenCharacterFont();
/// The characters the marks use, for checking the font.
QString hiddenCharacterGlyphs();

} // namespace qv::ui
