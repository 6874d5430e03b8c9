/*
 * Runs a table of document operations under two conditions: on a writable document, where each
 * must act, and on a read-only one, where it must be refused. ReadOnlyFixture builds a document
 * with a target for the operations and keeps the ids; an entry of everyOperation receives the
 * document with its fixture and reports whether it acted. The writable run shows that the
 * arguments are good, so the refusal in the other run can be put down to the read-only state. Both
 * runs start from a fresh fixture, because operations change or delete what others need. A new
 * operation is covered only once it has an entry in the table.
 */
#include "DocumentBuilder.h"
#include "RefusalCheck.h"
#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectFactory.h"
#include "model/operations/StyleListHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::core::Id;
using qv::core::kNoId;

namespace {

/// A CMYK colour of percent components.
qv::core::ColorValue cmyk(double c, double m, double y, double k)
{
    // The components are stored as fractions of 1, so cmyk(0, 100, 100, 0) becomes 0, 1, 1, 0. The
    // range is not checked.
    qv::core::ColorValue value;
    value.space = qv::core::ColorSpace::cmyk;
    value.c = { c / 100, m / 100, y / 100, k / 100 };
    return value;
}

/// A document with one record of every kind an operation works on, made by the operations
/// themselves, so that each operation below acts on a writable copy.
struct ReadOnlyFixture
{
    // The member initialiser runs before the constructor body, which needs the finished document
    // to fill in the ids below. Three pages are made because the fixture uses the first and the
    // third.
    std::unique_ptr<Document> doc = makePagedDocument(3, true, false);
    Id page = kNoId; ///< a page without master item overrides
    Id page2 = kNoId; ///< a page on the same side, with the override
    // The first master of the new document; the master item is placed on it.
    Id master = kNoId;
    Id master2 = kNoId; ///< a second master, based on nothing
    // A shape on the page of `master` that belongs to the side of `page`.
    Id masterItem = kNoId;
    Id override = kNoId; ///< page2's override of the master item
    Id layer = kNoId; ///< the second layer
    // A guide on `page` at position 50.
    Id guide = kNoId;
    Id frame = kNoId; ///< a text frame showing `story`
    Id story = kNoId; ///< "Hello world" (its first word linked, sized and spaced), a second paragraph,
                      ///< tables, an inline object and a footnote
    Id frame2 = kNoId; ///< an empty text frame threaded to `frame3`
    // The end of the thread that starts at `frame2`, so it can still be threaded on to `frame4`.
    Id frame3 = kNoId;
    Id frame4 = kNoId; ///< an empty text frame of its own
    // A plain rectangle with no opacity, style or path text given by the fixture, the usual target
    // of the object operations.
    Id shape = kNoId;
    Id shape2 = kNoId; ///< with an opacity of its own
    Id group = kNoId; ///< two shapes
    Id graphic = kNoId; ///< a graphic frame with a linked image
    Id embedded = kNoId; ///< a graphic frame with an embedded image
    Id holder = kNoId; ///< a graphic frame holding a shape as content
    Id table = kNoId; ///< 2 × 2
    Id mergedTable = kNoId; ///< 2 × 2, its top row merged
    // A small shape inserted into the text of `story`.
    Id inlineObject = kNoId;
    Id pathObject = kNoId; ///< a shape with text on its path
    // The fixture adds the three styles and the swatch but applies them to nothing, so applying a
    // style is a real change for its target.
    Id characterStyle = kNoId;
    Id paragraphStyle = kNoId;
    Id objectStyle = kNoId;
    Id swatch = kNoId;
    ObjectsFragment objects; ///< a copy of `shape`
    StoryFragment text; ///< a copy of "Hello"

