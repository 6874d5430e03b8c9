/*
 * Takes the files Qt's writer painted into one document, m_doc, gives it final pages, catalog and
 * metadata, and writes it out as a byte array or in parts to a sink. The free functions turn away
 * input without export state, build a Finisher and call finish or finishTo; both go through
 * finishWriting, which reads the painted files, runs finishDocument and only then calls the write
 * step it was handed. finishDocument works in a fixed order: fonts, groups, shadings, pages,
 * links, catalog. The steps share m_input, m_doc and m_frozen and report failure by returning
 * false, with the first message kept in m_error.
 */
#include "io/pdf/finish/Finisher_p.h"

#include "io/pdf/objects/Serializer.h"

namespace qv::io::pdf {

namespace {

// Each padding line ends in a line feed, so the padding adds 20 * 101 = 2020 bytes to the packet.
constexpr int kXmpPaddingLines = 20; // room for an editor to grow the packet in place
constexpr int kXmpPaddingWidth = 100;

/// A rectangle of top-down page coordinates as a PDF box on a page of height `h`.
Value pdfBox(const QRectF& r, double h)
{
    // PDF measures y upwards, so the rectangle's bottom gives the lower edge and its top the upper
    // one. On a page 842 high, a rectangle from y 10 to y 110 gets the vertical edges 732 and 832.
    return Value::array({ Value::number(r.left()), Value::number(h - r.bottom()), Value::number(r.right()),
        Value::number(h - r.top()) });
}

/// A document information text as both the information dictionary and the XMP packet carry it:
/// without the characters XML 1.0 forbids (controls but tab and line ends, the non-characters FFFE
/// and FFFF, halves of surrogate pairs), which would make the packet unreadable, so that the two
/// say the same.
QString metadataText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A complete pair is taken here, before the test below, which would drop both halves as
        // surrogates. The increment skips the low half, so it is not looked at again by itself.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept.append(c).append(text[++i]);
            continue;
        }
        // Any surrogate that gets this far has lost its partner. Forbidden characters are dropped
        // without a replacement: A, U+0001, B becomes AB.
        const bool forbidden = (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE
            || u == 0xFFFF || c.isSurrogate();
        if (!forbidden)
            kept.append(c);
    }
    return kept;
}

/// A metadata text with the markup characters escaped for the XMP packet.
QString xmpText(const QString& text)
{
    // Filtering text a second time changes nothing, so callers may pass text that metadataText has
    // already been through, as documentTitle returns.
    return metadataText(text).toHtmlEscaped();
}

// The braces are left off because the packet writes the identifier straight after "uuid:".
QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

// The parameter has been moved from by the time the body runs, so the body reads m_input. The
// export state may be null here, but finishDocument reads its groups without a test; finishPdf and
// finishPdfTo therefore check it before they build a Finisher.
Finisher::Finisher(FinishInput input)
    : m_input(std::move(input))
    , m_frozen(std::make_shared<FrozenObjects>(StreamSpill::create(), &frozenKinds))
{
    // Settled once, so content is rewritten without adding anything; the RGB space itself is made
    // where a page first names it.
    if (m_input.exportState)
        m_tables = *contentTables(state());
}

// Keeps the first message, since later failures tend to follow from it, and returns false so that
// a step can end with "return fail(...)".
bool Finisher::fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

