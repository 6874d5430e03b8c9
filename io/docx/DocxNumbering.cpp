/*
 * Loads the numbering part into hash tables and later answers which marker a paragraph's list
 * reference gets. readNumbering walks the XML: each abstractNum becomes a level table under its
 * own id, each num a link to such an id plus its overrides. The lookups levelFor, listKind and
 * listFormat read those tables and change nothing, so they give results once the numbering part
 * has been read; before that no numId is known.
 */
#include "io/docx/DocxPackageReader_p.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace qv::io {

namespace {

int docxListLevelNumber(const QString& text)
{
    // Text that is no number counts as level 0, and "12" becomes 8, so the result is a valid index
    // for kDocxListLevels entries.
    return std::clamp(docxInteger(text), 0, kDocxListLevels - 1);
}

/// Values below 1 become 0, values above the highest start that start.
int docxListStart(const QString& text)
{
    const int value = docxInteger(text);
    return value < 1 ? 0 : std::min(value, kMaxDocxListStart);
}

int docxNumberStyle(const QString& numFmt)
{
    if (numFmt == u"decimalZero")
        return 1;
    if (numFmt == u"lowerLetter")
        return 2;
    if (numFmt == u"upperLetter")
        return 3;
    if (numFmt == u"lowerRoman")
        return 4;
    if (numFmt == u"upperRoman")
        return 5;
    return 0;
}

/// Symbol fonts put their glyphs at U+F000 to U+F0FF; the font's own code is 0xF000 lower.
QString docxBulletText(const QString& levelText)
{
    QString text = levelText.left(kMaxDocxBulletText);
    for (QChar& c : text) {
        if (c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF)
            c = QChar(char16_t(c.unicode() - 0xF000));
    }
    return text;
}

/// Label text without the placeholders of other levels ("%1." or "%2-"), cut to its longest.
QString docxLabelText(const QString& text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "%1.%2)" gives ")": "%1" is dropped with its dot, "%2" without the bracket, which is
        // then kept. "%0" or a percent sign at the end is ordinary text.
        if (text.at(i) == u'%' && i + 1 < text.size() && text.at(i + 1) >= u'1' && text.at(i + 1) <= u'9') {
            ++i;
            if (i + 1 < text.size() && (text.at(i + 1) == u'.' || text.at(i + 1) == u'-'))
                ++i;
            continue;
        }
        kept.append(text.at(i));
    }
    return kept.left(kMaxDocxLabelText);
}

} // namespace

void DocxPackageReader::readNumbering(const QByteArray& part)
{
    QXmlStreamReader reader(part);
    // attribute, isWordElement and the nested readers work on xml, which must point here before
    // the first of them runs and be cleared before the local reader dies.
    xml = &reader;
    if (reader.readNextStartElement() && isWordElement(u"numbering")) {
        while (reader.readNextStartElement()) {
            if (isWordElement(u"abstractNum"))
                readAbstractNumbering();
            else if (isWordElement(u"num"))
                readNumberingInstance();
            else
                reader.skipCurrentElement();
        }
    }
    xml = nullptr;
}

void DocxPackageReader::readAbstractNumbering()
{
    // Read now, because attributes belong to the current start tag and the loop below moves past
    // it.
    const int abstractId = docxInteger(attribute(u"abstractNumId"));
    DocxLevelTable levels;
    while (xml->readNextStartElement()) {
        if (isWordElement(u"lvl"))
            readListLevel(levels);
        else
            xml->skipCurrentElement();
    }
    // The limit is checked after the children are consumed; leaving earlier would strand the
    // reader inside this element, and its lvl children would reach readNumbering.
    if (abstractLevels.size() < kMaxDocxNumberings)
        abstractLevels.insert(abstractId, levels);
}

void DocxPackageReader::readNumberingInstance()
{
    const int numId = docxInteger(attribute(u"numId"));
    int abstractId = -1;
    DocxLevelTable overrides;
    QHash<int, int> starts;
    while (xml->readNextStartElement()) {
        if (isWordElement(u"abstractNumId")) {
            abstractId = docxInteger(attribute(u"val"));
        } else if (isWordElement(u"lvlOverride")) {
            const int level = docxListLevelNumber(attribute(u"ilvl"));
            while (xml->readNextStartElement()) {
                if (isWordElement(u"lvl")) {
                    // Stored under the lvl's own ilvl, while a startOverride goes under that of
                    // the enclosing lvlOverride.
                    readListLevel(overrides);
                    continue;
                }
                if (isWordElement(u"startOverride"))
                    starts.insert(level, docxListStart(attribute(u"val")));
                xml->skipCurrentElement();
            }
            // The inner loop stopped at the end tag of lvlOverride; a skip from there would
            // swallow the remaining children of num.
            continue;
        }
        xml->skipCurrentElement();
    }
    if (numToAbstract.size() >= kMaxDocxNumberings)
        return;
    // A later definition of the same numId replaces the earlier one whole.
    numToAbstract.insert(numId, abstractId);
    // Without these removals a num 5 defined twice, first with overrides and then without, would
    // keep the first one's levels.
    overrideLevels.remove(numId);
    startOverrides.remove(numId);
    if (!overrides.isEmpty())
        overrideLevels.insert(numId, overrides);
    if (!starts.isEmpty())
        startOverrides.insert(numId, starts);
}

