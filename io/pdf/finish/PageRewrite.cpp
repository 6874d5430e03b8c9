// Page rewriting: each content stream rewritten, then the page's resources completed with the
// graphics states, colour spaces and XObjects the new content names, each shared object made once.

#include "io/pdf/finish/Finisher_p.h"

#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintedContent.h"
#include "io/pdf/paint/PendingText.h"
#include "io/pdf/pool/PagePool.h"

#include <algorithm>
#include <utility>
#include <new>

namespace qv::io::pdf {

namespace {

/// Follows references to the value they lead to, in the document's own storage; null when a target is
/// missing or the chain is too long.
Value* followReferences(Document& doc, Value* value)
{
    // A chain that is too long or circular ends in null, since no target is looked up once the hop
    // limit is reached.
    for (int hops = 0; value && value->kind == Value::Reference; ++hops) {
        IndirectObject* target = hops < kMaxReferenceChain ? doc.object(value->objectNumber) : nullptr;
        value = target ? &target->value : nullptr;
    }
    return value;
}

Value numberArray(const std::vector<double>& numbers)
{
    std::vector<Value> items;
    for (const double n : numbers)
        items.push_back(Value::number(n));
    return Value::array(std::move(items));
}

} // namespace

QByteArray colorantName(const QString& name)
{
    // The serializer writes the bytes a name may not hold as #XX, so "Deep Red" becomes /Deep#20Red.
    return name.isEmpty() ? QByteArray("Unnamed") : name.toUtf8();
}

Value* Finisher::pageResources(int pageObject)
{
    // Null stands for a missing page as well as for unusable resources. completePage turns it into
    // an error before addResources, which dereferences the result, can run.
    IndirectObject* page = m_doc.object(pageObject);
    Value* resources = page ? followReferences(m_doc, page->value.get("Resources")) : nullptr;
    return resources && resources->kind == Value::Dictionary ? resources : nullptr;
}

Value& Finisher::subDictionary(Value& resources, const QByteArray& key)
{
    // A dictionary kept as an object of its own is extended there, so the new names show on every
    // page that shares it.
    Value* existing = followReferences(m_doc, resources.get(key));
    if (existing && existing->kind == Value::Dictionary)
        return *existing;
    // A missing entry, or one that is no dictionary, is replaced by an empty dictionary. The
    // result refers into the resources, so use it before they change again.
    resources.set(key, Value::dictionary());
    return *resources.get(key);
}

bool Finisher::rewritePage(int pageObject, const TakenContent* contentStart, bool compress)
{
    // The work is split in two: the first half only reads the document, the second changes it.
    // rewriteDocumentPages uses the same split to run the first half for many pages at once.
    RewrittenPage page = rewritePageAside(pageObject, contentStart, compress);
    return completePage(pageObject, page);
}

bool Finisher::rewriteOutputPage(int pageObject, size_t index)
{
    RewrittenPage page = outputPageAside(pageObject, index);
    return completePage(pageObject, page);
}

bool Finisher::completePage(int pageObject, RewrittenPage& page)
{
    // The colour spaces the content names are not those mended here, so the content may be
    // rewritten before.
    Value* resources = pageResources(pageObject);
    if (!resources)
        return fail(QStringLiteral("A page of the PDF has no resources."));
    mendColorSpaces(*resources);
    return storeRewrittenPage(pageObject, page);
}

const TakenContent* Finisher::paintedContentStart(size_t index) const
{
    const std::vector<PaintedPage>& pages = m_input.paintedPages;
    // A finished page gives null, as it needs no rewriting. The pointer leads into the input and
    // ends with releasePaintedContentStart.
    return index < pages.size() && !pages[index].finished ? &pages[index].contentStart : nullptr;
}

void Finisher::releasePaintedContentStart(size_t index)
{
    // Frees the memory of the painted page. Call it only once the page is completed, since the
    // content cannot be had again from here.
    if (index < m_input.paintedPages.size())
        m_input.paintedPages[index] = PaintedPage();
}

RewrittenPage Finisher::outputPageAside(int pageObject, size_t index) const
{
    const std::vector<PaintedPage>& painted = m_input.paintedPages;
    // A page that was not finished during painting takes the ordinary route, with its painted
    // start if there is one.
    if (index >= painted.size() || !painted[index].finished)
        return rewritePageAside(pageObject, paintedContentStart(index));
    // Finished while painting went on, with the closing operators the writer adds to every page: the
    // page's content stream must hold just those.
    RewrittenPage page;
    const PaintedPage& finished = painted[index];
    const std::vector<int> streams = m_doc.pageContents(pageObject);
    const IndirectObject* stream = streams.size() == 1 ? m_doc.object(streams.front()) : nullptr;
    QByteArray rest;
    // The finished stream will replace this one as a whole, so anything found here besides the
    // closing operators would be lost. Such a page is refused.
    if (!stream || !stream->isStream || !m_doc.decodedStream(*stream, rest)
        || rest != QByteArrayView(kWriterPageClosing)) {
        page.error = QStringLiteral("Internal error: a painted page does not end as the PDF writer ends pages.");
        return page;
    }
    if (!finished.error.isEmpty()) {
        page.error = finished.error;
        return page;
    }
    page.streams.emplace_back(streams.front(), finished.stream);
    // Just one stream is handed on, so the spill, which storeRewrittenPage gives to the first
    // stream, belongs to it.
    page.spilled = finished.spilled;
    if (finished.use)
        page.use = *finished.use;
    return page;
}

void Finisher::mendColorSpaces(Value& resources)
{
    // Qt names DeviceRGB in the resources even when every colour is CMYK; no RGB may remain.
    if (Value* spaces = followReferences(m_doc, resources.get("ColorSpace"));
        spaces && spaces->kind == Value::Dictionary) {
        for (Value::Entry& entry : spaces->entries) {
            // Only the bare name is changed. The RGB space that addResources puts in is a
            // reference and is not touched.
            if (entry.second.isName("DeviceRGB"))
                entry.second = Value::name("DeviceGray");
        }
    }
}

RewrittenPage Finisher::rewritePageAside(int pageObject, const TakenContent* contentStart, bool compress) const
{
    // Runs on several threads at once, so it must not add objects or call fail: errors travel in
    // the result, and storeRewrittenPage reports them.
    RewrittenPage page;
    const Value* patterns = nullptr;
    if (const IndirectObject* object = m_doc.object(pageObject)) {
        const Value* resources = m_doc.resolve(object->value.get("Resources"));
        if (resources && resources->kind == Value::Dictionary) {
            patterns = m_doc.resolve(resources->get("Pattern"));
            if (patterns && patterns->kind != Value::Dictionary)
                patterns = nullptr;
        }
    }
    // A stream named twice is rewritten again from its first rewrite, as when each is stored at once.
    std::vector<std::pair<int, QByteArray>> rewrittenStreams;
    for (const int number : m_doc.pageContents(pageObject)) {
        const IndirectObject* stream = m_doc.object(number);
        if (!stream || !stream->isStream) {
            page.error = QStringLiteral("A page content stream is missing.");
            return page;
        }
        // The search runs backwards to find the latest rewrite: a stream named three times is
        // rewritten three times, each time from the result before.
        const auto earlier = std::find_if(rewrittenStreams.rbegin(), rewrittenStreams.rend(),
            [number](const auto& entry) { return entry.first == number; });
        TakenContent content;
        if (earlier != rewrittenStreams.rend())
            content.bytes = earlier->second;
        else if (!m_doc.decodedStream(*stream, content.bytes)) {
            page.error = QStringLiteral("A page of the PDF could not be decompressed.");
            return page;
        }
        // The start's text stands where it was painted: the stream's bytes follow the start's.
        if (contentStart && rewrittenStreams.empty()) {
            // The stream's bytes are moved out first, because the assignment overwrites them. The
            // start is copied, as it belongs to the caller.
            const QByteArray rest = std::move(content.bytes);
            content = *contentStart;
            content.bytes += rest;
        }
        QByteArray rewritten;
        // All streams of the page add to the same resource use, so the page's resources can be
        // completed in one go.
        if (!rewriteContentAside(content, patterns, tablesOf(pageObject), &rewritten, page.use, &page.error))
            return page;
        rewrittenStreams.emplace_back(number, std::move(rewritten));
    }
    page.compressed = compress;
    // Compression waits until every stream is rewritten, since a repeated stream needs its plain
    // bytes again. The order is kept too: of a repeated stream the last version is stored last and
    // stays.
    for (auto& [number, bytes] : rewrittenStreams)
        page.streams.emplace_back(number, compress ? flateCompress(bytes) : std::move(bytes));
    return page;
}

bool Finisher::storeRewrittenPage(int pageObject, RewrittenPage& page)
{
    // Nothing has been stored at this point, so a page with an error keeps its old streams.
    if (!page.error.isEmpty())
        return fail(page.error);
    for (auto& [number, bytes] : page.streams) {
        IndirectObject* stream = m_doc.object(number);
        // The old parameters described the former encoding; kept, they would make readers decode
        // the new bytes wrongly.
        stream->value.remove("DecodeParms");
        if (page.compressed)
            stream->value.set("Filter", Value::name("FlateDecode"));
        else
            stream->value.remove("Filter");
        stream->stream = std::move(bytes);
        // The exchange empties the spill, so later streams take the other branch, which also
        // clears a record from an earlier store of the same stream.
        if (page.spilled.spill) // of the first stream alone
            m_doc.spilledStreams[number] = std::exchange(page.spilled, SpilledStream());
        else
            m_doc.spilledStreams.erase(number);
    }
    // Made here, before the page's other resources, as when its content first named it.
    if (page.use.usesRgb)
        rgbColorSpace();
    return addResources(pageObject, page.use);
}

bool Finisher::rewriteDocumentPages(const std::vector<int>& pages)
{
    // When a stream is used twice, the later page has to start from what the earlier one stored,
    // so the pages are then handled strictly one after another.
    if (!contentStreamsApart(pages)) {
        for (size_t i = 0; i < pages.size(); ++i) {
            if (!setPageBoxes(pages[i], i))
                return false;
            releasePaintedContentStart(i);
            freezePaintedObjects();
        }
        return true;
    }
    // The content of a window of pages is rewritten side by side, reading the document only; then
    // the window's pages are completed in page order, which is where objects are added, so every
    // object gets the number it gets page after page. The window bounds the memory in flight.
    const size_t window = m_input.pagesInFlight > 0
        ? size_t(m_input.pagesInFlight)
        : itemsInFlight(kPageInFlightBytes, kPagesInFlightPerWorker * poolWorkers());
    std::vector<RewrittenPage> rewritten;
    for (size_t first = 0; first < pages.size(); first += window) {
        // The last window may be shorter: ten pages with a window of four are done as 0 to 3, 4 to
        // 7, and 8 to 9.
        const size_t count = std::min(window, pages.size() - first);
        // Every task gets a slot of its own, and the list does not change size while they run, so
        // they need no lock.
        rewritten.assign(count, RewrittenPage());
        runOnPool(count, [&](size_t i) {
            try {
                rewritten[i] = outputPageAside(pages[first + i], first + i);
            } catch (const std::bad_alloc&) {
                // A partly filled result is thrown away and the failure becomes the page's error,
                // so it comes up in page order like any other.
                rewritten[i] = RewrittenPage();
                rewritten[i].error = QStringLiteral("There is not enough memory to finish the PDF.");
            }
        });
        for (size_t i = 0; i < count; ++i) {
            const int page = pages[first + i];
            // The first failing page ends the run; results of later pages in the window are
            // dropped. There must be page boxes for each page.
            if (!setBoxes(page, m_input.pageBoxes[first + i]) || !completePage(page, rewritten[i]))
                return false;
            releasePaintedContentStart(first + i);
        }
        // Waits for the end of the window, when no task is reading these objects any more.
        freezePaintedObjects();
    }
    return true;
}

void Finisher::freezePaintedObjects()
{
    // What is changed later, a page's links or resources another page shares, is read back then.
    for (auto it = m_doc.objects.begin(); it != m_doc.objects.end() && it->first < m_firstAdded;) {
        // The iterator moves on before the call, because freezing may take the object out of the
        // map, which would invalidate an iterator still on it.
        const int number = (it++)->first;
        m_frozen->freeze(m_doc, number);
    }
    m_frozen->forget();
}

quint8 frozenKinds(const Value& value)
{
    // The answer is a set of bits, recorded so that forEachObject can pick frozen objects without
    // reading them all. An object whose bit is missing here is passed over by walks such as the
    // one in recolorShadings.
    if (value.kind == Value::Array)
        return !value.items.empty() && value.items.front().isName("Pattern") ? kPatternSpaceObject : 0;
    if (value.kind != Value::Dictionary)
        return 0;
    quint8 kinds = 0;
    if (const Value* type = value.get("Type"); type && type->kind == Value::Name) {
        if (type->text == "Font")
            kinds |= kFontObject;
        else if (type->text == "FontDescriptor")
            kinds |= kFontDescriptorObject;
        else if (type->text == "ExtGState")
            kinds |= kGraphicsStateObject;
    }
    // Shadings and patterns are recognised by the key each must have, since their Type is absent
    // or optional.
    if (value.get("ShadingType"))
        kinds |= kShadingObject;
    if (value.get("PatternType"))
        kinds |= kPatternObject;
    return kinds;
}

void Finisher::forEachObject(quint8 kinds, const std::function<void(int, const IndirectObject&)>& visit)
{
    // Those in the document and those frozen, merged in ascending order; a number is in one of them.
    const std::vector<int> frozen = m_frozen->numbersOfKinds(kinds);
    auto inFrozen = frozen.begin();
    auto inDocument = m_doc.objects.begin();
    for (size_t step = 0; inFrozen != frozen.end() || inDocument != m_doc.objects.end(); ++step) {
        // With 1, 4 and 9 in the document and 2 and 5 frozen, the visits go 1, 2, 4, 5, 9.
        if (inFrozen == frozen.end() || (inDocument != m_doc.objects.end() && inDocument->first < *inFrozen)) {
            const int number = inDocument->first;
            const IndirectObject& object = (inDocument++)->second;
            visit(number, object);
            continue;
        }
        const int number = *inFrozen++;
        // The const overload is chosen because the callback only reads the object.
        if (const IndirectObject* object = std::as_const(m_doc).object(number))
            visit(number, *object);
        forgetSourceEvery(m_doc, step);
    }
}

bool Finisher::contentStreamsApart(const std::vector<int>& pages) const
{
    // A stream repeated within a single page counts as shared too. After the first repeat no
    // further page is examined.
    std::set<int> seen;
    bool apart = true;
    for (size_t i = 0; i < pages.size() && apart; ++i) {
        for (const int number : m_doc.pageContents(pages[i]))
            apart = apart && seen.insert(number).second;
        forgetSourceEvery(m_doc, i);
    }
    m_frozen->forget();
    return apart;
}

bool Finisher::addResources(int pageObject, const ResourceUse& use)
{
    // Every builder may add objects, which keeps existing ones in place; the dictionaries are looked
    // up again after each step all the same, since group forms rewrite other pages.
    for (const int key : use.overprintKeys) {
        const int state = overprintState(key);
        subDictionary(*pageResources(pageObject), "ExtGState")
            .set(resourceName(kOverprintStatePrefix, key), Value::reference(state));
    }
    // The spaces are all made first and named in the page afterwards, so no reference into its
    // dictionaries is held while objects are added.
    std::vector<std::pair<QByteArray, int>> spaces;
    for (const int spot : use.spots)
        spaces.emplace_back(resourceName(kSpotSpacePrefix, spot), separationColorSpace(spot));
    if (use.usesAll)
        spaces.emplace_back(kAllSpaceName, allColorSpace());
    if (use.usesRgb)
        spaces.emplace_back(kRgbSpaceName, rgbColorSpace());
    if (use.usesLab)
        spaces.emplace_back(kLabSpaceName, labColorSpace());
    for (const auto& [name, number] : spaces)
        subDictionary(*pageResources(pageObject), "ColorSpace").set(name, Value::reference(number));

    for (const int id : use.images) {
        const int image = imageXObject(id);
        if (image == kNoObject)
            return false;
        subDictionary(*pageResources(pageObject), "XObject")
            .set(resourceName(kImagePrefix, id), Value::reference(image));
    }
    // formXObject completes the group's page, which comes back into this method for that page. The
    // names are therefore entered only when all forms exist.
    std::vector<std::pair<int, int>> forms;
    for (const int group : use.groups) {
        const int form = formXObject(group);
        if (form == kNoObject)
            return false;
        forms.emplace_back(group, form);
    }
    for (const auto& [group, form] : forms)
        subDictionary(*pageResources(pageObject), "XObject")
            .set(resourceName(kFormPrefix, group), Value::reference(form));
    for (const int key : use.transparencyKeys) {
        const int state = transparencyState(key);
        subDictionary(*pageResources(pageObject), "ExtGState")
            .set(resourceName(kTransparencyStatePrefix, key), Value::reference(state));
    }
    for (const int font : use.fonts) {
        // The numbers index the fonts of the export, so m_exportFonts must be filled before pages
        // are completed.
        if (font < 0 || size_t(font) >= m_exportFonts.size())
            return fail(QStringLiteral("Internal error: a font of the export is missing."));
        subDictionary(*pageResources(pageObject), "Font")
            .set(exportFontName(font), Value::reference(m_exportFonts[size_t(font)]));
    }
    return true;
}

int Finisher::type2Function(const std::vector<double>& c0, const std::vector<double>& c1)
{
    // With N at 1 the result runs straight from C0 at tint 0 to C1 at tint 1: between 0 and 0.8, a
    // tint of 0.5 gives 0.4. Both lists need as many numbers as the alternate space has
    // components.
    Value function = Value::dictionary();
    function.set("FunctionType", Value::integer(2));
    function.set("Domain", numberArray({ 0, 1 }));
    function.set("C0", numberArray(c0));
    function.set("C1", numberArray(c1));
    function.set("N", Value::integer(1));
    return m_doc.add(function);
}

int Finisher::separationColorSpace(int spot)
{
    const std::vector<SpotEntry>& spots = state().spots;
    if (spot < 0 || size_t(spot) >= spots.size())
        return kNoObject;
    if (const auto it = m_separations.find(spot); it != m_separations.end())
        return it->second;
    const SpotEntry& entry = spots[size_t(spot)];
    const auto& a = entry.alternate;
    // Tint 0 has to look like bare paper, which is 1 1 1 in RGB but 0 0 0 0 in CMYK. The fourth
    // alternate value is read for CMYK alone.
    const int function = entry.rgbAlternate ? type2Function({ 1, 1, 1 }, { a[0], a[1], a[2] })
                                            : type2Function({ 0, 0, 0, 0 }, { a[0], a[1], a[2], a[3] });
    const int number
        = m_doc.add(Value::array({ Value::name("Separation"), Value::name(colorantName(entry.name)),
            Value::name(entry.rgbAlternate ? "DeviceRGB" : "DeviceCMYK"), Value::reference(function) }));
    // Pages, images and gradients that use the spot all share this one object.
    m_separations[spot] = number;
    return number;
}

int Finisher::allColorSpace()
{
    if (m_allSpace == kNoObject) {
        // The name All addresses every plate. Where it has to be simulated, full tint shows as all
        // four process inks at 100 percent.
        const int function = type2Function({ 0, 0, 0, 0 }, { 1, 1, 1, 1 });
        m_allSpace = m_doc.add(Value::array({ Value::name("Separation"), Value::name("All"),
            Value::name("DeviceCMYK"), Value::reference(function) }));
    }
    return m_allSpace;
}

int Finisher::labColorSpace()
{
    if (m_labSpace == kNoObject) {
        Value parameters = Value::dictionary();
        parameters.set("WhitePoint", numberArray({ 0.9642, 1, 0.8249 })); // D50
        // These are the limits of a and b; lightness always runs from 0 to 100 and is not listed.
        parameters.set("Range", numberArray({ -128, 127, -128, 127 }));
        m_labSpace = m_doc.add(Value::array({ Value::name("Lab"), parameters }));
    }
    return m_labSpace;
}

int Finisher::rgbColorSpace()
{
    return iccColorSpace(state().rgbProfileKey());
}

int Finisher::iccColorSpace(const QString& key)
{
    if (const auto it = m_iccSpaces.find(key); it != m_iccSpaces.end())
        return it->second;
    const auto profile = state().iccProfiles.find(key);
    if (key.isEmpty() || profile == state().iccProfiles.end())
        return kNoObject; // not cached: the profile may still be recorded later
    Value dictionary = Value::dictionary();
    // Three components are declared whatever the key, so only RGB profiles may be recorded.
    dictionary.set("N", Value::integer(3));
    dictionary.set("Filter", Value::name("FlateDecode"));
    const int stream = m_doc.add(dictionary, flateCompress(profile->second), true);
    const int number = m_doc.add(Value::array({ Value::name("ICCBased"), Value::reference(stream) }));
    m_iccSpaces[key] = number;
    return number;
}

int Finisher::overprintState(int key)
{
    if (const auto it = m_overprintStates.find(key); it != m_overprintStates.end())
        return it->second;
    // The key holds op in bit 0, OP in bit 1 and the blend mode above them: 13 is 1 + 3 * 4, so op
    // is true, OP is false and the blend mode is 3.
    const bool op = key & 1;
    const bool OP = key & 2;
    const auto blend = quint8(key / 4);
    Value gs = Value::dictionary();
    gs.set("Type", Value::name("ExtGState"));
    gs.set("op", Value::boolean(op));
    gs.set("OP", Value::boolean(OP));
    // In this mode a CMYK component of zero leaves the ink below it standing instead of knocking
    // it out.
    gs.set("OPM", Value::integer(1));
    // PDF/X-1a permits no transparency, so the blend mode is left out there.
    if (!isPdfX1a(m_input.standard))
        gs.set("BM", Value::name(blendModeName(blend)));
    const int number = m_doc.add(gs);
    m_overprintStates[key] = number;
    return number;
}

int Finisher::transparencyState(int key)
{
    if (const auto it = m_transparencyStates.find(key); it != m_transparencyStates.end())
        return it->second;
    // The key is the opacity in thousandths times 32 plus the blend mode: 16002 gives 500, an
    // opacity of 0.5, and blend mode 2. A blend mode must therefore stay below 32.
    const double alpha = double(key / 32) / 1000;
    Value gs = Value::dictionary();
    gs.set("Type", Value::name("ExtGState"));
    // Strokes (CA) and fills (ca) get the same opacity, as the key has room for just one.
    gs.set("CA", Value::number(alpha));
    gs.set("ca", Value::number(alpha));
    gs.set("BM", Value::name(blendModeName(quint8(key % 32))));
    gs.set("AIS", Value::boolean(false));
    const int number = m_doc.add(gs);
    m_transparencyStates[key] = number;
    return number;
}

} // namespace qv::io::pdf
