#pragma once

#include "core/CharFormat.h"
#include "core/Id.h"
#include "core/ParaFormat.h"
#include "model/DocumentSettings.h"
#include "model/ImageLink.h"
#include "model/ObjectAppearance.h"
#include "model/snapshot/PageLayoutTypes.h"
#include "model/PageObject.h"
#include "model/PageRecords.h"
#include "model/snapshot/RecordMap.h"
#include "model/snapshot/ResolvedGradient.h"
#include "model/Styles.h"
#include "model/Swatch.h"
#include "model/Table.h"
#include "model/story/TextAttributes.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <memory>

namespace qv::model {

class Story;
struct NewDocumentOptions;

/// Deepest nesting a document holds: levels of groups, frame contents, tables and footnotes and
/// objects anchored in text. Upward walks stop after this many steps, so a damaged chain that
/// loops back ends them; the load-time repair cuts anything deeper.
constexpr int kMaxNestingDepth = 64;

/// One complete, immutable state of a document. Copies are cheap: lists and
/// record maps are shared, and page objects, stories and tables are shared records
/// that a draft replaces one by one when it changes them.
class DocumentData
{
public:
    struct Caches;
    struct PageLayout;
    struct ObjectOrder;
    struct StyleCache;

    /// An empty snapshot: no records, next id 100, default settings, fresh caches.
    DocumentData();
    /// A new document's first snapshot: built-in swatches and styles, one layer, a master and pages.
    explicit DocumentData(const NewDocumentOptions& options);
    /// Shares every list, hash and cache of `other`.
    DocumentData(const DocumentData& other);
    /// Shares every list, hash and cache of `other`. There is no move: a moved-from
    /// snapshot would lose its caches, and a copy costs only reference counts.
    DocumentData& operator=(const DocumentData& other);
    /// Releases the members; the last owner of a shared record frees it.
    ~DocumentData();

    quint64 revision = 0; ///< revision of this snapshot
    quint64 styleRevision = 0; ///< revision of the last commit that changed a style
    quint64 swatchRevision = 0; ///< revision of the last commit that changed the swatch list
    qv::core::Id nextId = qv::core::kFirstFreeId; ///< next free record id
    /// Bounds of the objects' z values, handed from the commit that made this snapshot to the
    /// drafts made from it (undo and redo included), so that adding an object need not scan every
    /// other one.
    struct StackingRange
    {
        bool known = false; ///< `top` and `bottom` bound every z; unknown: scanned when needed
        qint64 top = 0; ///< at least the largest z
        qint64 bottom = 0; ///< at most the smallest z
    };
    StackingRange stackingRange;
    DocumentSettings settings;
    PageList pages; ///< document pages in document order
    QList<Master> masters;
    QList<Layer> layers; ///< stacking order, bottom first
    QList<Guide> guides;
    RecordMap<PageObject> objects; ///< every page object, master items included
    RecordMap<Story> stories;
    RecordMap<Table> tables;
    QList<Swatch> swatches;
    QList<ParagraphStyle> paragraphStyles;
    QList<CharacterStyle> characterStyles;
    QList<ObjectStyle> objectStyles;
    QMap<qv::core::Id, EmbeddedFile> embedded; ///< embedded files by id
    std::shared_ptr<Caches> pageCache; ///< page-layout cache
    std::shared_ptr<Caches> objectCache; ///< object-order cache
    std::shared_ptr<Caches> styleCache; ///< resolved-style cache

    // ---- Page-layout and object-order queries ----

    /// Drops the page-layout cache of a privately owned copy; copies sharing it keep it.
    void invalidatePageCache();
    /// Drops the object-order cache of a privately owned copy; copies sharing it keep it.
    void invalidateObjectCache();
    /// Drops the resolved-style cache of a privately owned copy; copies sharing it keep it.
    void invalidateStyleCache();

