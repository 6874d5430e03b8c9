/*
 * Turns the bytes of a DOCX archive into an ImportedText. readDocx opens the archive and hands it
 * to DocxPackageReader::read, which finds the main part through the package relationships, loads
 * theme, styles, numbering and notes, and then reads the body. That order matters, since notes and
 * body refer to styles and lists by id. The readers of styles, notes and body point the shared xml
 * at their own stream; notes and body also swap in their own relationships. emitStyles runs last,
 * once the used styles are known.
 */
#include "io/docx/DocxPackageReader_p.h"

#include "io/ZipArchive.h"

#include <QDir>
#include <QXmlStreamReader>

#include <algorithm>

namespace qv::io {

namespace {

/// Most style ids the emitted-style walk collects.
constexpr qsizetype kMaxEmittedDocxStyles = 5000;

} // namespace

QString DocxPackageReader::relationshipsPathFor(const QString& partPath)
{
    // A part at the root has no slash: lastIndexOf gives -1, the folder is empty and
    // "document.xml" yields "_rels/document.xml.rels".
    const qsizetype slash = partPath.lastIndexOf(u'/');
    return partPath.left(slash + 1) + QStringLiteral("_rels/") + partPath.mid(slash + 1) + QStringLiteral(".rels");
}

QString DocxPackageReader::resolvePartPath(const QString& baseFolder, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    // cleanPath keeps leading ".." steps of a relative path. From "word", "../../media/a.png"
    // becomes "../media/a.png" and the loop leaves "media/a.png".
    QString path = QDir::cleanPath(baseFolder.isEmpty() ? target : baseFolder + u'/' + target);
    while (path.startsWith(QLatin1String("../")))
        path.remove(0, 3);
    return path;
}

QHash<QString, DocxRelationship> DocxPackageReader::readRelationships(const ZipArchive& package, const QString& path)
{
    QHash<QString, DocxRelationship> table;
    bool ok = false;
    const QByteArray part = package.read(path, &ok);
    if (!ok)
        return table;
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        // Past the limit the loop still runs to the end but stores nothing more. Damaged XML ends
        // it with the entries read so far.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship"
            || table.size() >= kMaxDocxRelationships)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        DocxRelationship relationship;
        relationship.type = attributes.value(QString(), QStringLiteral("Type")).toString();
        relationship.target = attributes.value(QString(), QStringLiteral("Target")).toString();
        relationship.external = attributes.value(QString(), QStringLiteral("TargetMode"))
                                    .compare(QLatin1String("External"), Qt::CaseInsensitive)
            == 0;
        table.insert(attributes.value(QString(), QStringLiteral("Id")).toString(), relationship);
    }
    return table;
}

void DocxPackageReader::readTheme(const QByteArray& part)
{
    // Theme elements are DrawingML, so they are matched by local name alone; isWordElement would
    // reject them, and xml is not set.
    QXmlStreamReader reader(part);
    QString fontGroup;
    QString slot;
    bool inColorScheme = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QStringView name = reader.name();
        if (token == QXmlStreamReader::EndElement) {
            if (name == fontGroup)
                fontGroup.clear();
            else if (name == slot)
                slot.clear();
            else if (name == u"clrScheme")
                inColorScheme = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (name == u"majorFont" || name == u"minorFont") {
            fontGroup = name.toString();
        } else if (name == u"latin" && !fontGroup.isEmpty()) {
            const QString typeface = reader.attributes().value(QString(), QStringLiteral("typeface")).toString();
            (fontGroup == u"majorFont" ? majorFont : minorFont) = typeface;
        } else if (name == u"clrScheme") {
            inColorScheme = true;
        } else if (inColorScheme && slot.isEmpty() && name != u"srgbClr" && name != u"sysClr") {
            // An element met in clrScheme while no slot is open names the slot until its end tag.
            // For dk1 holding a sysClr with lastClr "000000", slot becomes "dk1" and themeColors
            // gets dk1 as 0.
            slot = name.toString();
        } else if (!slot.isEmpty() && (name == u"srgbClr" || name == u"sysClr")) {
            // The val of a sysClr is a system colour name rather than hex digits, so its lastClr
            // is read instead.
            const QString value = reader.attributes()
                                      .value(QString(), name == u"srgbClr" ? QStringLiteral("val") : QStringLiteral("lastClr"))
                                      .toString();
            const std::optional<quint32> color = docxHexColor(value);
            if (color && themeColors.size() < kMaxDocxThemeColors)
                themeColors.insert(slot, *color);
        }
    }
}

