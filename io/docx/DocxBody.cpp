/*
 * Turns the block and run markup of a Word document into imported paragraphs by recursive descent
 * over one shared XML reader. Control goes from readBlocks to readParagraph, readParagraphContent
 * and readRun, while a ParagraphBuilder gathers the runs of the current paragraph. Each reader
 * must leave the XML reader at the end of its own element, or the caller's loop loses its place. A
 * break with no text after it in its paragraph is carried to the next one through the pending
 * break flags.
 */
#include "io/docx/DocxPackageReader_p.h"

#include "io/textimport/model/TextImportCharacters.h"

#include <QXmlStreamReader>

namespace qv::io {

namespace {

/// Symbol fonts put their glyphs at U+F000 to U+F0FF; the font's own code is 0xF000 lower.
constexpr uint kSymbolAreaStart = 0xF000;
constexpr uint kSymbolAreaEnd = 0xF0FF;
constexpr char16_t kNonBreakingHyphen = 0x2011;
constexpr char16_t kSoftHyphen = 0x00AD;

QString picturesWarning()
{
    return QStringLiteral("Pictures, drawings and text boxes were not imported.");
}

} // namespace

// Text that matches the last run in format, style and link is joined to it, so "Hel" and "lo" from
// two equal runs become one run "Hello".
void ParagraphBuilder::appendText(
    const QString& text, const ImportedCharFormat& format, const QString& characterStyle, const QString& link)
{
    if (text.isEmpty())
        return;
    if (!paragraph.runs.isEmpty()) {
        ImportedRun& last = paragraph.runs.last();
        // A run with a note index stands for a note reference and must not take in text that
        // follows it.
        if (last.noteIndex < 0 && last.format == format && last.characterStyle == characterStyle
            && last.hyperlink == link) {
            last.text += text;
            return;
        }
    }
    ImportedRun run;
    run.text = text;
    run.format = format;
    run.characterStyle = characterStyle;
    run.hyperlink = link;
    paragraph.runs.append(run);
}

// Ends the paragraph at a page or column break. "A", page break, "B" appends "A" to the container
// and leaves "B" in the builder with pageBreakBefore set; its other properties carry over. With no
// runs yet only the flag is set, so two page breaks in a row give no empty paragraph between them.
void ParagraphBuilder::breakParagraph(bool isPage)
{
    if (!paragraph.runs.isEmpty()) {
        container->append(paragraph);
        split = true;
        paragraph.runs.clear();
        paragraph.pageBreakBefore = false;
        paragraph.columnBreakBefore = false;
        // The rest of a list item goes on at its level without a label of its own.
        if (paragraph.listType != 0) {
            paragraph.listType = 0;
            paragraph.listContinuation = true;
        }
    }
    (isPage ? paragraph.pageBreakBefore : paragraph.columnBreakBefore) = true;
}

template<typename Read>
void DocxPackageReader::readFallbacks(Read read)
{
    while (xml->readNextStartElement()) {
        if (xml->name() == u"Fallback")
            read();
        else
            xml->skipCurrentElement();
    }
}

// Appends the paragraphs of the current element to `container`. Wrappers such as content controls
// and tracked insertions are entered as if they were not there, and elements not listed, among
// them tracked deletions, are skipped. `cellProps` is passed on as null, so cell properties count
// only directly inside the cell.
void DocxPackageReader::readBlocks(QList<ImportedParagraph>& container, int depth, DocxCellProps* cellProps)
{
    // Skipping still consumes the element, so the caller's loop goes on with the next sibling.
    if (depth > kMaxDocxDepth) {
        xml->skipCurrentElement();
        return;
    }
    while (xml->readNextStartElement()) {
        if (isWordElement(u"p"))
            readParagraph(container, depth);
        else if (isWordElement(u"tbl"))
            readTable(container, depth + 1);
        else if (cellProps && isWordElement(u"tcPr"))
            readCellProps(*cellProps);
        else if (isWordElement(u"sdt") || isWordElement(u"sdtContent") || isWordElement(u"customXml")
            || isWordElement(u"smartTag") || isWordElement(u"ins") || isWordElement(u"moveTo"))
            readBlocks(container, depth + 1, nullptr);
        else if (isAlternateContent())
            readFallbacks([&] { readBlocks(container, depth + 1, nullptr); });
        else
            xml->skipCurrentElement();
    }
}

void DocxPackageReader::readParagraph(QList<ImportedParagraph>& container, int depth)
{
    ParagraphBuilder builder;
    builder.container = &container;
    // Takes over a break left by the previous paragraph and clears it, so that it applies once.
    builder.paragraph.pageBreakBefore = std::exchange(pendingPageBreak, false);
    builder.paragraph.columnBreakBefore = std::exchange(pendingColumnBreak, false);
    readParagraphContent(builder, QString(), depth + 1, true);
    // A paragraph without child elements never reaches the call in readParagraphContent, so the
    // default properties are applied here.
    if (!builder.propsApplied)
        applyParagraphProps(builder, DocxParaProps {});
    // An empty paragraph is kept as a blank line unless a break has already appended its first
    // part; then the empty rest is dropped and only its break flags live on.
    if (!builder.paragraph.runs.isEmpty() || !builder.split) {
        container.append(builder.paragraph);
        return;
    }
    // A break ended the paragraph: it starts whatever block comes next.
    pendingPageBreak = builder.paragraph.pageBreakBefore;
    pendingColumnBreak = builder.paragraph.columnBreakBefore;
}

// `topLevel` is true only for the paragraph's own children, so a pPr nested in a wrapper is
// skipped. `link` is the target given to text found at this level.
void DocxPackageReader::readParagraphContent(ParagraphBuilder& builder, const QString& link, int depth, bool topLevel)
{
    if (depth > kMaxDocxDepth) {
        xml->skipCurrentElement();
        return;
    }
    while (xml->readNextStartElement()) {
        // Properties have to be in place before any content is read, because a break inside a run
        // appends the paragraph as it stands. The first child that is not a pPr therefore settles
        // the defaults.
        const bool ownProperties = topLevel && isWordElement(u"pPr");
        if (!builder.propsApplied && !ownProperties)
            applyParagraphProps(builder, DocxParaProps {});
        if (isWordElement(u"r")) {
            readRun(builder, link);
        } else if (ownProperties) {
            // A pPr that comes after content is still read, which moves the reader past it, but
            // its values are dropped.
            DocxParaProps props;
            readParagraphProps(props);
            if (!builder.propsApplied)
                applyParagraphProps(builder, props);
        } else if (isWordElement(u"hyperlink")) {
            // Read before descending, while the reader still stands on the hyperlink's start tag.
            // A link without a target keeps the one around it.
            const QString target = hyperlinkTarget();
            readParagraphContent(builder, target.isEmpty() ? link : target, depth + 1, false);
        } else if (isWordElement(u"ins") || isWordElement(u"moveTo") || isWordElement(u"smartTag")
            || isWordElement(u"sdt") || isWordElement(u"sdtContent") || isWordElement(u"customXml")
            || isWordElement(u"fldSimple") || isWordElement(u"dir") || isWordElement(u"bdo")) {
            readParagraphContent(builder, link, depth + 1, false);
        } else if (isAlternateContent()) {
            readFallbacks([&] { readParagraphContent(builder, link, depth + 1, false); });
        } else {
            xml->skipCurrentElement();
        }
    }
}

QString DocxPackageReader::hyperlinkTarget()
{
    QString relationshipId;
    for (const QXmlStreamAttribute& candidate : xml->attributes()) {
        // Testing for a part of the namespace, and not for a prefix, accepts the id under whatever
        // prefix the document declares.
        if (candidate.name() == u"id" && candidate.namespaceUri().contains(u"relationships")) {
            relationshipId = candidate.value().toString();
            break;
        }
    }
    QString target;
    if (const auto relationship = relationships.constFind(relationshipId);
        !relationshipId.isEmpty() && relationship != relationships.cend())
        target = relationship->target;
    const QString anchor = attribute(u"anchor");
    // A target "page.html" with the anchor "top" gives "page.html#top"; an anchor alone gives
    // "#top", a place in the document itself.
    if (!anchor.isEmpty())
        target += u'#' + anchor;
    return target;
}

// Properties apply to the content that follows them in the run, since `format` and
// `characterStyle` are filled when rPr is met.
void DocxPackageReader::readRun(ParagraphBuilder& builder, const QString& link)
{
    ImportedCharFormat format;
    QString characterStyle;
    while (xml->readNextStartElement()) {
        if (isWordElement(u"rPr")) {
            QString styleId;
            bool hidden = false;
            readRunProps(format, &styleId, &hidden);
            if (hidden) {
                // Consumes the rest of the hidden run, so that the reader ends on the run's end
                // tag.
                while (xml->readNextStartElement())
                    xml->skipCurrentElement();
                return;
            }
            if (const auto style = styles.constFind(styleId); style != styles.cend() && style->isCharacter) {
                characterStyle = style->name;
                usedCharacterStyles.insert(styleId);
            }
            // The element is already consumed; the skip at the end of the loop would otherwise run
            // on to the end of the run and lose its remaining content.
            continue;
        }
        if (isWordElement(u"t")) {
            builder.appendText(xml->readElementText(QXmlStreamReader::SkipChildElements), format, characterStyle, link);
            continue;
        }
        if (isWordElement(u"tab")) {
            builder.appendText(QStringLiteral("\t"), format, characterStyle, link);
        } else if (isWordElement(u"br")) {
            const QString type = attribute(u"type");
            if (type == u"page" || type == u"column")
                builder.breakParagraph(type == u"page");
            else
                builder.appendText(QString(QChar(kLineSeparator)), format, characterStyle, link);
        } else if (isWordElement(u"cr")) {
            builder.appendText(QString(QChar(kLineSeparator)), format, characterStyle, link);
        } else if (isWordElement(u"noBreakHyphen")) {
            builder.appendText(QString(QChar(kNonBreakingHyphen)), format, characterStyle, link);
        } else if (isWordElement(u"softHyphen")) {
            builder.appendText(QString(QChar(kSoftHyphen)), format, characterStyle, link);
        } else if (isWordElement(u"sym")) {
            appendSymbol(builder, format, characterStyle, link);
        } else if (isWordElement(u"footnoteReference") || isWordElement(u"endnoteReference")) {
            appendNoteReference(builder, isWordElement(u"endnoteReference"));
        } else if (isWordElement(u"drawing") || isWordElement(u"pict") || isWordElement(u"object")
            || isAlternateContent()) {
            out.addWarning(picturesWarning());
        }
        xml->skipCurrentElement();
    }
}

void DocxPackageReader::appendSymbol(
    ParagraphBuilder& builder, const ImportedCharFormat& format, const QString& characterStyle, const QString& link)
{
    bool ok = false;
    uint code = attribute(u"char").toUInt(&ok, 16);
    // The code must fit a single UTF-16 unit, as it is cast to one below.
    if (!ok || code < 1 || code > 0xFFFF)
        return;
    // For example, F0B7 becomes B7.
    if (code >= kSymbolAreaStart && code <= kSymbolAreaEnd)
        code -= kSymbolAreaStart;
    // The font is set on a copy, so the text after the symbol keeps the run's own font.
    ImportedCharFormat symbolFormat = format;
    const QString font = attribute(u"font");
    if (!font.isEmpty())
        symbolFormat.fontFamily = font;
    builder.appendText(QString(QChar(char16_t(code))), symbolFormat, characterStyle, link);
}

void DocxPackageReader::appendNoteReference(ParagraphBuilder& builder, bool endnote)
{
    bool ok = false;
    const int id = attribute(u"id").toInt(&ok);
    const QHash<int, QList<ImportedParagraph>>& table = endnote ? endnotes : footnotes;
    const auto note = table.constFind(id);
    // A missing or malformed id converts to 0, which could match a real note, so `ok` is tested
    // too. References inside a note are dropped, so notes do not nest.
    if (!ok || note == table.cend() || inNote)
        return;
    // References count against the cap as well: one note cited again and again is copied each time.
    qsizetype& referenced = endnote ? endnoteReferences : footnoteReferences;
    if (referenced >= kMaxDocxNotes) {
        out.addWarning(QStringLiteral("Some note references were not imported: the document has too many."));
        return;
    }
    ++referenced;
    ImportedNote imported;
    imported.paragraphs = *note;
    imported.endnote = endnote;
    out.notes.append(imported);
    ImportedRun reference;
    // The run carries no text, only the position of the note just added: the first note gets 0,
    // counted over footnotes and endnotes together.
    reference.noteIndex = int(out.notes.size() - 1);
    builder.paragraph.runs.append(reference);
}

} // namespace qv::io