void DocxPackageReader::readListLevel(DocxLevelTable& levels)
{
    const int number = docxListLevelNumber(attribute(u"ilvl"));
    DocxListLevel level;
    while (xml->readNextStartElement()) {
        if (isWordElement(u"rPr")) {
            ImportedCharFormat format;
            readRunProps(format, nullptr, nullptr);
            level.font = format.fontFamily.value_or(QString());
            continue;
        }
        if (isWordElement(u"numFmt"))
            level.numFmt = attribute(u"val");
        else if (isWordElement(u"start"))
            level.start = docxListStart(attribute(u"val"));
        else if (isWordElement(u"lvlText"))
            level.lvlText = attribute(u"val");
        else if (isWordElement(u"lvlJc"))
            level.lvlJc = attribute(u"val");
        else if (isWordElement(u"suff"))
            level.suff = attribute(u"val");
        xml->skipCurrentElement();
    }
    // A second lvl of the same number replaces the first; since the number is clamped, ilvl 8 and
    // 11 share one entry.
    levels.insert(number, level);
}

std::optional<DocxListLevel> DocxPackageReader::levelFor(int numId, int ilvl) const
{
    const auto abstractId = numToAbstract.constFind(numId);
    if (numId <= 0 || abstractId == numToAbstract.cend())
        return std::nullopt;
    const auto overrides = overrideLevels.constFind(numId);
    if (overrides != overrideLevels.cend()) {
        const auto level = overrides->constFind(ilvl);
        // An override replaces the abstract level as a whole, with no merging of single fields;
        // one without numFmt is passed over in favour of the abstract definition.
        if (level != overrides->cend() && !level->numFmt.isEmpty())
            return *level;
    }
    const auto definition = abstractLevels.constFind(*abstractId);
    if (definition == abstractLevels.cend())
        return std::nullopt;
    const auto level = definition->constFind(ilvl);
    return level == definition->cend() ? std::nullopt : std::optional<DocxListLevel>(*level);
}

int DocxPackageReader::listKind(int numId, int ilvl) const
{
    if (numId <= 0 || !numToAbstract.contains(numId))
        return 0;
    const std::optional<DocxListLevel> level = levelFor(numId, ilvl);
    const QString numFmt = level ? level->numFmt : QString();
    if (numFmt == u"bullet")
        return 1;
    // A known num whose level has no definition or no numFmt counts as numbered, although
    // listFormat gives nothing for an undefined level.
    return numFmt == u"none" ? 0 : 2;
}

std::optional<ImportedListFormat> DocxPackageReader::listFormat(int numId, int ilvl) const
{
    const std::optional<DocxListLevel> level = levelFor(numId, ilvl);
    if (!level)
        return std::nullopt;
    ImportedListFormat format;
    format.numberStyle = 0;
    if (level->numFmt == u"bullet") {
        format.bulletChar = docxBulletText(level->lvlText);
        format.bulletFont = level->font;
    } else {
        format.numberStyle = docxNumberStyle(level->numFmt);
        // Levels count from 0, placeholders from 1. With ilvl 1 and "%1.%2.", "%2" is found at 3:
        // the prefix "%1." is reduced to nothing and the suffix is ".".
        const QString placeholder = u'%' + QString::number(ilvl + 1);
        const qsizetype at = level->lvlText.indexOf(placeholder);
        format.prefix = docxLabelText(at < 0 ? QString() : level->lvlText.left(at));
        format.suffix = docxLabelText(at < 0 ? level->lvlText : level->lvlText.mid(at + placeholder.size()));
    }
    format.markerAlignment = level->lvlJc == u"center" ? 1 : (level->lvlJc == u"right" || level->lvlJc == u"end") ? 2 : 0;
    format.textAfter = level->suff == u"space" ? QStringLiteral(" ")
        : level->suff == u"nothing"            ? QString()
                                               : QStringLiteral("\t");
    return format;
}

} // namespace qv::io