    // The calls build on each other: later ones use ids returned by earlier ones. Their results
    // are not checked here; a step that goes wrong shows up when the operations that need its
    // target fail to act on the writable document.
    ReadOnlyFixture()
    {
        Document& d = *doc;
        DocumentBuilder builder(d);
        page = builder.page(0);
        page2 = builder.page(2);
        master = d.data()->masters.constFirst().id;
        // The fixture applies this master to no page, which leaves `applyMaster` a change to make,
        // and `deleteMaster` can name the first master as the replacement.
        master2 = d.createMaster(QStringLiteral("B"), QStringLiteral("Second"), kNoId);
        // The item has to be on the master page for the side of `page`. `page2` lies on the same
        // side, so the one item can be overridden on either of them.
        masterItem = d.addObject(makeRectObject(ObjectKind::shape, QRectF(10, 10, 20, 20)),
            d.data()->masterPageId(master, d.data()->pageSide(page)), true);
        // The override is made on `page2` alone. `page` keeps its master item untouched, so the
        // entries that create overrides still find something to override there.
        override = d.overrideMasterItem(page2, masterItem);
        // Added at position 1, so that moving it to position 0 is a real move.
        layer = d.addLayer(QStringLiteral("Second"), 1);
        Guide line;
        line.page = page;
        line.position = 50;
        guide = d.addGuide(line);

        frame = d.addObject(makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 200, 200)), page, true);
        // The text frame comes with a story of its own, whose id is read back from the document
        // data.
        story = d.data()->object(frame)->story;
        // U+2029 is the paragraph separator, so this one insertion gives two paragraphs. In the
        // plain string "Hello" takes positions 0 to 4, the space 5 and "world" 6 to 10.
        d.insertText(story, 0, QStringLiteral("Hello world\u2029Second"), false, std::nullopt);
        // Position 5 is counted in the plain string, right after "Hello". The insertions that
        // follow count in the story as it stands by then, so keep the order of these calls.
        table = d.insertNewTable(story, 5, 2, 2, 100);
        inlineObject = d.insertInlineObject(story, 1, makeRectObject(ObjectKind::shape, QRectF(0, 0, 5, 5)));
        d.insertFootnote(story, 3);
        // A second table is needed because unmerging wants merged cells, while merging and
        // splitting are tried on the untouched one.
        mergedTable = d.insertNewTable(story, 0, 2, 2, 100);
        // The numbers are first row, first column, last row and last column, with the last ones
        // included: row 0, columns 0 to 1 is the whole top row of the 2 × 2 table.
        d.mergeCells(mergedTable, 0, 0, 0, 1);
        // Gives the start of the story a local size, so that clearing has something to remove, a
        // size of 24 is a change, and a character style can be redefined from position 1.
        d.applyCharProps(story, 0, 5, sized(20));
        // Puts a link on the range that `removeHyperlink` works on; the entry that sets a link
        // uses a range beyond it.
        d.setHyperlink(story, 0, 5, QStringLiteral("https://example.org"));
        // The default space before is 0, so 6 is a local override that the paragraph entries can
        // change, clear or take into a style.
        ParaProps spaced;
        spaced.spaceBefore = 6;
        d.applyParaProps(story, 0, 1, spaced);
        frame2 = d.addObject(makeRectObject(ObjectKind::textFrame, QRectF(0, 300, 200, 30)), page, true);
        frame3 = d.addObject(makeRectObject(ObjectKind::textFrame, QRectF(0, 340, 200, 30)), page, true);
        // The thread gives `unthreadFrame` and `removeFromThread` a connection to break. `frame4`
        // is made afterwards and stays outside it.
        d.threadFrames(frame2, frame3);
        frame4 = d.addObject(makeRectObject(ObjectKind::textFrame, QRectF(0, 380, 200, 30)), page, true);

        shape = builder.addRect(QRectF(250, 0, 20, 20));
        shape2 = builder.addRect(QRectF(250, 40, 20, 20));
        // Clearing overrides and redefining an object style both need an object with a property of
        // its own. `shape` is left without one, so that setting its opacity is a change.
        ObjectProps faded;
        faded.opacity = 50;
        d.applyObjectProps({ shape2 }, faded);
        // The two members are made for this group alone. `shape` and `shape2` stay ungrouped and
        // are free for the grouping entry.
        group = d.groupObjects(
            { builder.addRect(QRectF(300, 0, 20, 20)), builder.addRect(QRectF(300, 40, 20, 20)) });
        graphic = d.addObject(makeRectObject(ObjectKind::graphicFrame, QRectF(0, 420, 100, 100)), page, true);
        // The path leads to no real picture: the sizes are passed along with the link, and the
        // bytes to embed are passed in further down, so the test needs no image file.
        ImageLink link;
        link.absolutePath = QStringLiteral("/nowhere/picture.png");
        d.placeImage(graphic, link, QSizeF(50, 50), QSize(50, 50));
        embedded
            = d.addObject(makeRectObject(ObjectKind::graphicFrame, QRectF(300, 420, 100, 100)), page, true);
        // The same link is placed in a second frame and embedded there. `graphic` stays linked, so
        // embedding and unembedding both have a frame in the right state.
        d.placeImage(embedded, link, QSizeF(50, 50), QSize(50, 50));
        d.embedLink(embedded, QByteArray("image bytes"));
        holder
            = d.addObject(makeRectObject(ObjectKind::graphicFrame, QRectF(150, 420, 100, 100)), page, true);
        // The copy is taken once and used three times: here as the content of `holder`, and in the
        // entries that paste into a frame and onto a page. `shape` itself stays where it is.
        objects = d.copyObjects({ shape });
        d.pasteInto(holder, objects);
        pathObject = builder.addRect(QRectF(350, 0, 40, 40));
        // This object already has text on its path, which changing the options requires; `shape`
        // has none, which leaves creating it to the `setTextPath` entry.
        d.setTextPath(pathObject);
        text = d.copyText(story, 0, 5);