QString Finisher::documentTitle() const
{
    // The text is filtered before the test for emptiness, so a title made only of control
    // characters also becomes "Untitled". The information dictionary and the XMP packet both take
    // their title from here.
    const QString title = metadataText(m_input.title);
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

QString Finisher::pdfxVersion() const
{
    // The 2001 version string has no "a"; the conformance entry, written separately for that
    // standard, carries "PDF/X-1a:2001". Any value not listed gives an empty string, so callers
    // ask only when a standard is set.
    switch (m_input.standard) {
    case PdfStandard::PdfX1a2001:
        return QStringLiteral("PDF/X-1:2001");
    case PdfStandard::PdfX1a2003:
        return QStringLiteral("PDF/X-1a:2003");
    case PdfStandard::PdfX4:
        return QStringLiteral("PDF/X-4");
    default:
        return {};
    }
}

QByteArray Finisher::finish(std::vector<QByteArray> painted, QString* error, QStringList* warnings)
{
    QByteArray out;
    const bool written = finishWriting(
        painted,
        [&] {
            // m_infoNumber is set while the catalog is written, so it must be read when this
            // lambda runs, not when it is created. Writing frees the objects as it goes, so the
            // document can be written only once.
            out = m_doc.writeFreeingObjects(
                m_input.pdfVersion, m_infoNumber, m_input.documentId.toRfc4122(), m_input.instanceId.toRfc4122());
            return !out.isEmpty();
        },
        error, warnings);
    // finishWriting can still report failure after the bytes were made, when a frozen object could
    // not be read back; the bytes are then discarded.
    return written ? out : QByteArray();
}

bool Finisher::finishTo(
    std::vector<QByteArray> painted, const FileSink& sink, qint64* size, QString* error, QStringList* warnings)
{
    // Parts may already have reached the sink when this returns false, so the caller must not take
    // what it received for a complete file.
    return finishWriting(
        painted,
        [&] {
            return m_doc.writeFreeingObjectsTo(sink, m_input.pdfVersion, m_infoNumber,
                m_input.documentId.toRfc4122(), m_input.instanceId.toRfc4122(), size);
        },
        error, warnings);
}

bool Finisher::finishWriting(std::vector<QByteArray>& painted, const std::function<bool()>& write,
    QString* error, QStringList* warnings)
{
    // The chain stops at the first failure, so nothing is written from a half-finished document.
    // Read failures are tested before writing and again below, because writing can itself read
    // frozen objects back.
    bool written = readPaintedFiles(painted) && finishDocument() && !m_frozen->readFailed() && write();
    // An object that could not be read back looked missing to every step after: whatever failed
    // then, or even succeeded, did so for that reason.
    if (m_frozen->readFailed()) {
        // Assigned directly rather than through fail(), which would keep an earlier message that
        // was only a consequence of the failed read.
        m_error = QStringLiteral("The finished pages cannot be read back from their temporary file.");
        written = false;
    }
    // The general text covers a step that returned false without leaving a message.
    if (!written && error)
        *error = m_error.isEmpty() ? QStringLiteral("The PDF could not be finished.") : m_error;
    // Appended on failure too, and after whatever the caller's list already holds.
    if (warnings)
        warnings->append(m_warnings);
    return written;
}

bool Finisher::finishDocument()
{
    const int catalog = m_doc.rootNumber();
    if (catalog == kNoObject)
        return fail(QStringLiteral("The PDF has no catalog."));
    const IndirectObject* catalogObject = m_doc.object(catalog);
    const Value* pagesEntry = catalogObject ? catalogObject->value.get("Pages") : nullptr;
    // The entry must be a reference because writeCatalog replaces the whole catalog dictionary and
    // needs the object number to point the new one at the same page tree.
    if (!pagesEntry || pagesEntry->kind != Value::Reference)
        return fail(QStringLiteral("The PDF has no page tree."));
    const int pagesReference = pagesEntry->objectNumber;

    // The pages as the files were read, which is the order of the page tree: walking it would read
    // every page back at once. A document filled otherwise has its tree walked.
    if (m_pages.empty())
        m_pages = m_doc.pages();
    const std::vector<int>& pages = m_pages;
    // Page boxes are looked up by page index, so the counts must agree before any page is touched.
    if (pages.size() != m_input.pageBoxes.size())
        return fail(QStringLiteral("The PDF has %1 pages, expected %2.")
                        .arg(qsizetype(pages.size()))
                        .arg(qsizetype(m_input.pageBoxes.size())));
    // An empty list is allowed and means that the page streams hold all the content; otherwise
    // there must be one entry per page.
    if (!m_input.paintedPages.empty() && m_input.paintedPages.size() != pages.size())
        return fail(QStringLiteral("Internal error: the painted content does not match the pages."));

    if (!importExportFonts())
        return false;
    const std::vector<PdfGroup>& groups = state().groups;
    for (size_t i = 0; i < groups.size(); ++i) {
        const int page = importGroup(int(i));
        if (page == kNoObject)
            return fail(QStringLiteral("Internal error: a transparency group cannot be read."));
        // Records which page object holds each group, by group index.
        m_groupPages[int(i)] = page;
    }
    if (!recolorShadings()) // before the pages: content rewriting reads what it records for patterns
        return false;

    if (!rewriteDocumentPages(pages))
        return false;
    rewriteFontsAndStates();
    // Links are added only without a PDF/X standard. This has to come after the boxes are set,
    // since setBoxes removes a page's Annots entry.
    if (m_input.standard == PdfStandard::None)
        addLinkAnnotations(pages);
    if (!writeCatalog(catalog, pagesReference, pages))
        return false;
    freezePaintedObjects(); // what the steps after the pages took in, until it is written
    return true;
}

bool Finisher::setPageBoxes(int pageObject, size_t index)
{
    // The same index picks the page's boxes and its content. A missing page object stops here,
    // before its content is rewritten.
    return setBoxes(pageObject, m_input.pageBoxes[index]) && rewriteOutputPage(pageObject, index);
}

bool Finisher::setBoxes(int pageObject, const PageBoxes& boxes)
{
    IndirectObject* page = m_doc.object(pageObject);
    if (!page)
        return fail(QStringLiteral("A page of the PDF is missing."));
    const double h = boxes.mediaSize.height();
    // For the full media rectangle the flip gives [0 0 width height].
    const Value media = pdfBox(QRectF(QPointF(0, 0), boxes.mediaSize), h);
    page->value.set("MediaBox", media);
    page->value.set("CropBox", media);
    page->value.set("BleedBox", pdfBox(boxes.bleedBox, h));
    page->value.set("TrimBox", pdfBox(boxes.trimBox, h));
    // PDF/X lets a page have a TrimBox or an ArtBox, not both. A UserUnit left in place would
    // scale the boxes, which are given in points.
    page->value.remove("ArtBox");
    page->value.remove("UserUnit");
    page->value.remove("Annots");
    return true;
}

bool Finisher::writeCatalog(int catalog, int pagesReference, const std::vector<int>& pages)
{
    // The catalog is built from nothing, so no entry of the painted file's catalog survives except
    // the reference to the page tree.
    Value root = Value::dictionary();
    root.set("Type", Value::name("Catalog"));
    root.set("Pages", Value::reference(pagesReference));

    Value metadata = Value::dictionary();
    metadata.set("Type", Value::name("Metadata"));
    metadata.set("Subtype", Value::name("XML"));
    // No Filter entry is set, so the packet stands uncompressed in the file, where tools can find
    // and edit it.
    root.set("Metadata", Value::reference(m_doc.add(metadata, xmpPacket(), true)));

    m_infoNumber = addInformation();
    if (m_input.standard != PdfStandard::None && !addOutputIntent(root))
        return false;
    if (!m_input.pageLabels.empty())
        root.set("PageLabels", pageLabelTree());
    const int outlines = buildOutlines(pages);
    if (outlines != kNoObject)
        root.set("Outlines", Value::reference(outlines));
    addViewerEntries(root, outlines != kNoObject, pages);

    // Looked up after the last object has been added, so no pointer into the document is held
    // across those additions.
    IndirectObject* catalogObject = m_doc.object(catalog);
    if (!catalogObject)
        return fail(QStringLiteral("The PDF has no catalog."));
    IndirectObject& object = *catalogObject;
    object.value = std::move(root);
    object.stream.clear();
    object.isStream = false;
    return true;
}

int Finisher::addInformation()
{
    Value info = Value::dictionary();
    info.set("Title", Value::textString(documentTitle()));
    const std::pair<const char*, const QString*> optional[] = {
        { "Author", &m_input.author },
        { "Subject", &m_input.subject },
        { "Keywords", &m_input.keywords },
    };
    for (const auto& [key, text] : optional) {
        // Texts that are empty after filtering are left out. Creator and Producer below are
        // written even when empty.
        if (const QString kept = metadataText(*text); !kept.isEmpty())
            info.set(key, Value::textString(kept));
    }
    info.set("Creator", Value::textString(metadataText(m_input.creator)));
    info.set("Producer", Value::textString(metadataText(m_input.producer)));
    // Both dates come from the one time in the input, which the XMP packet uses too, so the two
    // records agree.
    const QByteArray date = pdfDate(m_input.time).toLatin1();
    info.set("CreationDate", Value::string(date));
    info.set("ModDate", Value::string(date));
    // Trapped is a name in PDF, not a boolean, and PDF/X requires it to be True or False.
    info.set("Trapped", Value::name("False"));
    if (m_input.standard != PdfStandard::None)
        info.set("GTS_PDFXVersion", Value::textString(pdfxVersion()));
    if (m_input.standard == PdfStandard::PdfX1a2001)
        info.set("GTS_PDFXConformance", Value::textString(QStringLiteral("PDF/X-1a:2001")));
    return m_doc.add(info);
}

bool Finisher::addOutputIntent(Value& catalog)
{
    if (m_input.outputProfileData.isEmpty())
        return fail(QStringLiteral("PDF/X needs an output intent profile."));
    Value profile = Value::dictionary();
    // N is the number of colour components and must match the profile, which is CMYK.
    profile.set("N", Value::integer(4));
    profile.set("Alternate", Value::name("DeviceCMYK"));
    profile.set("Filter", Value::name("FlateDecode"));
    const int profileNumber = m_doc.add(profile, flateCompress(m_input.outputProfileData), true);

    Value intent = Value::dictionary();
    intent.set("Type", Value::name("OutputIntent"));
    intent.set("S", Value::name("GTS_PDFX"));
    intent.set("OutputConditionIdentifier", Value::textString(m_input.outputConditionIdentifier));
    intent.set("OutputCondition", Value::textString(m_input.outputCondition));
    intent.set("Info", Value::textString(m_input.outputCondition));
    if (!m_input.registryName.isEmpty())
        intent.set("RegistryName", Value::textString(m_input.registryName));
    intent.set("DestOutputProfile", Value::reference(profileNumber));
    catalog.set("OutputIntents", Value::array({ Value::reference(m_doc.add(intent)) }));
    return true;
}

Value Finisher::pageLabelTree() const
{
    std::vector<Value> nums;
    for (const PageLabelRange& range : m_input.pageLabels) {
        // A number tree lists key and value in turn, with keys ascending, so this relies on the
        // ranges being in page order. Roman numbers from page index 0 and decimal ones from index
        // 4 give [0 <</S /r>> 4 <</S /D>>].
        nums.push_back(Value::integer(range.firstPage));
        Value label = Value::dictionary();
        if (range.style != 0)
            label.set("S", Value::name(QByteArray(1, range.style)));
        if (!range.prefix.isEmpty())
            label.set("P", Value::textString(range.prefix));
        // A start of 1 is the default in PDF and is left out; without a style there is no number
        // to start.
        if (range.style != 0 && range.start != 1)
            label.set("St", Value::integer(range.start));
        nums.push_back(std::move(label));
    }
    Value tree = Value::dictionary();
    tree.set("Nums", Value::array(std::move(nums)));
    return tree;
}

void Finisher::addViewerEntries(Value& catalog, bool outlinesWritten, const std::vector<int>& pages) const
{
    static const char* const layouts[] = { "SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight" };
    // Zero means no entry, so the table is shifted by one: layout 3 picks layouts[2],
    // TwoColumnLeft.
    if (m_input.pageLayout >= 1 && m_input.pageLayout <= 4)
        catalog.set("PageLayout", Value::name(layouts[m_input.pageLayout - 1]));
    // The bookmarks panel is asked for only when there are outlines to show in it.
    if (outlinesWritten && m_input.showBookmarksPanel)
        catalog.set("PageMode", Value::name("UseOutlines"));
    if (m_input.displayDocumentTitle) {
        Value preferences = Value::dictionary();
        preferences.set("DisplayDocTitle", Value::boolean(true));
        catalog.set("ViewerPreferences", preferences);
    }
    if (m_input.openZoom == 0 || pages.empty())
        return;
    // The action is a plain destination on the first page.
    std::vector<Value> action { Value::reference(pages.front()) };
    if (m_input.openZoom == 1) {
        action.push_back(Value::name("Fit"));
    } else if (m_input.openZoom == 2) {
        action.push_back(Value::name("FitH"));
        // FitH takes the y to put at the window's top edge; as y runs upwards, the page height is
        // the top of the page.
        action.push_back(Value::number(m_input.pageBoxes.front().mediaSize.height()));
    } else if (m_input.openZoom == 3) {
        // The two default values leave the left and top position open; a zoom of 1 is 100 percent.
        action.insert(action.end(), { Value::name("XYZ"), Value(), Value(), Value::integer(1) });
    }
    catalog.set("OpenAction", Value::array(std::move(action)));
}

QByteArray Finisher::xmpPacket() const
{
    const bool standard = m_input.standard != PdfStandard::None;
    const QString date = xmpDate(m_input.time);
    QStringList lines;
    const auto line = [&](int indent, const QString& text) { lines.append(QString(indent, u' ') + text); };
    line(0, QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"));
    line(0, QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"));
    line(1, QStringLiteral("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"));
    line(2, QStringLiteral("<rdf:Description rdf:about=\"\""));
    line(4, QStringLiteral("xmlns:dc=\"http://purl.org/dc/elements/1.1/\""));
    line(4, QStringLiteral("xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""));
    line(4, QStringLiteral("xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\""));
    line(4, QStringLiteral("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""));
    line(4, QStringLiteral("xmlns:pdfx=\"http://ns.adobe.com/pdfx/1.3/\""));
    line(4, QStringLiteral("xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\">"));
    line(3, QStringLiteral("<dc:format>application/pdf</dc:format>"));
    line(3,
        QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>")
            .arg(xmpText(documentTitle())));
    // Tests the filtered text, as addInformation does, so an entry is present in both places or in
    // neither.
    if (!metadataText(m_input.author).isEmpty())
        line(3,
            QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>")
                .arg(xmpText(m_input.author)));
    if (!metadataText(m_input.subject).isEmpty())
        line(3,
            QStringLiteral("<dc:description><rdf:Alt><rdf:li "
                           "xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:description>")
                .arg(xmpText(m_input.subject)));
    line(3, QStringLiteral("<xmp:CreateDate>%1</xmp:CreateDate>").arg(date));
    line(3, QStringLiteral("<xmp:ModifyDate>%1</xmp:ModifyDate>").arg(date));
    line(3, QStringLiteral("<xmp:MetadataDate>%1</xmp:MetadataDate>").arg(date));
    line(3, QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>").arg(xmpText(m_input.creator)));
    // The same two identifiers go to the writer in binary form for the file identifier, so packet
    // and file match.
    line(3, QStringLiteral("<xmpMM:DocumentID>uuid:%1</xmpMM:DocumentID>").arg(uuidText(m_input.documentId)));
    line(3, QStringLiteral("<xmpMM:InstanceID>uuid:%1</xmpMM:InstanceID>").arg(uuidText(m_input.instanceId)));
    line(3, QStringLiteral("<xmpMM:VersionID>1</xmpMM:VersionID>"));
    line(3, QStringLiteral("<xmpMM:RenditionClass>default</xmpMM:RenditionClass>"));
    line(3, QStringLiteral("<pdf:Producer>%1</pdf:Producer>").arg(xmpText(m_input.producer)));
    line(3, QStringLiteral("<pdf:Trapped>False</pdf:Trapped>"));
    if (!metadataText(m_input.keywords).isEmpty())
        line(3, QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>").arg(xmpText(m_input.keywords)));
    if (standard)
        line(3, QStringLiteral("<pdfxid:GTS_PDFXVersion>%1</pdfxid:GTS_PDFXVersion>").arg(pdfxVersion()));
    // PDF/X-1a files carry the version under the pdfx prefix as well as under pdfxid.
    if (isPdfX1a(m_input.standard))
        line(3, QStringLiteral("<pdfx:GTS_PDFXVersion>%1</pdfx:GTS_PDFXVersion>").arg(pdfxVersion()));
    if (m_input.standard == PdfStandard::PdfX1a2001)
        line(3, QStringLiteral("<pdfx:GTS_PDFXConformance>PDF/X-1a:2001</pdfx:GTS_PDFXConformance>"));
    line(2, QStringLiteral("</rdf:Description>"));
    line(1, QStringLiteral("</rdf:RDF>"));
    line(0, QStringLiteral("</x:xmpmeta>"));
    for (int i = 0; i < kXmpPaddingLines; ++i)
        line(0, QString(kXmpPaddingWidth, u' '));
    // The end marker has no line feed after it.
    return (lines.join(u'\n') + u'\n' + QStringLiteral("<?xpacket end=\"w\"?>")).toUtf8();
}

QByteArray finishPdf(const QByteArray& painted, FinishInput input, QString* error, QStringList* warnings)
{
    // The caller keeps its own reference to the bytes, so releasing the painted file during
    // reading does not free them here.
    return finishPdf(std::vector<QByteArray> { painted }, std::move(input), error, warnings);
}

namespace {

/// The failure of a finish without the export's tables; always false.
bool nothingToFinishWith(QString* error)
{
    if (error)
        *error = QStringLiteral("Internal error: nothing to finish the PDF with.");
    return false;
}

} // namespace

bool finishPdfTo(std::vector<QByteArray> painted, FinishInput input, const FileSink& sink, qint64* size,
    QString* error, QStringList* warnings)
{
    // Tested before the input is moved into the Finisher. On this path the warnings and size are
    // left untouched.
    if (!input.exportState)
        return nothingToFinishWith(error);
    Finisher finisher(std::move(input));
    return finisher.finishTo(std::move(painted), sink, size, error, warnings);
}

QByteArray finishPdf(std::vector<QByteArray> painted, FinishInput input, QString* error, QStringList* warnings)
{
    if (!input.exportState) {
        nothingToFinishWith(error);
        return {};
    }
    Finisher finisher(std::move(input));
    return finisher.finish(std::move(painted), error, warnings);
}

} // namespace qv::io::pdf
