// The document_info tool: the open document at a glance (file and state, settings, pages, masters,
// layers, style and swatch names, stories with their frames and overset, links, fonts and tables of
// contents), with the settings and page writers the settings and pages tools answer with too.

#include "headless/session/HeadlessSession.h"

#include "core/CheckedLists.h"
#include "headless/additions/SnapshotQueries.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/Sides.h"
#include "headless/codec/StyleRefs.h"
#include "headless/describe/ObjectDescription.h"
#include "headless/tools/DescribeCache_p.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/fonts/FontListService.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "text/query/StoryQueries.h"
#include "text/results/LayoutSnapshot.h"
#include "vocabulary/ToolSession.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// The room the answer's lists take together, as compact JSON, and the most one of them takes: a
/// quarter, so that a document of tens of thousands of stories still lists its pages and the
/// lists after it.
constexpr qsizetype kListsBytes = vocabulary::kMaxAnswerDataBytes;
constexpr qsizetype kListShareBytes = kListsBytes / 4;
/// What one entry of each list takes besides its texts and the ids it lists, at most: keys,
/// numbers, flags and punctuation, in compact JSON.
constexpr qsizetype kPageEntryBytes = 200;
constexpr qsizetype kMasterEntryBytes = 160;
constexpr qsizetype kLayerEntryBytes = 100;
constexpr qsizetype kNameEntryBytes = 8;
constexpr qsizetype kStoryEntryBytes = 260;
constexpr qsizetype kLinkEntryBytes = 160;
constexpr qsizetype kFontEntryBytes = 90;
constexpr qsizetype kTocEntryBytes = 70;
/// What one id or page number in an entry's list takes at most, with its separator.
constexpr qsizetype kIdBytes = 21;
/// Most ids a list inside an entry holds (a story's frames, a master's items): a longer one is cut,
/// with its full count beside it.
constexpr int kMaxNestedIds = 1000;

/// The lists of the answer, each within its share of the room: a list that reaches it keeps its
/// first entries, and "cut_lists" gives its full count.
class AnswerLists
{
public:
    /// Lists that follow those of an earlier part, which took `used` bytes and made the cuts
    /// `cut` (its "cut_lists").
    explicit AnswerLists(const QJsonObject& cut = {}, qsizetype used = 0)
        : m_allUsed(used)
        , m_cut(cut)
    { }

    /// Starts the list `key` of `total` entries, each taking `entryBytes` besides its texts.
    void start(const char* key, qsizetype total, qsizetype entryBytes)
    {
        m_key = QLatin1StringView(key);
        m_total = total;
        m_entryBytes = entryBytes;
        m_used = 0;
        m_full = false;
    }
    /// Whether an entry whose texts and lists take about `bytes` still fits the list and all the
    /// lists together; once one does not, the list is cut there and no later entry fits.
    bool fits(qsizetype bytes)
    {
        if (m_full)
            return false;
        m_used += bytes + m_entryBytes;
        m_allUsed += bytes + m_entryBytes;
        if (m_used <= kListShareBytes && m_allUsed <= kListsBytes)
            return true;
        m_full = true;
        m_allUsed -= bytes + m_entryBytes;
        m_cut.insert(m_key, double(m_total));
        return false;
    }
    /// What the lists took so far, for the lists of a later part.
    qsizetype used() const { return m_allUsed; }
    /// Adds "cut_lists" to `part` when a list was cut.
    void insertCutInto(QJsonObject& part) const
    {
        if (!m_cut.isEmpty())
            part.insert(QStringLiteral("cut_lists"), m_cut);
    }
    /// Adds "cut_lists" and its note to `info` when a list was cut.
    void insertInto(QJsonObject& info) const
    {
        if (m_cut.isEmpty())
            return;
        info.insert(QStringLiteral("cut_lists"), m_cut);
        info.insert(QStringLiteral("note"),
            QStringLiteral("The lists named in \"cut_lists\" hold their first entries only, of the totals "
                           "given there: the whole answer would not fit one message."));
    }

private:
    QString m_key;
    qsizetype m_total = 0;
    qsizetype m_entryBytes = 0;
    qsizetype m_used = 0;
    qsizetype m_allUsed = 0;
    bool m_full = false;
    QJsonObject m_cut;
};