        CharacterStyle bold;
        bold.name = QStringLiteral("Bold");
        characterStyle = d.addCharacterStyle(bold);
        ParagraphStyle body;
        body.name = QStringLiteral("Body");
        paragraphStyle = d.addParagraphStyle(body);
        ObjectStyle boxed;
        boxed.name = QStringLiteral("Boxed");
        objectStyle = d.addObjectStyle(boxed);
        Swatch red;
        red.name = QStringLiteral("Red");
        red.color = cmyk(0, 100, 100, 0);
        swatch = d.addSwatch(red);
        // The removal entry has to pass this very spelling, hyphens included, to find the
        // exception.
        d.addHyphenationException(QStringLiteral("ex-cep-tion"));
    }
};

/// One operation with arguments it acts on; true when it acted.
using ReadOnlyOperation = std::function<bool(Document&, const ReadOnlyFixture&)>;

// A row of the table: the name is a string literal, so the bare pointer stays valid, and it
// identifies the operation when a check fails in the loop.
struct ReadOnlyCase
{
    const char* name;
    ReadOnlyOperation run;
};

// Wraps one id for the operations that take a list of targets.
QList<Id> some(Id id)
{
    return { id };
}

// Operations that create a record return its id. This turns the id into the yes or no that the
// table needs, with kNoId meaning that nothing was made.
bool acted(Id id)
{
    return id != kNoId;
}

// The same for operations that return a list of what they made: an empty list counts as not having
// acted.
template<typename T> bool acted(const QList<T>& list)
{
    return !list.isEmpty();
}

