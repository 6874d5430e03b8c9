// The document_info tool: the open document at a glance (file and state, settings, pages, masters,
// layers, style and swatch names, stories with their frames and overset, links, fonts and tables of
// contents), with the settings and page writers the settings and pages tools answer with too.

#include "headless/session/HeadlessSession.h"

#include "headless/additions/SnapshotQueries.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/Sides.h"
#include "headless/codec/StyleRefs.h"
#include "headless/describe/ObjectDescription.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/fonts/FontListService.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "text/query/StoryQueries.h"
#include "text/results/LayoutSnapshot.h"

#include <QDir>
#include <QSet>

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// A name list of records that carry a `name`, in their order.
template<typename Records> QJsonArray namesOf(const Records& records)
{
    QJsonArray names;
    for (const auto& record : records)
        names.append(record.name);
    return names;
}

QJsonObject masterToJson(const DocumentData& snapshot, const qv::model::Master& master)
{
    const qv::model::Master* base = snapshot.master(master.basedOn);
    QJsonArray items;
    for (const qv::model::DrawItem& item : snapshot.masterSpreadItems(master.id))
        items.append(idToJson(item.object));
    return {
        { QStringLiteral("id"), idToJson(master.id) },
        { QStringLiteral("name"), masterLabel(master) },
        { QStringLiteral("prefix"), master.prefix },
        { QStringLiteral("based_on"), base ? QJsonValue(masterLabel(*base)) : QJsonValue() },
        { QStringLiteral("page_count"), int(master.pages.size()) },
        { QStringLiteral("pages_using_it"), int(pagesUsingMaster(snapshot, master.id, false).size()) },
        { QStringLiteral("items"), items },
    };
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
};

/// The story's object, or nothing for a story the description does not list (cells, footnotes);
/// `overset` is set when the story counts as overset.
std::optional<QJsonObject> storyToJson(
    const DocumentData& snapshot, const qv::model::Story& story, const StoryLayout& layout, bool& overset)
{
    const bool onPath = story.kind == qv::model::StoryKind::pathText;
    if (story.kind != qv::model::StoryKind::main && !onPath)
        return std::nullopt;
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
        if (index >= 0)
            pages.append(index + 1);
        else
            offDocumentPages = true;
    }
    if (!onPath) {
        QList<Id> frames(story.frames.cbegin(), story.frames.cend());
        json.insert(QStringLiteral("frames"), idsToJson(frames));
        json.insert(QStringLiteral("pages"), pages);
    }
    if (offDocumentPages)
        json.insert(QStringLiteral("on_master"), true);

    const int oversetCharacters = layout.view->oversetCharacters(story.id);
    json.insert(QStringLiteral("overset_characters"), oversetCharacters);
    const bool oversetCells = oversetCharacters == 0 && layout.oversetStories.contains(story.id);
    if (oversetCells)
        json.insert(QStringLiteral("overset_table_cells"), true);
    overset = oversetCharacters > 0 || oversetCells;
    if (layout.text)
        json.insert(QStringLiteral("words"), qv::text::textStatistics(*layout.text, story.id).words);
    if (const QList<Id> tables = snapshot.storyTables(story.id); !tables.isEmpty())
        json.insert(QStringLiteral("tables"), idsToJson(tables));
    if (const QList<Id> notes = snapshot.storyFootnotes(story.id); !notes.isEmpty())
        json.insert(QStringLiteral("footnotes"), idsToJson(notes));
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