/// `ids` under `key`, cut to their first kMaxNestedIds with the full count under `countKey`.
void insertCutIds(QJsonObject& json, const QString& key, const QString& countKey, const QList<Id>& ids)
{
    if (ids.size() <= kMaxNestedIds) {
        json.insert(key, idsToJson(ids));
        return;
    }
    json.insert(key, idsToJson(ids.first(kMaxNestedIds)));
    json.insert(countKey, int(ids.size()));
}

/// A name list of records that carry a `name`, in their order, within its share of the room.
template<typename Records> QJsonArray namesOf(const char* key, const Records& records, AnswerLists& lists)
{
    QJsonArray names;
    lists.start(key, records.size(), kNameEntryBytes);
    for (const auto& record : records) {
        if (!lists.fits(record.name.size()))
            break;
        names.append(record.name);
    }
    return names;
}

QJsonObject masterToJson(const DocumentData& snapshot, const qv::model::Master& master)
{
    const qv::model::Master* base = snapshot.master(master.basedOn);
    QList<Id> items;
    for (const qv::model::DrawItem& item : snapshot.masterSpreadItems(master.id))
        items.append(item.object);
    QJsonObject json {
        { QStringLiteral("id"), idToJson(master.id) },
        { QStringLiteral("name"), masterLabel(master) },
        { QStringLiteral("prefix"), master.prefix },
        { QStringLiteral("based_on"), base ? QJsonValue(masterLabel(*base)) : QJsonValue() },
        { QStringLiteral("page_count"), int(master.pages.size()) },
        { QStringLiteral("pages_using_it"), int(pagesUsingMaster(snapshot, master.id, false).size()) },
    };
    insertCutIds(json, QStringLiteral("items"), QStringLiteral("item_count"), items);
    return json;
}

/// What a master's entry takes besides its overhead.
qsizetype masterBytes(const DocumentData& snapshot, const qv::model::Master& master)
{
    const qv::model::Master* base = snapshot.master(master.basedOn);
    const qsizetype items = std::min<qsizetype>(snapshot.masterSpreadItems(master.id).size(), kMaxNestedIds);
    return 2 * master.prefix.size() + master.name.size()
        + (base ? base->prefix.size() + base->name.size() : 0) + items * kIdBytes;
}

QJsonObject layerToJson(const qv::model::Layer& layer, int index)
{
    return {
        { QStringLiteral("id"), idToJson(layer.id) },
        { QStringLiteral("name"), layer.name },
        { QStringLiteral("index"), index },
        { QStringLiteral("visible"), layer.visible },
        { QStringLiteral("locked"), layer.locked },
        { QStringLiteral("printable"), layer.printable },
    };
}

/// What the layout says of the stories: the view's overset counts and the text layout's words.
struct StoryLayout
{
    std::shared_ptr<const qv::services::LayoutView> view;
    const qv::text::LayoutSnapshot* text = nullptr; ///< null without a text engine
    QSet<Id> oversetStories;
    /// The stories that hold a table or a footnote: only their text is searched for them.
    QSet<Id> anchoringStories;
};

/// Whether the description lists the story: main stories and text on a path, not cells or notes.
bool isListedStory(const qv::model::Story& story)
{
    return story.kind == qv::model::StoryKind::main || story.kind == qv::model::StoryKind::pathText;
}

/// Whether the story counts as overset: characters that did not fit, or a table cell that overflows.
bool isOverset(const qv::model::Story& story, const StoryLayout& layout)
{
    return layout.view->oversetCharacters(story.id) > 0 || layout.oversetStories.contains(story.id);
}

/// The stories of `snapshot` that hold a table or a footnote.
QSet<Id> anchoringStories(const DocumentData& snapshot)
{
    QSet<Id> stories;
    for (auto it = snapshot.tables.cbegin(); it != snapshot.tables.cend(); ++it)
        stories.insert(it.value()->story);
    for (const Id id : snapshot.storyIds()) {
        const qv::model::Story* story = snapshot.story(id);
        if (story && story->kind == qv::model::StoryKind::footnote)
            stories.insert(story->owner);
    }
    return stories;
}

/// What a listed story's entry takes besides its overhead: its excerpt and its lists of ids.
qsizetype storyBytes(const QJsonObject& entry)
{
    qsizetype ids = 0;
    for (const char* key : { "frames", "pages", "tables", "footnotes" })
        ids += entry.value(QLatin1StringView(key)).toArray().size();
    return entry.value(u"excerpt").toString().size() + ids * kIdBytes;
}

