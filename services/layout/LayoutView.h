#pragma once

// The read-only window on one composed layout that services read layout facts through.

#include "core/Id.h"
#include "text/results/StorySummary.h"
#include "text/results/LayoutTypes.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <utility>

namespace qv::model {
class DocumentData;
}

namespace qv::text {
class LayoutSnapshot;
}

namespace qv::services {

/// One laid-out instance of a text frame: the frame and the page it is shown on (0: the frame's
/// own page; a master frame has one instance per document page showing it). The composer's own
/// key, shared so that keys pass between the two without conversion.
using FrameKey = qv::text::FrameKey;

/// Where a text position lies in a layout.
struct TextLocation
{
    bool found = false; ///< in composed text that fits
    bool overset = false; ///< in text that did not fit
    FrameKey frame; ///< the frame instance holding it
    qv::core::Id page = qv::core::kNoId; ///< that instance's page as recorded; 0 when not
    QRectF caretRect; ///< the caret rectangle, spread coordinates
};

/// A frame instance of an auto-sizing text frame that wants other bounds.
struct AutoSizeRequest
{
    FrameKey key; ///< the frame instance
    QRectF rect; ///< the rectangle its text fits, in the frame's own coordinates
};

/// An immutable view on one composed (or partly composed) layout of one document revision.
/// Shared by pointer and safe to read on any thread; a new view is made for every result.
class LayoutView
{
public:
    virtual ~LayoutView() = default;
    /// The revision of the document snapshot the layout was composed from; 0 when none.
    virtual quint64 revision() const = 0;
    /// The stories still waiting to be composed, each once.
    virtual QList<qv::core::Id> pendingStories() const = 0;
    /// True when the story is composed and not waiting.
    virtual bool isStoryComposed(qv::core::Id story) const = 0;
    /// The index among the document's pages of the frame where the composed part of the story
    /// ends, for a story still waiting how far its layout got; -1 when unknown.
    virtual int composedPageIndex(qv::core::Id story) const
    {
        Q_UNUSED(story);
        return -1;
    }
    /// Characters of the story that did not fit; 0 when it fits or is unknown.
    virtual int oversetCharacters(qv::core::Id story) const = 0;
    /// The stories that do not fit, through their own text or a table cell's, each once.
    virtual QList<qv::core::Id> oversetStories() const = 0;
    /// Where position `index` of `story` lies; `page` (0: none) picks the instance on that
    /// page's spread for a story laid out more than once.
    virtual TextLocation locate(qv::core::Id story, int index, qv::core::Id page) const = 0;
    /// The rectangles auto-sizing frames ask for.
    virtual QList<AutoSizeRequest> autoSizeRequests() const = 0;
    /// The (family, style) pairs the composed text uses.
    virtual QList<std::pair<QString, QString>> usedFonts() const = 0;
    /// The font substitutions of the composed text, one record per face asked for.
    virtual QList<qv::text::FontUse> fontsUsed() const = 0;
    /// The frame instances on `data`'s document spreads where vertical justification was not
    /// applied, each once, in spread and drawing order.
    virtual QList<FrameKey> unjustifiedFrames(const qv::model::DocumentData& data) const = 0;
    /// The composer's own handle on this layout, for the queries views do not carry; null when none.
    virtual const qv::text::LayoutSnapshot* snapshot() const = 0;
};

} // namespace qv::services