// An entry must pass arguments with which its operation reports success on a freshly built
// fixture, otherwise the writable run fails. Entries need not clean up or leave targets for the
// ones after them, since no two runs share a document.
QList<ReadOnlyCase> everyOperation()
{
    // The lambdas capture nothing, because the table is built before any fixture exists. Ids reach
    // them through the fixture argument, which has to belong to the document passed with it.
    return {
        // Pages, masters, layers, guides, sections, settings and overrides.
        { "insertPages", [](Document& d, const ReadOnlyFixture& f) { return acted(d.insertPages(0, 1, f.master)); } },
        { "deletePages", [](Document& d, const ReadOnlyFixture& f) { return d.deletePages(some(f.page2)); } },
        { "movePages", [](Document& d, const ReadOnlyFixture& f) { return d.movePages(some(f.page), 2); } },
        { "duplicatePages",
            [](Document& d, const ReadOnlyFixture& f) { return acted(d.duplicatePages(some(f.page))); } },
        { "setSpreadBreak",
            [](Document& d, const ReadOnlyFixture& f) { return d.setSpreadBreak(some(f.page2), true); } },
        { "setPageSize",
            [](Document& d, const ReadOnlyFixture& f) { return d.setPageSize(some(f.page), QSizeF(300, 300)); } },
        { "setMarginsAndColumns",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.setMarginsAndColumns(some(f.page), { 10, 10, 10, 10 }, Columns { 2, 12 });
            } },
        { "createMaster",
            [](Document& d, const ReadOnlyFixture&) {
                return acted(d.createMaster(QStringLiteral("C"), QStringLiteral("Third"), kNoId));
            } },
        { "duplicateMaster",
            [](Document& d, const ReadOnlyFixture& f) { return acted(d.duplicateMaster(f.master)); } },
        { "setMasterOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.setMasterOptions(f.master2, QStringLiteral("D"), QStringLiteral("Renamed"), kNoId);
            } },
        { "deleteMaster", [](Document& d, const ReadOnlyFixture& f) { return d.deleteMaster(f.master2, f.master); } },
        { "applyMaster",
            [](Document& d, const ReadOnlyFixture& f) { return d.applyMaster(some(f.page), f.master2); } },
        { "addLayer",
            [](Document& d, const ReadOnlyFixture&) { return acted(d.addLayer(QStringLiteral("Third"), 0)); } },
        { "deleteLayers", [](Document& d, const ReadOnlyFixture& f) { return d.deleteLayers(some(f.layer)); } },
        { "mergeLayers",
            [](Document& d, const ReadOnlyFixture& f) {
                // The target layer is itself one of the merged layers; the other is the first
                // layer of the document.
                return d.mergeLayers({ d.data()->layers.constFirst().id, f.layer }, f.layer);
            } },
        { "moveLayer", [](Document& d, const ReadOnlyFixture& f) { return d.moveLayer(f.layer, 0); } },
        { "moveToLayer",
            [](Document& d, const ReadOnlyFixture& f) { return d.moveToLayer(some(f.shape), f.layer); } },
        { "setLayerOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                // The operation takes a whole layer record, so the entry starts from the
                // document's own one. That keeps the id and the other options, and only the name
                // differs.
                Layer layer = *d.data()->layer(f.layer);
                layer.name = QStringLiteral("Renamed");
                return d.setLayerOptions(layer);
            } },
        { "addGuide",
            [](Document& d, const ReadOnlyFixture& f) {
                Guide guide;
                guide.page = f.page;
                guide.position = 70;
                return acted(d.addGuide(guide));
            } },
        { "deleteGuides", [](Document& d, const ReadOnlyFixture& f) { return d.deleteGuides(some(f.guide)); } },
        { "moveGuide",
            [](Document& d, const ReadOnlyFixture& f) {
                // The position goes from 50 to 90 only if the first guide is the one the fixture
                // added. This ties the entry to the right record without a search by id.
                Guide guide = d.data()->guides.constFirst();
                guide.position = f.guide == guide.id ? 90 : guide.position;
                return d.moveGuide(guide);
            } },
        { "setSectionOptions",
            [](Document& d, const ReadOnlyFixture& f) { return d.setSectionOptions(f.page2, Section {}); } },
        { "setDocumentSettings",
            [](Document& d, const ReadOnlyFixture&) {
                // Settings are replaced as a whole too, so a copy of the present ones is changed
                // in one field.
                DocumentSettings settings = d.data()->settings;
                settings.title = QStringLiteral("Titled");
                return d.setDocumentSettings(settings);
            } },
        { "addHyphenationException",
            [](Document& d, const ReadOnlyFixture&) {
                // A word other than the one the fixture has added, so that the list really grows.
                return d.addHyphenationException(QStringLiteral("an-oth-er"));
            } },
        { "removeHyphenationException",
            [](Document& d, const ReadOnlyFixture&) {
                return d.removeHyphenationException(QStringLiteral("ex-cep-tion"));
            } },
        { "setTableOfContents",
            [](Document& d, const ReadOnlyFixture& f) {
                // The one level points to the paragraph style of the fixture, so the specification
                // refers to a style that exists in the document.
                TocSpec toc;
                toc.name = QStringLiteral("Contents");
                toc.levels = { TocLevel { f.paragraphStyle } };
                return acted(d.setTableOfContents(toc));
            } },
        { "overrideMasterItem",
            [](Document& d, const ReadOnlyFixture& f) { return acted(d.overrideMasterItem(f.page, f.masterItem)); } },
        { "overrideAllMasterItems",
            [](Document& d, const ReadOnlyFixture& f) { return acted(d.overrideAllMasterItems(f.page)); } },
        { "removeOverrides",
            [](Document& d, const ReadOnlyFixture& f) { return d.removeOverrides(some(f.override)); } },
        // A page without overrides: nothing to do, which a read-only document still refuses.
        { "removeAllOverrides", [](Document& d, const ReadOnlyFixture& f) { return d.removeAllOverrides(f.page); } },
        { "detachFromMaster",
            [](Document& d, const ReadOnlyFixture& f) { return d.detachFromMaster(some(f.override)); } },

        // Objects.
        { "addObject",
            [](Document& d, const ReadOnlyFixture& f) {
                return acted(
                    d.addObject(makeRectObject(ObjectKind::shape, QRectF(0, 0, 5, 5)), f.page, true));
            } },
        { "deleteObjects", [](Document& d, const ReadOnlyFixture& f) { return d.deleteObjects(some(f.shape)); } },
        { "groupObjects",
            [](Document& d, const ReadOnlyFixture& f) {
                // Both shapes stand outside any group of the fixture, and `shape2` serves as the
                // second member.
                return acted(d.groupObjects({ f.shape, f.shape2 }));
            } },
        { "ungroupObjects",
            [](Document& d, const ReadOnlyFixture& f) { return acted(d.ungroupObjects(some(f.group))); } },
        { "renameObject",
            [](Document& d, const ReadOnlyFixture& f) { return d.renameObject(f.shape, QStringLiteral("Named")); } },
        { "setObjectFlags",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.setObjectFlags(some(f.shape), ObjectFlags { true, {}, {} });
            } },
        { "setContentType",
            [](Document& d, const ReadOnlyFixture& f) {
                // The target is a plain shape, so asking for a graphic frame changes its kind.
                return d.setContentType(f.shape, ObjectKind::graphicFrame);
            } },
        { "applyObjectStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.applyObjectStyle(some(f.shape), f.objectStyle, true);
            } },
        { "applyObjectProps",
            [](Document& d, const ReadOnlyFixture& f) {
                // Only the opacity is set, and 50 differs from the default. `shape2` would be a
                // poor target, as it already has this value.
                ObjectProps props;
                props.opacity = 50;
                return d.applyObjectProps(some(f.shape), props);
            } },
        { "applyEachObjectProps",
            [](Document& d, const ReadOnlyFixture& f) {
                // The same change through the variant that pairs an object with its own set, so
                // different objects could get different values in one call.
                ObjectProps props;
                props.opacity = 50;
                return d.applyEachObjectProps({ { f.shape, props } });
            } },
        { "clearObjectOverrides",
            [](Document& d, const ReadOnlyFixture& f) { return d.clearObjectOverrides(some(f.shape2)); } },
        { "editObject",
            [](Document& d, const ReadOnlyFixture& f) {
                // The callback alters the object in place and returns true to report a change. On
                // the read-only document the new name must not reach the object, so the refusal
                // has to win over what the callback does.
                return d.editObject(f.shape, QStringLiteral("Edit"), [](PageObject& o) {
                    o.name = QStringLiteral("Edited");
                    return true;
                });
            } },
        { "transformObjects",
            [](Document& d, const ReadOnlyFixture& f) {
                // QTransform takes degrees, so this turns the shape by 10 degrees.
                return d.transformObjects(some(f.shape), QTransform().rotate(10));
            } },
        { "moveObjects",
            [](Document& d, const ReadOnlyFixture& f) { return d.moveObjects(some(f.shape), QPointF(5, 5)); } },
        { "setTransform",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.setTransform(f.shape, QTransform::fromTranslate(1, 2));
            } },
        { "resizeObject",
            [](Document& d, const ReadOnlyFixture& f) { return d.resizeObject(f.shape, QRectF(0, 0, 40, 40)); } },
        { "convertShape",
            [](Document& d, const ReadOnlyFixture& f) { return d.convertShape(f.shape, ShapeKind::ellipse, 6, 0); } },
        { "editPath",
            [](Document& d, const ReadOnlyFixture& f) {
                // Two points, (0, 0) and (30, 10), replace the outline of the rectangle. The three
                // positions given for a point are the same, so its parts coincide.
                Subpath path;
                path.points = { PathPoint { { 0, 0 }, { 0, 0 }, { 0, 0 } },
                    PathPoint { { 30, 10 }, { 30, 10 }, { 30, 10 } } };
                return d.editPath(f.shape, { path });
            } },
        { "arrangeObjects",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.arrangeObjects(some(f.shape), ArrangeMode::sendToBack);
            } },
        { "alignObjects",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.alignObjects({ f.shape, f.shape2 }, AlignMode::right, AlignTo::selection, kNoId);
            } },
        { "distributeObjects",
            [](Document& d, const ReadOnlyFixture& f) {
                // The left edges start at 250, 250 and 350, which is not a regular step of 30, so
                // there is something to move.
                return d.distributeObjects(
                    { f.shape, f.shape2, f.pathObject }, DistributeMode::left, AlignTo::page, 30.0);
            } },

        // Text and formatting.
        { "replaceText",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.replaceText(f.story, 0, 1, QStringLiteral("J"), false, std::nullopt);
            } },
        { "insertText",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.insertText(f.story, 0, QStringLiteral("Oh "), false, std::nullopt);
            } },
        { "deleteText", [](Document& d, const ReadOnlyFixture& f) { return d.deleteText(f.story, 0, 1, false); } },
        { "insertParagraph",
            [](Document& d, const ReadOnlyFixture& f) { return d.insertParagraph(f.story, 0, false); } },
        { "applyCharProps",
            [](Document& d, const ReadOnlyFixture& f) { return d.applyCharProps(f.story, 0, 5, sized(24)); } },
        { "clearCharProps",
            [](Document& d, const ReadOnlyFixture& f) { return d.clearCharProps(f.story, 0, 5, sized(0)); } },
        { "applyParaProps",
            [](Document& d, const ReadOnlyFixture& f) {
                // The fixture has set 6 on these paragraphs, so 12 is a new value.
                ParaProps props;
                props.spaceBefore = 12;
                return d.applyParaProps(f.story, 0, 1, props);
            } },
        { "clearParaProps",
            [](Document& d, const ReadOnlyFixture& f) {
                // The 0 just names the field to clear. The override in the text is 6, so the entry
                // acts only because the value does not have to match.
                ParaProps props;
                props.spaceBefore = 0;
                return d.clearParaProps(f.story, 0, 1, props);
            } },
        { "applyCharacterStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.applyCharacterStyle(f.story, 0, 5, f.characterStyle, false);
            } },
        { "applyParagraphStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.applyParagraphStyle(f.story, 0, 1, f.paragraphStyle, ClearOverrides::none);
            } },
        { "clearOverrides",
            [](Document& d, const ReadOnlyFixture& f) {
                // The size of 20 that the fixture has put on this range is a local override to
                // remove.
                return d.clearOverrides(f.story, 0, 5, ClearOverrides::all);
            } },
        { "setHyperlink",
            [](Document& d, const ReadOnlyFixture& f) {
                // The range is a start and a length: 5 positions from 6 on. The fixture's link
                // covers positions 0 to 4, so this adds a second link and does not touch the
                // first.
                return d.setHyperlink(f.story, 6, 5, QStringLiteral("https://example.com"));
            } },
        { "removeHyperlink", [](Document& d, const ReadOnlyFixture& f) { return d.removeHyperlink(f.story, 0, 5); } },

        // Frames, threads, images, anchored items and paths.
        { "threadFrames", [](Document& d, const ReadOnlyFixture& f) { return d.threadFrames(f.frame3, f.frame4); } },
        { "unthreadFrame", [](Document& d, const ReadOnlyFixture& f) { return d.unthreadFrame(f.frame2); } },
        { "removeFromThread", [](Document& d, const ReadOnlyFixture& f) { return d.removeFromThread(f.frame3); } },
        { "placeImage",
            [](Document& d, const ReadOnlyFixture& f) {
                // Both path and size differ from the picture already in the frame, so the call
                // replaces an image instead of repeating one.
                ImageLink link;
                link.absolutePath = QStringLiteral("/nowhere/other.png");
                return d.placeImage(f.graphic, link, QSizeF(80, 40), QSize(80, 40));
            } },
        { "clearImage", [](Document& d, const ReadOnlyFixture& f) { return d.clearImage(f.graphic); } },
        { "fitContent",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.fitContent(f.graphic, FittingMode::contentToFrame);
            } },
        { "setFittingOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                FittingOptions options;
                options.autoFit = true;
                options.mode = FittingMode::proportional;
                return d.setFittingOptions(f.graphic, options);
            } },
        { "transformContent",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.transformContent(f.graphic, QPointF(3, 4), 2, 2, 0);
            } },
        { "embedLink",
            [](Document& d, const ReadOnlyFixture& f) { return d.embedLink(f.graphic, QByteArray("image bytes")); } },
        { "unembedLink", [](Document& d, const ReadOnlyFixture& f) { return d.unembedLink(f.embedded); } },
        { "updateLink",
            [](Document& d, const ReadOnlyFixture& f) {
                // The link is copied from the frame, so it still names the same picture and only
                // the recorded file size changes.
                ImageLink link = d.data()->object(f.graphic)->image.link;
                link.fileSize = 1234;
                return d.updateLink(f.graphic, link);
            } },
        { "setDisplayPerformance",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.setDisplayPerformance(some(f.graphic), ImageDisplay::high);
            } },
        { "pasteInto",
            [](Document& d, const ReadOnlyFixture& f) { return acted(d.pasteInto(f.graphic, f.objects)); } },
        { "extractContent", [](Document& d, const ReadOnlyFixture& f) { return acted(d.extractContent(f.holder)); } },
        { "insertFootnote",
            [](Document& d, const ReadOnlyFixture& f) { return acted(d.insertFootnote(f.story, 2)); } },
        { "insertInlineObject",
            [](Document& d, const ReadOnlyFixture& f) {
                // The object is made inside the lambda, so the two runs insert separate objects
                // and do not share one.
                return acted(
                    d.insertInlineObject(f.story, 2, makeRectObject(ObjectKind::shape, QRectF(0, 0, 5, 5))));
            } },
        { "setInlineObjectOptions",
            [](Document& d, const ReadOnlyFixture& f) { return d.setInlineObjectOptions(f.inlineObject, 3); } },
        { "insertTable",
            [](Document& d, const ReadOnlyFixture& f) {
                // A ready-made table is passed in here, while the next entry gives row and column
                // counts and lets the document build the table. Both ways into the text need the
                // read-only check.
                return acted(d.insertTable(f.story, 2, makeTable(1, 1, 50)));
            } },
        { "insertNewTable",
            [](Document& d, const ReadOnlyFixture& f) { return acted(d.insertNewTable(f.story, 2, 1, 1, 50)); } },
        { "setTextPath", [](Document& d, const ReadOnlyFixture& f) { return acted(d.setTextPath(f.shape)); } },
        { "setTextPathOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                // Starts from the options the object has, so that the flip is the only thing that
                // changes.
                TextPathOptions options = d.data()->object(f.pathObject)->textPath;
                options.flip = true;
                return d.setTextPathOptions(f.pathObject, options);
            } },
        { "convertListToText",
            [](Document& d, const ReadOnlyFixture& f) {
                // The caller supplies the marker texts, one here for the one paragraph in the
                // range from 0 to 0.
                return d.convertListToText(f.story, 0, 0, { QStringLiteral("1.") });
            } },

        // Tables.
        { "insertRows", [](Document& d, const ReadOnlyFixture& f) { return d.insertRows(f.table, 0, 1); } },
        { "insertColumns", [](Document& d, const ReadOnlyFixture& f) { return d.insertColumns(f.table, 0, 1); } },
        { "deleteRows", [](Document& d, const ReadOnlyFixture& f) { return d.deleteRows(f.table, 0, 1); } },
        { "deleteColumns", [](Document& d, const ReadOnlyFixture& f) { return d.deleteColumns(f.table, 0, 1); } },
        { "mergeCells", [](Document& d, const ReadOnlyFixture& f) { return d.mergeCells(f.table, 0, 0, 1, 1); } },
        { "unmergeCells", [](Document& d, const ReadOnlyFixture& f) { return d.unmergeCells(f.mergedTable, 0, 0); } },
        { "splitCell", [](Document& d, const ReadOnlyFixture& f) { return d.splitCell(f.table, 0, 0, true); } },
        { "setCellOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                // Rows 0 to 1 and columns 0 to 1 take in the whole 2 × 2 table, and the rotation
                // is the one option given.
                CellOptions options;
                options.rotation = 90;
                return d.setCellOptions(f.table, 0, 0, 1, 1, options);
            } },
        { "setColumnWidth",
            [](Document& d, const ReadOnlyFixture& f) { return d.setColumnWidth(f.table, 0, 1, 70); } },
        { "setRowHeight",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.setRowHeight(f.table, 0, 1, RowHeightMode::exactly, 30);
            } },
        { "setTableOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                // One header row out of two leaves a body row in the table.
                TableOptions options;
                options.headerRows = 1;
                return d.setTableOptions(f.table, options);
            } },
        { "convertTableToText",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.convertTableToText(f.table, QStringLiteral("\t"));
            } },
        { "convertTextToTable",
            [](Document& d, const ReadOnlyFixture& f) {
                return acted(d.convertTextToTable(f.story, 0, 5, QStringLiteral(" ")));
            } },
        { "deleteTable", [](Document& d, const ReadOnlyFixture& f) { return d.deleteTable(f.table); } },

        // Styles and swatches.
        { "addCharacterStyle",
            [](Document& d, const ReadOnlyFixture&) {
                // The name differs from the style the fixture has added, so the outcome does not
                // hang on how equal names are treated. The other entries that add a style or a
                // swatch choose new names as well.
                CharacterStyle style;
                style.name = QStringLiteral("Italic");
                return acted(d.addCharacterStyle(style));
            } },
        { "addParagraphStyle",
            [](Document& d, const ReadOnlyFixture&) {
                ParagraphStyle style;
                style.name = QStringLiteral("Heading");
                return acted(d.addParagraphStyle(style));
            } },
        { "addObjectStyle",
            [](Document& d, const ReadOnlyFixture&) {
                ObjectStyle style;
                style.name = QStringLiteral("Framed");
                return acted(d.addObjectStyle(style));
            } },
        { "setCharacterStyleOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                // The operation gets nothing but the record, so the id inside it must be the one
                // of an existing style. Copying the document's record provides it, and the pointer
                // is valid because the fixture has made the style.
                CharacterStyle style = *d.data()->characterStyle(f.characterStyle);
                style.props = sized(30);
                return d.setCharacterStyleOptions(style);
            } },
        { "setParagraphStyleOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                // A paragraph style also carries character properties, and those are what changes
                // here.
                ParagraphStyle style = *d.data()->paragraphStyle(f.paragraphStyle);
                style.chars = sized(30);
                return d.setParagraphStyleOptions(style);
            } },
        { "setObjectStyleOptions",
            [](Document& d, const ReadOnlyFixture& f) {
                ObjectStyle style = *d.data()->objectStyle(f.objectStyle);
                style.props.opacity = 40;
                return d.setObjectStyleOptions(style);
            } },
        { "moveCharacterStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.moveCharacterStyle(f.characterStyle, d.data()->characterStyles.constFirst().id);
            } },
        { "moveParagraphStyle",
            [](Document& d, const ReadOnlyFixture& f) { return d.moveParagraphStyle(f.paragraphStyle, kNoId); } },
        { "moveObjectStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                // `at(1)` requires at least two object styles, so a new document together with the
                // style of the fixture has to provide them.
                return d.moveObjectStyle(f.objectStyle, d.data()->objectStyles.at(1).id);
            } },
        { "redefineCharacterStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                // Position 1 lies in the range that the fixture has sized at 20, so the style has
                // local formatting to take over.
                return d.redefineCharacterStyle(f.characterStyle, f.story, 1);
            } },
        { "redefineParagraphStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                // The same for a paragraph: the one at position 1 has the spacing of 6 that the
                // fixture has applied.
                return d.redefineParagraphStyle(f.paragraphStyle, f.story, 1);
            } },
        { "redefineObjectStyle",
            [](Document& d, const ReadOnlyFixture& f) { return d.redefineObjectStyle(f.objectStyle, f.shape2); } },
        { "deleteCharacterStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                // Character and object styles are deleted here with kNoId in place of a successor,
                // while the paragraph entry below names the basic style as its replacement.
                return d.deleteCharacterStyle(f.characterStyle, kNoId, true);
            } },
        { "deleteParagraphStyle",
            [](Document& d, const ReadOnlyFixture& f) {
                return d.deleteParagraphStyle(f.paragraphStyle, kBasicParagraphStyle, true);
            } },
        { "deleteObjectStyle",
            [](Document& d, const ReadOnlyFixture& f) { return d.deleteObjectStyle(f.objectStyle, kNoId, true); } },
        { "addSwatch",
            [](Document& d, const ReadOnlyFixture&) {
                Swatch swatch;
                swatch.name = QStringLiteral("Blue");
                swatch.color = cmyk(100, 50, 0, 0);
                return acted(d.addSwatch(swatch));
            } },
        { "setSwatch",
            [](Document& d, const ReadOnlyFixture& f) {
                // Only the name changes; the id from the copied record tells the document which
                // swatch is meant.
                Swatch swatch = *d.data()->swatch(f.swatch);
                swatch.name = QStringLiteral("Crimson");
                return d.setSwatch(swatch);
            } },
        { "deleteSwatch",
            [](Document& d, const ReadOnlyFixture& f) { return d.deleteSwatch(f.swatch, kBlackSwatch); } },
        { "moveSwatch", [](Document& d, const ReadOnlyFixture& f) { return d.moveSwatch(f.swatch, 4); } },
        { "loadStyles",
            [](Document& d, const ReadOnlyFixture&) {
                // The source is bare document data with no Document around it, so no operation
                // hands out ids. The entry takes one from the counter itself: the style gets the
                // present value and the counter moves on, which keeps the ids in the source
                // distinct.
                DocumentData source(NewDocumentOptions {});
                CharacterStyle style;
                style.id = source.nextId++;
                style.name = QStringLiteral("Loaded");
                source.characterStyles.append(style);
                // The source has a new character style to offer, so this is the switch that has to
                // be on for the call to load something.
                LoadStylesOptions options;
                options.characterStyles = true;
                return d.loadStyles(source, options);
            } },
        { "loadSwatches",
            [](Document& d, const ReadOnlyFixture&) {
                // Swatches are loaded from a plain list, without a source document and without an
                // id set here.
                Swatch swatch;
                swatch.name = QStringLiteral("Loaded");
                swatch.color = cmyk(0, 0, 100, 0);
                return acted(d.loadSwatches({ swatch }));
            } },

        // Copy and paste.
        { "pasteObjects",
            [](Document& d, const ReadOnlyFixture& f) {
                PastePlacement placement;
                placement.page = f.page;
                return acted(d.pasteObjects(f.objects, placement));
            } },
        { "pasteText", [](Document& d, const ReadOnlyFixture& f) { return d.pasteText(f.story, 0, f.text) > 0; } },
        { "duplicateObjects",
            [](Document& d, const ReadOnlyFixture& f) {
                return acted(d.duplicateObjects(some(f.shape), QPointF(5, 5)));
            } },
        { "stepAndRepeat",
            [](Document& d, const ReadOnlyFixture& f) {
                return acted(d.stepAndRepeat(some(f.shape), 2, QPointF(5, 5)));
            } },
        { "replaceStoryText",
            [](Document& d, const ReadOnlyFixture& f) {
                // `frame4` is in no thread and has an empty story of its own. The fixture keeps
                // just the frame id, so the story is looked up in the document of the current run.
                return d.replaceStoryText(d.data()->object(f.frame4)->story, f.text);
            } },
    };
}

} // namespace