/// The object of a listed story.
QJsonObject storyToJson(
    const DocumentData& snapshot, const qv::model::Story& story, const StoryLayout& layout)
{
    const bool onPath = story.kind == qv::model::StoryKind::pathText;
    QJsonObject json {
        { QStringLiteral("id"), idToJson(story.id) },
        { QStringLiteral("characters"), story.length() },
        { QStringLiteral("paragraphs"), story.paragraphCount() },
        { QStringLiteral("excerpt"), storyExcerpt(story, kExcerptLength) },
    };
    if (onPath)
        json.insert(QStringLiteral("on_path"), idToJson(story.owner));

    QJsonArray pages;
    bool offDocumentPages = false;
    for (const Id frame : story.frames) {
        const qv::model::PageObject* object = snapshot.object(frame);
        const int index = object ? snapshot.pageIndex(object->page) : -1;
        if (index < 0)
            offDocumentPages = true;
        else if (pages.size() < kMaxNestedIds)
            pages.append(index + 1);
    }
    if (!onPath) {
        insertCutIds(json, QStringLiteral("frames"), QStringLiteral("frame_count"),
            qv::core::listFromRange(story.frames.cbegin(), story.frames.cend()));
        json.insert(QStringLiteral("pages"), pages);
    }
    if (offDocumentPages)
        json.insert(QStringLiteral("on_master"), true);

    const int oversetCharacters = layout.view->oversetCharacters(story.id);
    json.insert(QStringLiteral("overset_characters"), oversetCharacters);
    if (oversetCharacters == 0 && layout.oversetStories.contains(story.id))
        json.insert(QStringLiteral("overset_table_cells"), true);
    if (layout.text)
        json.insert(QStringLiteral("words"), qv::text::textStatistics(*layout.text, story.id).words);
    if (!layout.anchoringStories.contains(story.id))
        return json;
    if (const QList<Id> tables = snapshot.storyTables(story.id); !tables.isEmpty())
        insertCutIds(json, QStringLiteral("tables"), QStringLiteral("table_count"), tables);
    if (const QList<Id> notes = snapshot.storyFootnotes(story.id); !notes.isEmpty())
        insertCutIds(json, QStringLiteral("footnotes"), QStringLiteral("footnote_count"), notes);
    return json;
}

QJsonObject linkToJson(const qv::services::LinkInfo& link)
{
    QJsonObject json {
        { QStringLiteral("object"), idToJson(link.frame) },
        { QStringLiteral("name"), link.name },
        { QStringLiteral("path"), QDir::toNativeSeparators(link.path) },
        { QStringLiteral("status"), linkStatusName(link.status) },
        { QStringLiteral("page"), link.pageName },
    };
    if (link.effectivePpi.width() > 0)
        json.insert(QStringLiteral("effective_ppi"),
            QJsonArray { roundForJson(link.effectivePpi.width()), roundForJson(link.effectivePpi.height()) });
    // "Unknown" is what a probe says of a colour model it does not know: nothing to tell.
    if (link.hasImageInfo && !link.colorSpace.isEmpty() && link.colorSpace != QLatin1String("Unknown"))
        json.insert(QStringLiteral("color_space"), link.colorSpace);
    return json;
}

QJsonObject fontToJson(const qv::services::DocumentFont& font)
{
    QJsonObject json {
        { QStringLiteral("family"), font.family },
        { QStringLiteral("style"), font.style },
        { QStringLiteral("characters"), font.characters },
        { QStringLiteral("missing"), font.missing },
    };
    if (font.missing)
        json.insert(QStringLiteral("shown_as"),
            QStringLiteral("%1 %2").arg(font.substituteFamily, font.substituteStyle).trimmed());
    return json;
}

QJsonObject footnotesToJson(const DocumentData& snapshot, const qv::model::FootnoteOptions& notes)
{
    return {
        { QStringLiteral("style"), enumValueName(notes.style) },
        { QStringLiteral("start_at"), notes.startAt },
        { QStringLiteral("restart"), enumValueName(notes.restart) },
        { QStringLiteral("prefix"), notes.prefix },
        { QStringLiteral("suffix"), notes.suffix },
        { QStringLiteral("separator"), notes.separator },
        { QStringLiteral("paragraph_style"), paragraphStyleNameJson(snapshot, notes.paragraphStyle) },
        { QStringLiteral("space_before_first"), roundForJson(notes.spaceBeforeFirst) },
        { QStringLiteral("space_between"), roundForJson(notes.spaceBetween) },
        { QStringLiteral("marker_position"), enumValueName(notes.markerPosition) },
        { QStringLiteral("marker_character_style"), characterStyleNameJson(snapshot, notes.markerCharStyle) },
        { QStringLiteral("allow_split"), notes.allowSplit },
        { QStringLiteral("rule"),
            QJsonObject {
                { QStringLiteral("on"), notes.ruleOn },
                { QStringLiteral("weight"), roundForJson(notes.ruleWeight) },
                { QStringLiteral("color"), swatchLabel(snapshot, notes.ruleSwatch) },
                { QStringLiteral("tint"), roundForJson(notes.ruleTint) },
                { QStringLiteral("width"), roundForJson(notes.ruleWidth) },
                { QStringLiteral("left_indent"), roundForJson(notes.ruleLeftIndent) },
                { QStringLiteral("offset"), roundForJson(notes.ruleOffset) },
            } },
    };
}

} // namespace