void DocxPackageReader::readStyles(const QByteArray& part)
{
    QXmlStreamReader reader(part);
    xml = &reader;
    if (reader.readNextStartElement() && isWordElement(u"styles")) {
        while (reader.readNextStartElement()) {
            if (isWordElement(u"docDefaults"))
                readDocDefaults();
            else if (isWordElement(u"style"))
                readStyle();
            else
                reader.skipCurrentElement();
        }
    }
    xml = nullptr;
}

void DocxPackageReader::readDocDefaults()
{
    while (xml->readNextStartElement()) {
        const bool runDefaults = isWordElement(u"rPrDefault");
        const bool paragraphDefaults = isWordElement(u"pPrDefault");
        if (!runDefaults && !paragraphDefaults) {
            xml->skipCurrentElement();
            continue;
        }
        // The inner loop ends on the end tag of rPrDefault or pPrDefault, so the outer one goes
        // straight on to the next sibling.
        while (xml->readNextStartElement()) {
            if (runDefaults && isWordElement(u"rPr"))
                readRunProps(defaultRunProps, nullptr, nullptr);
            else if (paragraphDefaults && isWordElement(u"pPr"))
                readParagraphProps(defaultParaProps);
            else
                xml->skipCurrentElement();
        }
    }
}

void DocxPackageReader::readStyle()
{
    DocxStyle style;
    style.id = attribute(u"styleId");
    const QString type = attribute(u"type");
    style.isParagraph = type == u"paragraph";
    style.isCharacter = type == u"character";
    const QString isDefault = attribute(u"default");
    while (xml->readNextStartElement()) {
        if (isWordElement(u"rPr")) {
            readRunProps(style.runProps, nullptr, nullptr);
            continue;
        }
        if (isWordElement(u"pPr")) {
            readParagraphProps(style.paraProps);
            continue;
        }
        if (isWordElement(u"name"))
            style.name = builtinStyleDisplayName(attribute(u"val"));
        else if (isWordElement(u"basedOn"))
            style.basedOn = attribute(u"val");
        else if (isWordElement(u"next"))
            style.next = attribute(u"val");
        xml->skipCurrentElement();
    }
    if (style.name.isEmpty())
        style.name = style.id;
    // Checked only now, so that the element is consumed even when the style is dropped. As no
    // empty id gets stored, an empty basedOn or next finds nothing in emitStyles.
    if (style.id.isEmpty() || styles.size() >= kMaxDocxStyles)
        return;
    // Of several default paragraph styles, the last one stored wins.
    if ((isDefault == u"1" || isDefault == u"true") && style.isParagraph)
        defaultParagraphStyleId = style.id;
    styles.insert(style.id, style);
}

void DocxPackageReader::emitStyles(bool character)
{
    const QSet<QString>& used = character ? usedCharacterStyles : usedParagraphStyles;
    // ids is both work list and result: the loop visits what it appends itself. seen starts with
    // the used ids and admits each id once, so a style whose next is itself, or two based on each
    // other, cannot loop.
    QStringList ids(used.cbegin(), used.cend());
    QSet<QString> seen = used;
    // Parents and next styles come along, so that the imported styles keep their relations.
    for (qsizetype at = 0; at < ids.size() && ids.size() < kMaxEmittedDocxStyles; ++at) {
        const auto style = styles.constFind(ids.at(at));
        // A used id without a definition has no references to follow but stays in the list and
        // still reaches importedStyle.
        if (style == styles.cend())
            continue;
        QStringList references {style->basedOn};
        if (!character)
            references.append(style->next);
        for (const QString& reference : references) {
            const auto referenced = styles.constFind(reference);
            if (referenced == styles.cend() || referenced->isCharacter != character || seen.contains(reference))
                continue;
            // A character parent without formatting of its own is left out, and its own parents
            // are not followed through it.
            if (character && referenced->runProps == ImportedCharFormat {})
                continue;
            ids.append(reference);
            seen.insert(reference);
        }
    }
    // QSet has no fixed iteration order; sorting gives the same output for the same document.
    std::sort(ids.begin(), ids.end());
    for (const QString& id : std::as_const(ids))
        out.styles.append(importedStyle(id, character));
}

} // namespace qv::io

