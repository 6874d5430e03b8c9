// Records of the page structure: pages (document and master pages alike) with
// their numbering sections, masters, layers and ruler guides.

#include "model/format/RecordJson.h"

namespace qv::model {

namespace {

/// An own page size that is not positive: the page falls back to the document's size.
bool isUsablePageSize(const QSizeF& size)
{
    // Both sides must be strictly above zero: 210 × 297 passes, 210 × 0 does not. A side that is
    // NaN fails as well, since comparisons with NaN are false.
    return size.width() > 0 && size.height() > 0;
}

/// The own size a malformed "size" leaves: the page keeps an own size, which no layout uses.
constexpr QSizeF kMalformedPageSize(-1, -1);

/// Reads a page's "size": a present key gives an own size. A value that is not two numbers gives
/// the invalid size −1 × −1 with a warning; two numbers that are not a positive size are dropped,
/// so the document's page size applies.
void readPageSize(JsonObjectCursor& cursor, std::optional<QSizeF>& target)
{
    // The target is captured by reference, and there are three outcomes: a usable size, the
    // invalid marker size, or no own size at all. That is why "size" does not go through readField
    // like the page's other keys.
    readFieldWith(cursor, "size", [&](const QJsonValue& value) {
        double n[2];
        // The array n is not initialised, so its contents may be used only once readNumbers has
        // succeeded. This branch adds no warning of its own, unlike the one for a size that is not
        // positive.
        if (!readNumbers(value, 2, n)) {
            // The optional is engaged here, which differs from reset(): the page still counts as
            // having an own size and does not take the document's.
            target = kMalformedPageSize;
            return;
        }
        const QSizeF size(n[0], n[1]);
        // With two numbers at hand, 210 and 297 become the page's own size, while 0 and 297 end in
        // the branch below.
        if (isUsablePageSize(size)) {
            target = size;
        } else {
            JsonReadContext::warn(
                QStringLiteral("expected a positive size; the document's page size is used"));
            // Clears a size the target may have held before, so the page has none of its own;
            // toJ(Page) then leaves the key out the next time the page is written.
            target.reset();
        }
    });
}

} // namespace

// ---- Writers ----

QJsonValue toJ(const Section& section)
{
    // The six keys are written whole, so "startAt" is kept even when "continueNumbering" is true.
    // Whether there is a section at all is told by the presence of the page's "section" key, not
    // by anything in here.
    return QJsonObject {
        { QStringLiteral("style"), toJ(section.style) },
        { QStringLiteral("continueNumbering"), section.continueNumbering },
        { QStringLiteral("startAt"), section.startAt },
        { QStringLiteral("prefix"), section.prefix },
        { QStringLiteral("includePrefix"), section.includePrefix },
        { QStringLiteral("marker"), section.marker },
    };
}

// Four keys are written for every page; the other three are added only when they say something. A
// reader must therefore treat "size", "section" and "keepWithPrevious" as optional.
QJsonValue toJ(const Page& page)
{
    QJsonObject object {
        { QStringLiteral("id"), idToJ(page.id) },
        { QStringLiteral("margins"), toJ(page.margins) },
        { QStringLiteral("columns"), toJ(page.columns) },
        { QStringLiteral("master"), idToJ(page.master) },
    };
    // The optional is tested before it is dereferenced. No key means that the page follows the
    // document's page size, so writing a copy of that size here instead would detach the page from
    // later changes to it.
    if (page.size)
        object.insert(QStringLiteral("size"), toJ(*page.size));
    if (page.section)
        object.insert(QStringLiteral("section"), toJ(*page.section));
    // Only true is ever written. A page read without the key keeps the field's initial value, so
    // this works as long as that value is false in Page.
    if (page.keepWithPrevious)
        object.insert(QStringLiteral("keepWithPrevious"), true);
    return object;
}

// The master's pages are nested as full records, while the master it is based on is named by its
// id alone. A change to the page record thus changes what is stored for masters too.
QJsonValue toJ(const Master& master)
{
    return QJsonObject {
        { QStringLiteral("id"), idToJ(master.id) },
        { QStringLiteral("prefix"), master.prefix },
        { QStringLiteral("name"), master.name },
        { QStringLiteral("basedOn"), idToJ(master.basedOn) },
        { QStringLiteral("pages"), toJ(master.pages) },
    };
}

// Writes every flag, false ones included, so a layer's state does not depend on the defaults of
// Layer when it is read back.
QJsonValue toJ(const Layer& layer)
{
    return QJsonObject {
        { QStringLiteral("id"), idToJ(layer.id) },
        { QStringLiteral("name"), layer.name },
        { QStringLiteral("color"), toJ(layer.color) },
        { QStringLiteral("visible"), layer.visible },
        { QStringLiteral("locked"), layer.locked },
        { QStringLiteral("printable"), layer.printable },
        { QStringLiteral("showGuides"), layer.showGuides },
        { QStringLiteral("lockGuides"), layer.lockGuides },
    };
}

// The page and the layer are references by id, not nested records.
QJsonValue toJ(const Guide& guide)
{
    return QJsonObject {
        { QStringLiteral("id"), idToJ(guide.id) },
        { QStringLiteral("page"), idToJ(guide.page) },
        { QStringLiteral("spread"), guide.spread },
        { QStringLiteral("orientation"), toJ(guide.orientation) },
        { QStringLiteral("position"), guide.position },
        { QStringLiteral("color"), toJ(guide.color) },
        { QStringLiteral("locked"), guide.locked },
        { QStringLiteral("layer"), idToJ(guide.layer) },
    };
}

// ---- Record readers ----

void fromJ(const QJsonValue& value, Section& target)
{
    // Fields missing from the text keep what the target held, so the caller passes a section with
    // its defaults.
    JsonObjectCursor cursor(value);
    readField(cursor, "style", target.style);
    readField(cursor, "continueNumbering", target.continueNumbering);
    readField(cursor, "startAt", target.startAt);
    readField(cursor, "prefix", target.prefix);
    readField(cursor, "includePrefix", target.includePrefix);
    readField(cursor, "marker", target.marker);
}

void fromJ(const QJsonValue& value, Page& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    // Must stay on readPageSize: it is what separates a malformed size from one that is merely not
    // positive.
    readPageSize(cursor, target.size);
    readField(cursor, "margins", target.margins);
    readField(cursor, "columns", target.columns);
    readField(cursor, "master", target.master);
    // Absent for a page without a section, in which case the optional in the target is left as it
    // came in.
    readField(cursor, "section", target.section);
    readField(cursor, "keepWithPrevious", target.keepWithPrevious);
}

void fromJ(const QJsonValue& value, Master& target)
{
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "prefix", target.prefix);
    readField(cursor, "name", target.name);
    readField(cursor, "basedOn", target.basedOn);
    // The nested pages bring their own "size" handling with them, as each is a page record of the
    // same form as a document page.
    readField(cursor, "pages", target.pages);
}

void fromJ(const QJsonValue& value, Layer& target)
{
    // Reads the same eight keys as toJ(Layer) writes. The id is taken from the text as it stands,
    // since objects and guides refer to their layer by it.
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "name", target.name);
    readField(cursor, "color", target.color);
    readField(cursor, "visible", target.visible);
    readField(cursor, "locked", target.locked);
    readField(cursor, "printable", target.printable);
    readField(cursor, "showGuides", target.showGuides);
    readField(cursor, "lockGuides", target.lockGuides);
}

void fromJ(const QJsonValue& value, Guide& target)
{
    // "page" and "layer" are read as ids only; whether such records exist is not checked at this
    // point.
    JsonObjectCursor cursor(value);
    readField(cursor, "id", target.id);
    readField(cursor, "page", target.page);
    readField(cursor, "spread", target.spread);
    readField(cursor, "orientation", target.orientation);
    readField(cursor, "position", target.position);
    readField(cursor, "color", target.color);
    readField(cursor, "locked", target.locked);
    readField(cursor, "layer", target.layer);
}

} // namespace qv::model