QJsonObject HeadlessSession::settingsToJson(const DocumentData& snapshot)
{
    const qv::model::DocumentSettings& settings = snapshot.settings;
    const qv::model::GridSettings& grid = settings.grid;
    const qv::model::ColorSettings& color = settings.color;
    return {
        { QStringLiteral("title"), settings.title },
        { QStringLiteral("width"), roundForJson(settings.pageSize.width()) },
        { QStringLiteral("height"), roundForJson(settings.pageSize.height()) },
        { QStringLiteral("facing_pages"), settings.facingPages },
        { QStringLiteral("start_page_number"), settings.startPageNumber },
        { QStringLiteral("margins"), sidesToJson(settings.margins) },
        { QStringLiteral("columns"), settings.columns.count },
        { QStringLiteral("column_gutter"), roundForJson(settings.columns.gutter) },
        { QStringLiteral("bleed"), sidesToJson(settings.bleed) },
        { QStringLiteral("slug"), sidesToJson(settings.slug) },
        { QStringLiteral("intent"), enumValueName(settings.intent) },
        { QStringLiteral("default_language"), settings.defaultLanguage },
        { QStringLiteral("allow_shuffle"), settings.allowShuffle },
        { QStringLiteral("guides_locked"), settings.guidesLocked },
        { QStringLiteral("guide_color"), settings.guideColor.name() },
        { QStringLiteral("margin_color"), settings.marginColor.name() },
        { QStringLiteral("column_color"), settings.columnColor.name() },
        { QStringLiteral("preflight"),
            QJsonObject {
                { QStringLiteral("on"), settings.preflight.on },
                { QStringLiteral("profile"), settings.preflight.profile },
            } },
        { QStringLiteral("document_grid"),
            QJsonObject {
                { QStringLiteral("every_h"), roundForJson(grid.gridEveryH) },
                { QStringLiteral("every_v"), roundForJson(grid.gridEveryV) },
                { QStringLiteral("subdivisions_h"), grid.subdivisionsH },
                { QStringLiteral("subdivisions_v"), grid.subdivisionsV },
                { QStringLiteral("color"), grid.gridColor.name() },
            } },
        { QStringLiteral("baseline_grid"),
            QJsonObject {
                { QStringLiteral("start"), roundForJson(grid.baselineStart) },
                { QStringLiteral("increment"), roundForJson(grid.baselineIncrement) },
                { QStringLiteral("relative_to"), enumValueName(grid.baselineRelativeTo) },
                { QStringLiteral("color"), grid.baselineColor.name() },
                { QStringLiteral("view_threshold"), roundForJson(grid.baselineViewThreshold) },
            } },
        { QStringLiteral("color"),
            QJsonObject {
                { QStringLiteral("rgb_profile"), color.rgbProfile },
                { QStringLiteral("cmyk_profile"), color.cmykProfile },
                { QStringLiteral("intent"), enumValueName(color.intent) },
                { QStringLiteral("black_point_compensation"), color.blackPointCompensation },
                { QStringLiteral("black_overprints"), color.blackOverprints },
            } },
        { QStringLiteral("footnotes"), footnotesToJson(snapshot, settings.footnotes) },
        { QStringLiteral("hyphenation_exceptions"), QJsonArray::fromStringList(settings.hyphenationExceptions) },
    };
}