HeadlessSession::Result HeadlessSession::describeDocument()
{
    qv::services::OpenDocument& open = *current();
    const bool layoutComplete = waitForLayout();
    waitForLinks();

    const std::shared_ptr<const DocumentData> snapshot = open.document()->data();
    StoryLayout layout;
    layout.view = open.layoutService()->view();
    // A copy of the handle holds the text layout while the answer is built.
    qv::text::LayoutSnapshot text;
    if (const qv::text::LayoutSnapshot* composed = open.layoutService()->documentLayout())
        text = *composed;
    layout.text = text.isNull() ? nullptr : &text;
    const QList<Id> overset = layout.view->oversetStories();
    layout.oversetStories = QSet<Id>(overset.cbegin(), overset.cend());

    const qv::model::Document& document = *open.document();
    QJsonObject info {
        { QStringLiteral("name"), open.displayName() },
        { QStringLiteral("file"),
            open.filePath().isEmpty() ? QJsonValue() : QJsonValue(QDir::toNativeSeparators(open.filePath())) },
        { QStringLiteral("modified"), open.isModified() },
        { QStringLiteral("read_only"), document.isReadOnly() },
        { QStringLiteral("layout_complete"), layoutComplete },
        { QStringLiteral("settings"), settingsToJson(*snapshot) },
        { QStringLiteral("page_count"), int(snapshot->pages.size()) },
        { QStringLiteral("spread_count"), snapshot->spreadCount() },
        { QStringLiteral("can_undo"), document.canUndo() },
        { QStringLiteral("can_redo"), document.canRedo() },
    };

    QJsonArray pages;
    for (int i = 0; i < snapshot->pages.size(); ++i)
        pages.append(pageToJson(*snapshot, i));
    info.insert(QStringLiteral("pages"), pages);
    QJsonArray masters;
    for (const qv::model::Master& master : snapshot->masters)
        masters.append(masterToJson(*snapshot, master));
    info.insert(QStringLiteral("masters"), masters);
    QJsonArray layers;
    for (int i = 0; i < snapshot->layers.size(); ++i)
        layers.append(layerToJson(snapshot->layers.at(i), i));
    info.insert(QStringLiteral("layers"), layers);
    info.insert(QStringLiteral("paragraph_styles"), namesOf(snapshot->paragraphStyles));
    info.insert(QStringLiteral("character_styles"), namesOf(snapshot->characterStyles));
    info.insert(QStringLiteral("object_styles"), namesOf(snapshot->objectStyles));
    info.insert(QStringLiteral("swatches"), namesOf(snapshot->swatches));

    QJsonArray stories;
    int oversetStories = 0;
    for (const Id id : snapshot->storyIds()) {
        bool storyOverset = false;
        if (std::optional<QJsonObject> story = storyToJson(*snapshot, *snapshot->story(id), layout, storyOverset)) {
            stories.append(*story);
            oversetStories += storyOverset ? 1 : 0;
        }
    }
    info.insert(QStringLiteral("stories"), stories);
    info.insert(QStringLiteral("overset_stories"), oversetStories);

    QJsonArray links;
    for (const qv::services::LinkInfo& link : open.linkService()->links())
        links.append(linkToJson(link));
    info.insert(QStringLiteral("links"), links);
    info.insert(QStringLiteral("missing_links"), open.linkService()->missingCount());

    QJsonArray fonts;
    int missingFonts = 0;
    for (const qv::services::DocumentFont& font : qv::services::FontListService::fontsInDocument(*snapshot)) {
        fonts.append(fontToJson(font));
        missingFonts += font.missing ? 1 : 0;
    }
    info.insert(QStringLiteral("fonts"), fonts);
    info.insert(QStringLiteral("missing_fonts"), missingFonts);

    if (!snapshot->settings.tocs.isEmpty()) {
        QJsonArray tocs;
        for (const qv::model::TocSpec& toc : snapshot->settings.tocs)
            tocs.append(QJsonObject {
                { QStringLiteral("id"), idToJson(toc.id) },
                { QStringLiteral("name"), toc.name },
                { QStringLiteral("story"), toc.story == qv::core::kNoId ? QJsonValue() : idToJson(toc.story) },
            });
        info.insert(QStringLiteral("tables_of_contents"), tocs);
    }
    return Result::success(info);
}

} // namespace qv::headless
