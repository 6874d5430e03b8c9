#pragma once

// The lazily built caches of a snapshot and the value types of the page and
// drawing-order queries. A published snapshot is shared between threads; its
// caches are the only state it writes, each under its own mutex.

#include "core/BucketedHash.h"
#include "core/CharFormat.h"
#include "core/ChunkedList.h"
#include "core/Id.h"
#include "core/ParaFormat.h"
#include "model/CharProps.h"
#include "model/snapshot/DocumentData.h"
#include "model/ObjectAppearance.h"
#include "model/ParaProps.h"
#include "model/story/TextAttributes.h"

#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <mutex>
#include <utility>

namespace qv::model {

/// Page numbers, sections, spreads and the placement of every document and master page.
struct DocumentData::PageLayout
{
    /// Placement of one page; the public form is PagePlacement.
    struct Placement
    {
        int pageIndex = -1; ///< index in the document page list; -1 for a master page
        int masterIndex = -1; ///< index of the master in the master list; -1 for a document page
        int masterPageIndex = 0; ///< index of the page in its master's page list
        int spread = -1; ///< index of the document spread; -1 for a master page
        int position = 0; ///< index of the page within its spread
        int side = kPageSideSingle; ///< 0 single, 1 left, 2 right
        QRectF rect; ///< the page in its spread's coordinates
    };

    /// Document page ids to their indexes, in buckets that the layouts built one on another
    /// share: a page added copies the bucket its id falls in, not an entry for every page (a
    /// bucket holds about a two-hundred-and-fifty-sixth of the pages).
    using PageIndexes = core::BucketedHash<core::Id, int, 256>;

    // The lists by page and spread index are chunked and the ids sharded, so that the layout of a
    // snapshot with a page more, built on the one before, copies a chunk and a shard of each.
    core::ChunkedList<SpreadLayout> spreads; ///< document spreads; the index is the spread index
    QHash<core::Id, SpreadLayout> masterSpreads; ///< one spread per master id
    core::ChunkedList<Placement> pagePlacements; ///< placement of each document page, by page index
    PageIndexes pageIndexes; ///< document page id to its index
    QHash<core::Id, Placement> masterPlacements; ///< placement of every master page
    core::ChunkedList<int> pageNumbers; ///< number of each document page, by page index
    core::ChunkedList<int> sectionStarts; ///< index of the page that starts each page's section

    /// The placement of a document or master page; null when unknown.
    const Placement* find(core::Id id) const
    {
        const int index = pageIndexes.value(id, -1);
        if (index >= 0)
            return &pagePlacements.at(index);
        const auto master = masterPlacements.constFind(id);
        return master == masterPlacements.cend() ? nullptr : &*master;
    }
    /// The placement of a document or master page; the empty placement when unknown.
    Placement value(core::Id id) const
    {
        const Placement* found = find(id);
        return found ? *found : Placement();
    }

    /// What a page layout was built from, which the layout of a later snapshot compares with
    /// its own to take over the spreads of the pages before the first one that differs.
    struct Source
    {
        PageList pages; ///< the document pages, shared with the snapshot
        QSizeF pageSize; ///< the settings the layout reads
        bool facingPages = true; ///< see `pageSize`
        bool allowShuffle = true; ///< see `pageSize`
        int startPageNumber = 1; ///< see `pageSize`
    };
    Source source; ///< what this layout was built from
};

/// Top-level objects of each page in stacking order, and the overrides of master items.
struct DocumentData::ObjectOrder
{
    /// Ids in a chunk of a page's stack.
    static constexpr qsizetype kStackChunk = 1024;
    /// A page's top-level objects, bottom first, in chunks the orders of later snapshots share:
    /// long ones, whose copy is one flat run of ids, so that a write to a stack of a hundred
    /// thousand copies a hundred chunk handles, not eight hundred.
    using Stack = core::ChunkedList<core::Id, kStackChunk>;
    /// Page id to its stack: an object added to a page of a hundred thousand copies a chunk of
    /// its stack and the bucket of its page, not the stack or every page.
    core::BucketedHash<core::Id, Stack> byPage;
    /// (page, master item) to the object on that page that overrides the item.
    QHash<std::pair<core::Id, core::Id>, core::Id> overrides;
};

/// Property chains of styles and resolved formats, filled by the style resolution functions.
struct DocumentData::StyleCache
{
    /// A format hash that has grown past this many entries is dropped before the next store.
    static constexpr qsizetype kFormatLimit = 8192;