QJsonObject HeadlessSession::pageToJson(const DocumentData& snapshot, int index)
{
    const qv::model::Page& page = snapshot.pages.at(index);
    const qv::model::PagePlacement placement = snapshot.pagePlacement(page.id);
    const QSizeF size = snapshot.pageSize(page.id);
    const qv::model::Master* master = snapshot.master(page.master);
    QJsonObject json {
        { QStringLiteral("number"), index + 1 },
        { QStringLiteral("label"), snapshot.pageLabelAt(index) },
        { QStringLiteral("id"), idToJson(page.id) },
        { QStringLiteral("width"), roundForJson(size.width()) },
        { QStringLiteral("height"), roundForJson(size.height()) },
        { QStringLiteral("spread"), placement.spread + 1 },
        { QStringLiteral("side"),
            placement.side == qv::model::kPageSideLeft
                ? QStringLiteral("left")
                : (placement.side == qv::model::kPageSideRight ? QStringLiteral("right") : QStringLiteral("single")) },
        { QStringLiteral("master"), master ? QJsonValue(masterLabel(*master)) : QJsonValue() },
    };
    if (page.section)
        json.insert(QStringLiteral("section_start"), true);
    if (page.keepWithPrevious)
        json.insert(QStringLiteral("keep_with_previous"), true);
    if (page.size)
        json.insert(QStringLiteral("own_size"), true);
    return json;
}

HeadlessSession::Result HeadlessSession::documentInfo(const QJsonObject&)
{
    return describeDocument();
}

namespace {

/// The part of the answer that follows from the snapshot and its layout alone: the settings, the
/// counts and every list but the links, each list within its share of the room.
QJsonObject documentContent(const DocumentData& snapshot, StoryLayout& layout,
    const QList<qv::services::DocumentFont>& documentFonts, const std::function<const QJsonObject&(int)>& pageEntry,
    AnswerLists& lists)
{
    QJsonObject content {
        { QStringLiteral("settings"), HeadlessSession::settingsToJson(snapshot) },
        { QStringLiteral("page_count"), int(snapshot.pages.size()) },
        { QStringLiteral("spread_count"), snapshot.spreadCount() },
    };
    QJsonArray pages;
    lists.start("pages", snapshot.pages.size(), kPageEntryBytes);
    for (int index = 0; index < snapshot.pages.size(); ++index) {
        const QJsonObject& page = pageEntry(index);
        if (!lists.fits(page.value(u"label").toString().size() + page.value(u"master").toString().size()))
            break;
        pages.append(page);
    }
    content.insert(QStringLiteral("pages"), pages);
    QJsonArray masters;
    lists.start("masters", snapshot.masters.size(), kMasterEntryBytes);
    for (const qv::model::Master& master : snapshot.masters) {
        if (!lists.fits(masterBytes(snapshot, master)))
            break;
        masters.append(masterToJson(snapshot, master));
    }
    content.insert(QStringLiteral("masters"), masters);
    QJsonArray layers;
    lists.start("layers", snapshot.layers.size(), kLayerEntryBytes);
    for (int i = 0; i < snapshot.layers.size() && lists.fits(snapshot.layers.at(i).name.size()); ++i)
        layers.append(layerToJson(snapshot.layers.at(i), i));
    content.insert(QStringLiteral("layers"), layers);
    content.insert(
        QStringLiteral("paragraph_styles"), namesOf("paragraph_styles", snapshot.paragraphStyles, lists));
    content.insert(
        QStringLiteral("character_styles"), namesOf("character_styles", snapshot.characterStyles, lists));
    content.insert(QStringLiteral("object_styles"), namesOf("object_styles", snapshot.objectStyles, lists));
    content.insert(QStringLiteral("swatches"), namesOf("swatches", snapshot.swatches, lists));

    // Every listed story counts towards "overset_stories", also those a cut list leaves out.
    QList<const qv::model::Story*> listed;
    int oversetStories = 0;
    for (const Id id : snapshot.storyIds()) {
        const qv::model::Story* story = snapshot.story(id);
        if (story && isListedStory(*story)) {
            listed.append(story);
            oversetStories += isOverset(*story, layout) ? 1 : 0;
        }
    }
    layout.anchoringStories = anchoringStories(snapshot);
    QJsonArray stories;
    lists.start("stories", listed.size(), kStoryEntryBytes);
    for (const qv::model::Story* story : std::as_const(listed)) {
        QJsonObject entry = storyToJson(snapshot, *story, layout);
        if (!lists.fits(storyBytes(entry)))
            break;
        stories.append(entry);
    }
    content.insert(QStringLiteral("stories"), stories);
    content.insert(QStringLiteral("overset_stories"), oversetStories);

    QJsonArray fonts;
    int missingFonts = 0;
    lists.start("fonts", documentFonts.size(), kFontEntryBytes);
    bool fontsFit = true;
    for (const qv::services::DocumentFont& font : documentFonts) {
        missingFonts += font.missing ? 1 : 0;
        fontsFit = fontsFit
            && lists.fits(font.family.size() + font.style.size() + font.substituteFamily.size()
                + font.substituteStyle.size());
        if (fontsFit)
            fonts.append(fontToJson(font));
    }
    content.insert(QStringLiteral("fonts"), fonts);
    content.insert(QStringLiteral("missing_fonts"), missingFonts);

    if (!snapshot.settings.tocs.isEmpty()) {
        QJsonArray tocs;
        lists.start("tables_of_contents", snapshot.settings.tocs.size(), kTocEntryBytes);
        for (const qv::model::TocSpec& toc : snapshot.settings.tocs) {
            if (!lists.fits(toc.name.size()))
                break;
            tocs.append(QJsonObject {
                { QStringLiteral("id"), idToJson(toc.id) },
                { QStringLiteral("name"), toc.name },
                { QStringLiteral("story"), toc.story == qv::core::kNoId ? QJsonValue() : idToJson(toc.story) },
            });
        }
        content.insert(QStringLiteral("tables_of_contents"), tocs);
    }
    lists.insertCutInto(content);
    // Kept for the links, which follow in the answer; not part of it.
    content.insert(QStringLiteral("lists_bytes"), double(lists.used()));
    return content;
}

} // namespace