    /// A document page or a page of a master; null when unknown.
    const Page* page(qv::core::Id id) const;
    /// Index in the document page list; -1 for a master page or an unknown id.
    int pageIndex(qv::core::Id id) const;
    /// Where the page sits; the empty placement for an unknown id.
    PagePlacement pagePlacement(qv::core::Id id) const;
    /// The page's rectangle in its spread; null when unknown.
    QRectF pageRect(qv::core::Id id) const;
    /// 0 single, 1 left, 2 right; 0 when unknown.
    int pageSide(qv::core::Id id) const;
    /// The page's own size when it is a positive size, else the document's page size.
    QSizeF pageSize(qv::core::Id id) const;
    /// Number of the document page at an index; 0 out of range.
    int pageNumber(int pageIndex) const;
    /// Index of the page that starts the page's numbering section; 0 out of range.
    int sectionStartIndex(int pageIndex) const;
    /// The section in force for a page; the document section where none applies.
    Section sectionAt(int pageIndex) const;
    /// Label of a document page (section prefix and styled number); empty out of range.
    QString pageLabelAt(int pageIndex) const;
    /// Label of a document page, or the master's prefix for a master page; empty when unknown.
    QString pageLabel(qv::core::Id id) const;
    /// A document spread; the empty spread out of range.
    SpreadLayout spread(int index) const;
    /// Number of document spreads.
    int spreadCount() const;
    /// Spread index of a document page; -1 for a master page or an unknown id.
    int spreadIndexOf(qv::core::Id id) const;
    /// The spread of a page: the master spread for a master page.
    SpreadLayout spreadOf(qv::core::Id id) const;
    /// The spread of a master's pages; empty when unknown.
    SpreadLayout masterSpread(qv::core::Id master) const;
    /// The page rectangle inside its margins (inside and outside swap on a left page).
    QRectF marginRect(qv::core::Id id) const;
    /// One rectangle per column of the page, inside its margins.
    QList<QRectF> columnRects(qv::core::Id id) const;
    /// The page under the point, else the nearest one; 0 for a spread without pages.
    qv::core::Id pageAt(const SpreadLayout& spread, QPointF point) const;

    /// The master and its based-on ancestors, the root first; stops at a repeat or after 64.
    QList<qv::core::Id> masterChain(qv::core::Id master) const;
    /// The master page that serves a page of that side; 0 for an unknown or empty master.
    qv::core::Id masterPageId(qv::core::Id master, int side) const;

    /// The page's top-level objects, bottom first.
    QList<qv::core::Id> objectsOnPage(qv::core::Id page) const;
    /// The object on the page that overrides the master item; 0 when none.
    qv::core::Id masterItemOverride(qv::core::Id page, qv::core::Id masterItem) const;
    /// The page's top-level objects that override master items, bottom first.
    QList<qv::core::Id> overridesOnPage(qv::core::Id page) const;

    /// The master items shown on one page, bottom first.
    QList<DrawItem> masterItemsOfPage(qv::core::Id page) const;
    /// Everything drawn on a document spread, bottom first.
    QList<DrawItem> spreadItems(int index) const;
    /// The same, filtered: 0 every item, 1 the visible ones, otherwise the printed ones.
    QList<DrawItem> spreadItems(int index, int filter) const;
    /// Everything drawn on a master spread, bottom first.
    QList<DrawItem> masterSpreadItems(qv::core::Id master) const;
    /// The same, filtered as `spreadItems`.
    QList<DrawItem> masterSpreadItems(qv::core::Id master, int filter) const;

    /// A character style's properties merged along its based-on chain; cached.
    CharProps characterStyleProps(qv::core::Id style) const;
    /// The text that a marker character stands for in the frame being set.
    QString markerText(QChar marker, const MarkerContext& context) const;

private:
    /// The page-layout structure, built on first use.
    const PageLayout& pageLayoutCache() const;
    /// The object-order structure, built on first use.
    const ObjectOrder& objectOrderCache() const;

public:
    // ---- end page-layout queries ----

    // ---- Snapshot queries ----
    /// One range of story text that links to one target.
    struct HyperlinkRange
    {
        int start = 0; ///< first character, as a story position
        int length = 0; ///< number of characters
        QString url; ///< the target; never empty
    };