    /// Merged properties of a paragraph style's chain.
    struct ParagraphStyleEntry
    {
        CharProps chars; ///< character part of the chain
        ParaProps para; ///< paragraph part of the chain
    };

    /// Key of a resolved character format: the paragraph's style and the run's record.
    struct CharFormatKey
    {
        core::Id paragraphStyle = core::kNoId; ///< style of the paragraph attribute; 0 without one
        const CharAttr* attr = nullptr; ///< the run's shared attribute record

        /// Keys are equal when they name the same style and the same record.
        friend bool operator==(const CharFormatKey& a, const CharFormatKey& b) = default;
        /// Hash for QHash.
        friend size_t qHash(const CharFormatKey& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.paragraphStyle, key.attr);
        }
    };

    /// A resolved character format; holds its record so the address cannot be reused while cached.
    struct CharFormatEntry
    {
        std::shared_ptr<const CharAttr> attr; ///< the record the key points to
        core::CharFormat format; ///< the resolved format
    };

    /// A resolved paragraph format; holds its record so the address cannot be reused while cached.
    struct ParaFormatEntry
    {
        std::shared_ptr<const ParaAttr> attr; ///< the record the key points to
        core::ParaFormat format; ///< the resolved format
    };

    QHash<core::Id, ParagraphStyleEntry> paragraphStyles; ///< paragraph style id to its merged chain
    QHash<core::Id, CharProps> characterStyles; ///< character style id to its merged chain
    QHash<core::Id, ObjectAppearance> objectStyles; ///< object style id to its chain's appearance
    QHash<CharFormatKey, CharFormatEntry> charFormats; ///< resolved character formats
    QHash<const ParaAttr*, ParaFormatEntry> paraFormats; ///< resolved paragraph formats
};

/// One lazily built cache of a snapshot; shared by the snapshot's copies until one invalidates it.
struct DocumentData::Caches
{
    std::mutex mutex; ///< guards the three pointers and everything they own
    std::shared_ptr<const PageLayout> pageLayout; ///< null until built
    /// Until `pageLayout` is built, the page layout of the cache this one replaced: an edit of
    /// the pages (one added at the end) leaves most of them as they were, and their spreads,
    /// numbers and placements are taken from it rather than made again for every page.
    std::shared_ptr<const PageLayout> pageLayoutBasis;
    std::unique_ptr<ObjectOrder> objectOrder; ///< null until built
    std::unique_ptr<StyleCache> styles; ///< null until first used
};

/// Whether the top-level objects of every page stack alike in both snapshots, given the ids of
/// every object that differs between them (layer lists equal): then one object order serves both.
bool sameObjectOrder(const DocumentData& older, const DocumentData& newer, const QList<core::Id>& differing);

/// The object order of `newer` made from the one `older` has built, given the ids of every object
/// that differs between them (layer lists equal): the objects that came, went or restacked taken
/// out and put in where they stack, or, when there are many, the pages they leave or enter stacked
/// again. Null when `older` has built none, when its cache is locked just now (another thread may
/// be building the order: the caller does not wait), or when they override master items: then the
/// order is built afresh when first asked. When `olderGoes`, no one but the caller holds `older`,
/// which the new snapshot replaces: an order only its cache holds is taken over rather than
/// copied, so that a call adding thousands of objects to one page does not copy its stack each time
/// (`older` builds its own again if it is ever asked).
std::unique_ptr<DocumentData::ObjectOrder> patchedObjectOrder(
    const DocumentData& older, const DocumentData& newer, const QList<core::Id>& differing, bool olderGoes = false);

} // namespace qv::model