HeadlessSession::Result HeadlessSession::describeDocument()
{
    qv::services::OpenDocument& open = *current();
    const bool layoutComplete = waitForLayout();
    waitForLinks();

    // The content follows from the snapshot and the layout view alone, so a document described
    // again unchanged answers what was built the last time.
    const std::shared_ptr<const DocumentData> snapshot = open.document()->data();
    const std::shared_ptr<const qv::services::LayoutView> view = open.layoutService()->view();
    const QJsonObject& content = m_describeCache->contentOf(snapshot, view, [&] {
        StoryLayout layout;
        layout.view = view;
        // A copy of the handle holds the text layout while the content is built.
        qv::text::LayoutSnapshot text;
        if (const qv::text::LayoutSnapshot* composed = open.layoutService()->documentLayout())
            text = *composed;
        layout.text = text.isNull() ? nullptr : &text;
        const QList<Id> overset = view->oversetStories();
        layout.oversetStories = QSet<Id>(overset.cbegin(), overset.cend());
        AnswerLists lists;
        const auto describePage = [&snapshot](int index) { return pageToJson(*snapshot, index); };
        m_describeCache->startPagesOf(*snapshot);
        const auto pageEntry = [&](int index) -> const QJsonObject& {
            return m_describeCache->pageAt(index, describePage);
        };
        return documentContent(*snapshot, layout, m_describeCache->fontsOf(*snapshot), pageEntry, lists);
    });

    const qv::model::Document& document = *open.document();
    QJsonObject info = content;
    info.insert(QStringLiteral("name"), open.displayName());
    info.insert(QStringLiteral("file"),
        open.filePath().isEmpty() ? QJsonValue() : QJsonValue(QDir::toNativeSeparators(open.filePath())));
    info.insert(QStringLiteral("modified"), open.isModified());
    info.insert(QStringLiteral("read_only"), document.isReadOnly());
    info.insert(QStringLiteral("layout_complete"), layoutComplete);
    info.insert(QStringLiteral("can_undo"), document.canUndo());
    info.insert(QStringLiteral("can_redo"), document.canRedo());

    // The links' status changes without the snapshot: they are read each time.
    AnswerLists lists(content.value(u"cut_lists").toObject(), content.value(u"lists_bytes").toInteger());
    info.remove(QStringLiteral("lists_bytes"));
    QJsonArray links;
    const QList<qv::services::LinkInfo> linkInfos = open.linkService()->links();
    lists.start("links", linkInfos.size(), kLinkEntryBytes);
    for (const qv::services::LinkInfo& link : linkInfos) {
        if (!lists.fits(link.name.size() + link.path.size() + link.pageName.size() + link.colorSpace.size()))
            break;
        links.append(linkToJson(link));
    }
    info.insert(QStringLiteral("links"), links);
    info.insert(QStringLiteral("missing_links"), open.linkService()->missingCount());
    lists.insertInto(info);
    return Result::success(info);
}

} // namespace qv::headless