// Every operation acts on a writable document, and on a read-only one is refused with the
// read-only message (not a message left from before), changing nothing.
TEST(ReadOnly, EveryOperationIsRefused)
{
    for (const ReadOnlyCase& c : everyOperation()) {
        // The checks below are the same for all operations, so without the name in the trace a
        // failure would not tell which one it belongs to.
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the life of this fixture before the second one is built, so the
            // two documents cannot be mixed up below.
            ReadOnlyFixture writable;
            // A refusal proves something only if the same call works otherwise. Wrong arguments
            // would be turned down on a read-only document too and make the check below look fine.
            // The last error is printed to show why an operation did not act.
            EXPECT_TRUE(c.run(*writable.doc, writable)) << writable.doc->lastError().toStdString();
        }
        // Built anew because the writable run has already changed its document, for instance by
        // deleting the page or the style that the operation needs.
        ReadOnlyFixture fixture;
        Document& doc = *fixture.doc;
        // This has to come after the fixture is complete: its constructor uses the same
        // operations, and they would be refused as well.
        doc.setReadOnly(true);
        // Planted through the private data as a stale message. An operation that returns false
        // without setting its own message leaves this text behind, which does not match the one
        // expected below.
        doc.privateData()->lastError = QStringLiteral("A message of an earlier operation.");
        // The call is handed over as a lambda so that the helper can run it itself. It uses this
        // fixture together with its own document, since the ids are meant for that pair.
        EXPECT_TRUE(isRefused(
            doc, [&] { return c.run(doc, fixture); }, QStringLiteral("The document is read-only.")));
    }
}
