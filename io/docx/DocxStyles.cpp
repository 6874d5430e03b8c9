#include "io/docx/DocxPackageReader_p.h"

#include <algorithm>

namespace qv::io {

void DocxPackageReader::applyParagraphProps(ParagraphBuilder& builder, const DocxParaProps& props)
{
    ImportedParagraph& paragraph = builder.paragraph;
    const QString styleId = props.styleId.isEmpty() ? defaultParagraphStyleId : props.styleId;
    if (const auto style = styles.constFind(styleId); style != styles.cend()) {
        paragraph.styleName = style->name;
        usedParagraphStyles.insert(styleId);
    } else {
        paragraph.styleName = builtinStyleDisplayName(props.styleId);
    }
    paragraph.format = props.format;
    if (props.pageBreakBefore)
        paragraph.pageBreakBefore = true;

    // A list reference the paragraph leaves open comes from its style or the style's parents.
    int numId = props.numId;
    int ilvl = props.ilvl;
    QString lookup = styleId;
    for (int depth = 0; (numId < 0 || ilvl < 0) && depth < kMaxDocxStyleChain; ++depth) {
        const auto style = styles.constFind(lookup);
        if (lookup.isEmpty() || style == styles.cend())
            break;
        if (numId < 0)
            numId = style->paraProps.numId;
        if (ilvl < 0)
            ilvl = style->paraProps.ilvl;
        lookup = style->basedOn;
    }
    const int level = std::max(ilvl, 0);
    const int kind = listKind(numId, level);
    paragraph.listType = kind;
    paragraph.listLevel = kind != 0 ? level : 0;
    paragraph.listFormat.reset();
    paragraph.listStart = 0;
    if (kind != 0)
        startListItem(paragraph, numId, level);
    builder.propsApplied = true;
}

void DocxPackageReader::startListItem(ImportedParagraph& paragraph, int numId, int level)
{
    paragraph.listFormat = listFormat(numId, level);
    auto counters = listCounters.find(numId);
    if (counters == listCounters.end())
        counters = listCounters.insert(numId, {});
    if (paragraph.listType == 2 && !(*counters)[level]) {
        int start = 1;
        const auto overrides = startOverrides.constFind(numId);
        if (overrides != startOverrides.cend() && overrides->contains(level))
            start = overrides->value(level);
        else if (const auto definition = levelFor(numId, level))
            start = definition->start;
        // A list numbered from 0 is imported as starting at 1.
        paragraph.listStart = std::max(start, 1);
    }
    (*counters)[level] = true;
    std::fill(counters->begin() + level + 1, counters->end(), false);
}

QList<const DocxStyle*> DocxPackageReader::styleChain(const QString& styleId) const
{
    QList<const DocxStyle*> chain;
    QSet<QString> seen;
    QString id = styleId;
    while (!id.isEmpty() && chain.size() < kMaxDocxStyleChain && !seen.contains(id)) {
        const auto style = styles.constFind(id);
        if (style == styles.cend())
            break;
        seen.insert(id);
        chain.prepend(&*style);
        id = style->basedOn;
    }
    return chain;
}

ImportedStyle DocxPackageReader::importedStyle(const QString& styleId, bool isCharacter) const
{
    ImportedStyle result;
    result.kind = isCharacter ? 1 : 0;
    const QList<const DocxStyle*> chain = styleChain(styleId);
    if (chain.isEmpty())
        return result;
    const DocxStyle& style = *chain.last();

    if (!isCharacter) {
        result.charFormat = defaultRunProps;
        result.paraFormat = defaultParaProps.format;
    }
    int numId = -1;
    int ilvl = -1;
    for (const DocxStyle* link : chain) {
        result.charFormat.mergeFrom(link->runProps);
        result.paraFormat.mergeFrom(link->paraProps.format);
        if (link->paraProps.numId >= 0)
            numId = link->paraProps.numId;
        if (link->paraProps.ilvl >= 0)
            ilvl = link->paraProps.ilvl;
    }
    result.name = style.name;

    // A character parent that sets nothing adds nothing worth keeping as a parent.
    const DocxStyle* parent = chain.size() > 1 ? chain.at(chain.size() - 2) : nullptr;
    if (parent && parent->isCharacter == style.isCharacter
        && (!style.isCharacter || parent->runProps != ImportedCharFormat {})) {
        result.basedOn = parent->name;
        result.ownCharFormat = style.runProps;
        result.ownParaFormat = style.paraProps.format;
    } else {
        if (!isCharacter) {
            result.ownCharFormat = defaultRunProps;
            result.ownParaFormat = defaultParaProps.format;
        }
        result.ownCharFormat.mergeFrom(style.runProps);
        result.ownParaFormat.mergeFrom(style.paraProps.format);
    }
    result.hasOwnFormats = true;

    if (isCharacter)
        return result;
    const auto next = styles.constFind(style.next);
    if (next != styles.cend() && next->isParagraph && style.next != styleId)
        result.nextStyle = next->name;
    const int level = std::max(ilvl, 0);
    result.listType = listKind(numId, level);
    if (result.listType != 0) {
        result.listFormat = listFormat(numId, level);
        result.listLevel = level;
    }
    return result;
}

} // namespace qv::io