    /// The page object with that id; null when unknown.
    const PageObject* object(qv::core::Id id) const;
    /// The story with that id; null when unknown.
    const Story* story(qv::core::Id id) const;
    /// The table with that id; null when unknown.
    const Table* table(qv::core::Id id) const;
    /// The layer with that id; null when unknown.
    const Layer* layer(qv::core::Id id) const;
    /// Position in the layer list; -1 when unknown.
    int layerIndex(qv::core::Id id) const;
    /// The guide with that id; null when unknown.
    const Guide* guide(qv::core::Id id) const;
    /// The master with that id; null when unknown.
    const Master* master(qv::core::Id id) const;
    /// The swatch with that id; null when unknown.
    const Swatch* swatch(qv::core::Id id) const;
    /// The paragraph style with that id; null when unknown.
    const ParagraphStyle* paragraphStyle(qv::core::Id id) const;
    /// The character style with that id; null when unknown.
    const CharacterStyle* characterStyle(qv::core::Id id) const;
    /// The object style with that id; null when unknown.
    const ObjectStyle* objectStyle(qv::core::Id id) const;
    /// The first swatch with exactly that name; null when none.
    const Swatch* swatchByName(const QString& name) const;
    /// The first paragraph style with exactly that name; null when none.
    const ParagraphStyle* paragraphStyleByName(const QString& name) const;
    /// The first character style with exactly that name; null when none.
    const CharacterStyle* characterStyleByName(const QString& name) const;
    /// Every object id, ascending.
    QList<qv::core::Id> objectIds() const;
    /// Every story id, ascending.
    QList<qv::core::Id> storyIds() const;

    /// The frame that holds the object's outermost group (or the object) as content; 0 when none.
    qv::core::Id containerOf(qv::core::Id object) const;
    /// `containerOf` of an object whose record is at hand: read off the record when it is in no group.
    qv::core::Id containerOf(const PageObject& object) const;
    /// The frame's content; 0 when none or unknown.
    qv::core::Id contentOf(qv::core::Id frame) const;
    /// The object's outermost group, the object itself when ungrouped; 0 when unknown.
    qv::core::Id topLevelObject(qv::core::Id id) const;
    /// The record of the object's outermost group: `object` itself, with nothing looked up, when it
    /// is in no group (most objects are); a group missing on the way up ends the climb below it.
    const PageObject& topLevelRecord(const PageObject& object) const;
    /// The group or frame that finally holds the object, through groups and frames alike (the
    /// object itself when nothing does).
    qv::core::Id outermostHolder(qv::core::Id id) const;
    /// The outermost group of each object, without repeats, in stacking order.
    QList<qv::core::Id> topLevelObjects(const QList<qv::core::Id>& ids) const;
    /// The object, or for a group every non-group object inside it, depth first.
    QList<qv::core::Id> leafObjects(qv::core::Id id) const;
    /// The object followed by all its group members, depth first, pre-order.
    QList<qv::core::Id> objectAndMembers(qv::core::Id id) const;
    /// As `objectAndMembers`, with each frame's content after the frame's members.
    QList<qv::core::Id> objectAndContents(qv::core::Id id) const;
    /// Bounds after the object's own transform; for a group, of all its leaves.
    QRectF bounds(qv::core::Id id) const;
    /// `bounds` of an object whose record is at hand.
    QRectF bounds(const PageObject& object) const;
    /// Transform of the frames that hold the object as content, innermost first.
    QTransform enclosingTransform(qv::core::Id id) const;
    /// `enclosingTransform` of an object whose record is at hand: the identity, with no lookup,
    /// for one in neither a group nor a frame.
    QTransform enclosingTransform(const PageObject& object) const;
    /// The object's own transform followed by `enclosingTransform`.
    QTransform sceneTransform(qv::core::Id id) const;
    /// `sceneTransform` of an object whose record is at hand.
    QTransform sceneTransform(const PageObject& object) const;
    /// Bounds of the object's leaves through `enclosingTransform`, in spread coordinates.
    QRectF sceneBounds(qv::core::Id id) const;
    /// `sceneBounds` of an object whose record is at hand: a leaf on the page itself takes no lookup.
    QRectF sceneBounds(const PageObject& object) const;
    /// Whether the object, an ancestor or the top object's layer is locked.
    bool isLocked(qv::core::Id id) const;
    /// Whether neither the object nor an ancestor is hidden and the top object's layer is visible.
    bool isVisible(qv::core::Id id) const;
    /// As `isVisible`, also requiring printing objects on a printable layer.
    bool isPrinted(qv::core::Id id) const;
    /// Whether the object's own properties change the appearance its style gives it.
    bool hasObjectOverrides(qv::core::Id id) const;
    /// The graphic frames that hold an image, ascending.
    QList<qv::core::Id> imageFrames() const;