namespace qv::io {

namespace {

/// Largest part of a Word package decompressed.
constexpr qint64 kMaxDocxMemberBytes = qint64(128) << 20;
/// Bytes all parts of one import may decompress to together.
constexpr qint64 kMaxDocxInflatedBytes = qint64(512) << 20;

} // namespace

ImportedText readDocx(const QByteArray& bytes)
{
    ImportedText result;
    result.formatName = QStringLiteral("DOCX");
    ZipArchive archive(bytes);
    if (!archive.isOpen) {
        result.error = QStringLiteral("Not a Word document (%1)").arg(archive.errorString);
        return result;
    }
    // The reader holds the archive by const reference, so the member limit is set here, before the
    // first read.
    archive.maxMemberSize = kMaxDocxMemberBytes;
    DocxPackageReader reader(archive, result);
    reader.read();
    result.dropUnsupportedLinks();
    return result;
}

QByteArray DocxPackageReader::readPartOnce(const QString& path, bool* ok, QString* error)
{
    *ok = false;
    const std::optional<ZipMember> member = archive.find(path);
    if (!member) {
        if (error)
            *error = path + QStringLiteral(" is not in the archive");
        return {};
    }
    // Several relationships may name one large member: it is read once, and all parts together
    // stay within one budget.
    if (readMembers.contains(member->name) || inflatedBytes + member->uncompressedSize > kMaxDocxInflatedBytes) {
        // For example, with 500 MiB already inflated a member declaring 20 MiB is refused here, as
        // the sum passes 512 MiB.
        if (error)
            *error = member->name + QStringLiteral(": the part was already read or is too large");
        return {};
    }
    // Entered before reading, so a member that fails to decompress is not tried again.
    readMembers.insert(member->name);
    const QByteArray data = archive.readMember(*member, ok, error);
    inflatedBytes += data.size();
    return data;
}

QString DocxPackageReader::auxiliaryPartPath(const QHash<QString, DocxRelationship>& mainRelationships,
    const QString& baseFolder, QStringView typeSuffix, const QString& defaultName) const
{
    QString chosenId;
    // Used when no relationship matches: "styles.xml" with the base "word" leads to
    // "word/styles.xml".
    QString target = defaultName;
    for (auto it = mainRelationships.cbegin(); it != mainRelationships.cend(); ++it) {
        // The lowest id, so that a package naming two parts of one kind reads the same each time.
        if (!it->external && it->type.endsWith(typeSuffix) && (chosenId.isEmpty() || it.key() < chosenId)) {
            // Ids compare as text, so "rId10" wins over "rId9".
            chosenId = it.key();
            target = it->target;
        }
    }
    return resolvePartPath(baseFolder, target);
}

void DocxPackageReader::readAuxiliaryParts(
    const QHash<QString, DocxRelationship>& mainRelationships, const QString& baseFolder)
{
    // readPartOnce resets ok on each call, so a missing part cannot pass on the success of the one
    // before. Such a part is skipped without an error and its tables stay empty.
    bool ok = false;
    const QString themePath
        = auxiliaryPartPath(mainRelationships, baseFolder, u"/theme", QStringLiteral("theme/theme1.xml"));
    // The theme comes first because run properties in styles and text may name theme fonts and
    // colours.
    if (const QByteArray part = readPartOnce(themePath, &ok); ok)
        readTheme(part);
    const QString stylesPath = auxiliaryPartPath(mainRelationships, baseFolder, u"/styles", QStringLiteral("styles.xml"));
    if (const QByteArray part = readPartOnce(stylesPath, &ok); ok)
        readStyles(part);
    const QString numberingPath
        = auxiliaryPartPath(mainRelationships, baseFolder, u"/numbering", QStringLiteral("numbering.xml"));
    if (const QByteArray part = readPartOnce(numberingPath, &ok); ok)
        readNumbering(part);
    const QString footnotesPath
        = auxiliaryPartPath(mainRelationships, baseFolder, u"/footnotes", QStringLiteral("footnotes.xml"));
    // Relationship ids are unique within one part only, so the notes bring their own table.
    if (const QByteArray part = readPartOnce(footnotesPath, &ok); ok)
        readNotes(part, readRelationships(archive, relationshipsPathFor(footnotesPath)), u"footnote", footnotes);
    const QString endnotesPath
        = auxiliaryPartPath(mainRelationships, baseFolder, u"/endnotes", QStringLiteral("endnotes.xml"));
    if (const QByteArray part = readPartOnce(endnotesPath, &ok); ok)
        readNotes(part, readRelationships(archive, relationshipsPathFor(endnotesPath)), u"endnote", endnotes);
}

void DocxPackageReader::read()
{
    // Kept when the root relationships are missing or name no internal officeDocument.
    QString mainPath = QStringLiteral("word/document.xml");
    const auto rootRelationships = readRelationships(archive, QStringLiteral("_rels/.rels"));
    for (const DocxRelationship& relationship : rootRelationships) {
        if (!relationship.external && relationship.type.endsWith(QLatin1String("/officeDocument")))
            mainPath = resolvePartPath(QString(), relationship.target);
    }
    const std::optional<ZipMember> mainMember = archive.find(mainPath);
    if (!mainMember) {
        out.error = QStringLiteral("Not a Word document: the file has no document part");
        return;
    }
    const qsizetype slash = mainPath.lastIndexOf(u'/');
    const QString baseFolder = slash < 0 ? QString() : mainPath.left(slash);
    const auto mainRelationships = readRelationships(archive, relationshipsPathFor(mainPath));
    // Keeps the auxiliary parts from claiming the main part's member.
    readMembers.insert(mainMember->name);
    readAuxiliaryParts(mainRelationships, baseFolder);

    bool ok = false;
    QString error;
    // Read from the archive directly, because readPartOnce refuses a member already listed in
    // readMembers.
    const QByteArray main = archive.readMember(*mainMember, &ok, &error);
    if (!ok) {
        out.error = QStringLiteral("The Word document cannot be read (%1)").arg(error);
        return;
    }
    // Set after the auxiliary parts, since readNotes leaves the table of a notes part here.
    relationships = mainRelationships;
    readMainPart(main);
}

void DocxPackageReader::readMainPart(const QByteArray& part)
{
    QXmlStreamReader reader(part);
    xml = &reader;
    bool bodyFound = false;
    while (reader.readNextStartElement()) {
        // No skip here: the next step then enters the children of document, among them body.
        if (isWordElement(u"document"))
            continue;
        if (isWordElement(u"body")) {
            readBlocks(out.paragraphs, 0, nullptr);
            bodyFound = true;
        } else {
            reader.skipCurrentElement();
        }
    }
    // The loop above stops at the end tag of document or at an error; reading on to the end of the
    // data brings out damage that lies behind that tag.
    while (!reader.atEnd())
        reader.readNext();
    xml = nullptr;
    // Damage after at least one paragraph costs only the rest: the import carries on and still
    // succeeds. Damage before any paragraph is an error.
    if (reader.hasError() && bodyFound && !out.paragraphs.isEmpty()) {
        out.addWarning(QStringLiteral("The Word document is damaged; the text after the damage was not imported."));
    } else if (reader.hasError()) {
        out.error = QStringLiteral("The Word document is damaged (%1)").arg(reader.errorString());
        return;
    } else if (!bodyFound) {
        out.error = QStringLiteral("Not a Word document: no text body was found");
        return;
    }
    // Must follow body and notes, because emitStyles starts from the sets of styles used.
    emitStyles(false);
    emitStyles(true);
    out.ok = true;
}

void DocxPackageReader::readNotes(const QByteArray& part, const QHash<QString, DocxRelationship>& partRelationships,
    QStringView elementName, QHash<int, QList<ImportedParagraph>>& table)
{
    relationships = partRelationships;
    inNote = true;
    QXmlStreamReader reader(part);
    xml = &reader;
    while (reader.readNextStartElement()) {
        if (isWordElement(u"footnotes") || isWordElement(u"endnotes"))
            continue;
        if (isWordElement(elementName))
            readNote(table);
        else
            reader.skipCurrentElement();
    }
    // A break left over at the end of the notes must not carry into the next part read, which is
    // the endnotes or the body.
    pendingPageBreak = false;
    pendingColumnBreak = false;
    inNote = false;
    xml = nullptr;
}

void DocxPackageReader::readNote(QHash<int, QList<ImportedParagraph>>& table)
{
    const QString type = attribute(u"type");
    bool ok = false;
    const int id = attribute(u"id").toInt(&ok);
    // Separators and continuation notices are no notes.
    if (!ok || (!type.isEmpty() && type != u"normal") || table.size() >= kMaxDocxNotes) {
        // Skipping leaves the reader at the end tag, where readNotes expects it for the next note.
        xml->skipCurrentElement();
        return;
    }
    QList<ImportedParagraph> paragraphs;
    readBlocks(paragraphs, 0, nullptr);
    // Writers put a space or tab between the note's number and its text; the number is gone.
    if (!paragraphs.isEmpty() && !paragraphs.first().runs.isEmpty()) {
        ImportedRun& first = paragraphs.first().runs.first();
        qsizetype blank = 0;
        while (blank < first.text.size() && (first.text.at(blank) == u' ' || first.text.at(blank) == u'\t'))
            ++blank;
        // Only the first run is trimmed: a space and a tab before "Text" leave "Text".
        first.text.remove(0, blank);
        // A run with noteIndex 0 or above stays even without text, since it carries a note index.
        if (first.text.isEmpty() && first.noteIndex < 0)
            paragraphs.first().runs.removeFirst();
    }
    table.insert(id, paragraphs);
}

} // namespace qv::io
