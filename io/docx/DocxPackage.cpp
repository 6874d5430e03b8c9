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
    const qsizetype slash = partPath.lastIndexOf(u'/');
    return partPath.left(slash + 1) + QStringLiteral("_rels/") + partPath.mid(slash + 1) + QStringLiteral(".rels");
}

QString DocxPackageReader::resolvePartPath(const QString& baseFolder, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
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
            slot = name.toString();
        } else if (!slot.isEmpty() && (name == u"srgbClr" || name == u"sysClr")) {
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
    if (style.id.isEmpty() || styles.size() >= kMaxDocxStyles)
        return;
    if ((isDefault == u"1" || isDefault == u"true") && style.isParagraph)
        defaultParagraphStyleId = style.id;
    styles.insert(style.id, style);
}

void DocxPackageReader::emitStyles(bool character)
{
    const QSet<QString>& used = character ? usedCharacterStyles : usedParagraphStyles;
    QStringList ids(used.cbegin(), used.cend());
    QSet<QString> seen = used;
    // Parents and next styles come along, so that the imported styles keep their relations.
    for (qsizetype at = 0; at < ids.size() && ids.size() < kMaxEmittedDocxStyles; ++at) {
        const auto style = styles.constFind(ids.at(at));
        if (style == styles.cend())
            continue;
        QStringList references {style->basedOn};
        if (!character)
            references.append(style->next);
        for (const QString& reference : references) {
            const auto referenced = styles.constFind(reference);
            if (referenced == styles.cend() || referenced->isCharacter != character || seen.contains(reference))
                continue;
            if (character && referenced->runProps == ImportedCharFormat {})
                continue;
            ids.append(reference);
            seen.insert(reference);
        }
    }
    std::sort(ids.begin(), ids.end());
    for (const QString& id : std::as_const(ids))
        out.styles.append(importedStyle(id, character));
}

} // namespace qv::io