    /// The next frame in the thread of the frame's story; 0 at the end.
    qv::core::Id nextFrame(qv::core::Id frame) const;
    /// The previous frame in the thread; 0 at the start.
    qv::core::Id previousFrame(qv::core::Id frame) const;
    /// The footnote stories anchored in the story, in text order.
    QList<qv::core::Id> storyFootnotes(qv::core::Id story) const;
    /// The tables anchored in the story, in text order.
    QList<qv::core::Id> storyTables(qv::core::Id story) const;
    /// The main story that a cell or footnote story belongs to; 0 when unknown.
    qv::core::Id rootStory(qv::core::Id story) const;

    /// Whether some run in the range carries character overrides.
    bool hasCharOverrides(qv::core::Id story, int start, int length) const;
    /// Whether some paragraph touched by the range carries paragraph overrides.
    bool hasParaOverrides(qv::core::Id story, int start, int length) const;
    /// The hyperlinked ranges of the story, in text order.
    QList<HyperlinkRange> hyperlinks(qv::core::Id story) const;

    /// Stories with a paragraph of the style (or one based on it), ascending.
    QList<qv::core::Id> storiesUsingParagraphStyle(qv::core::Id style, bool withDerived) const;
    /// Stories with text or list, drop-cap or first-line parts in the style, ascending.
    QList<qv::core::Id> storiesUsingCharacterStyle(qv::core::Id style, bool withDerived) const;
    /// Page objects of the style (or one based on it), ascending.
    QList<qv::core::Id> objectsUsingObjectStyle(qv::core::Id style, bool withDerived) const;
    /// Page objects whose appearance paints with the swatch, ascending.
    QList<qv::core::Id> objectsUsingSwatch(qv::core::Id swatch) const;
    /// Whether any record of the snapshot refers to the swatch.
    bool isSwatchUsed(qv::core::Id swatch) const;
    /// Every swatch some record of the snapshot refers to: isSwatchUsed for all swatches in one walk.
    QSet<qv::core::Id> usedSwatches() const;
    /// Whether the swatch exists and is a gradient.
    bool isGradientSwatch(qv::core::Id id) const;
    // ---- end snapshot queries ----

    // ---- Style and appearance resolution ----
    // The attribute records (model/TextAttributes.h), ObjectAppearance (model/ObjectAppearance.h)
    // and ResolvedGradient (model/ResolvedGradient.h) may be incomplete here; the elaborated
    // names declare them in qv::model when this header is read first.

    /// The colour of a swatch at a tint in percent; the none colour for a missing swatch.
    qv::core::ColorValue swatchColor(qv::core::Id swatch, double tint) const;
    /// The stops of a gradient swatch with their colours at a tint in percent.
    ResolvedGradient resolvedGradient(qv::core::Id swatch, double tint) const;
    /// The character part of a paragraph style merged along its based-on chain.
    CharProps paragraphStyleCharProps(qv::core::Id style) const;
    /// The paragraph part of a paragraph style merged along its based-on chain.
    ParaProps paragraphStyleParaProps(qv::core::Id style) const;
    /// Every character field of a run: defaults, paragraph style, character style, overrides.
    CharProps effectiveCharProps(ParaAttrPtr paraAttr,
        CharAttrPtr runAttr) const;
    /// Every paragraph field of a paragraph: defaults, paragraph style, overrides.
    ParaProps effectiveParaProps(ParaAttrPtr paraAttr) const;
    /// The resolved character format of a run in a paragraph.
    qv::core::CharFormat charFormat(ParaAttrPtr paraAttr,
        CharAttrPtr runAttr) const;
    /// The format of the character at a story position (at the end: what typed text would take).
    qv::core::CharFormat charFormatAt(qv::core::Id story, int position) const;
    /// Lays the set fields of `props` (a character style's) over a resolved format; a set fill or
    /// stroke swatch or tint recolours it, the underline and strikethrough colours stay.
    void overlayCharProps(const CharProps& props, qv::core::CharFormat& format) const;
    /// The resolved paragraph format of a paragraph attribute.
    qv::core::ParaFormat paraFormat(ParaAttrPtr paraAttr) const;
    /// The format of a story's paragraph by index.
    qv::core::ParaFormat paraFormatAt(qv::core::Id story, int paragraph) const;
    /// The appearance an object style gives, along its based-on chain.
    ObjectAppearance objectStyleAppearance(qv::core::Id style) const;
    /// The appearance of an object: its style's, then its own overrides.
    ObjectAppearance appearance(const PageObject& object) const;
    /// The appearance of the object with that id; the default for an unknown id.
    ObjectAppearance appearanceOf(qv::core::Id object) const;
    // ---- end style resolution ----
};

} // namespace qv::model
