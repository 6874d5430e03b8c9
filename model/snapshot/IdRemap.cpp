#include "model/snapshot/IdRemap.h"

#include "model/CharProps.h"
#include "model/DocumentSettings.h"
#include "model/ObjectProps.h"
#include "model/PageObject.h"
#include "model/ParaProps.h"
#include "model/story/Story.h"
#include "model/Styles.h"
#include "model/Swatch.h"
#include "model/Table.h"
#include "model/story/TextAttributes.h"

#include <QVarLengthArray>

#include <memory>
#include <optional>

namespace qv::model {

namespace {

using core::Id;
using Mapper = std::function<Id(Id)>;

/// Distinct attribute records of a story kept without a heap allocation during a rewrite.
constexpr qsizetype kInlineRecords = 32;

/// Passes one reference through its mapper; stores and reports a different result.
bool rewrite(Id& ref, const Mapper& fn)
{
    if (!fn)
        return false;
    const Id mapped = fn(ref);
    if (mapped == ref)
        return false;
    ref = mapped;
    return true;
}

/// The same for an optional reference, passed only when it is set.
bool rewrite(std::optional<Id>& ref, const Mapper& fn)
{
    return ref && rewrite(*ref, fn);
}

/// The `swatch` member of an optional structured value (paint, rule, shadow), when set.
template<typename T>
bool rewriteSwatchOf(std::optional<T>& value, const Mapper& fn)
{
    return value && rewrite(value->swatch, fn);
}

/// A mapper that notes each id in `set` and returns it unchanged.
Mapper recorderInto(QSet<Id>& set)
{
    return [&set](Id id) {
        set.insert(id);
        return id;
    };
}

} // namespace

IdRemap UsedIds::recorder()
{
    return IdRemap{recorderInto(swatches), recorderInto(paragraphStyles), recorderInto(characterStyles),
        recorderInto(objectStyles)};
}

bool remapIds(CharProps& props, const IdRemap& remap)
{
    bool changed = rewrite(props.fillSwatch, remap.swatch);
    changed |= rewrite(props.strokeSwatch, remap.swatch);
    changed |= rewrite(props.underlineSwatch, remap.swatch);
    changed |= rewrite(props.strikethroughSwatch, remap.swatch);
    return changed;
}

bool remapIds(ParaProps& props, const IdRemap& remap)
{
    bool changed = rewrite(props.dropCapCharStyle, remap.characterStyle);
    changed |= rewrite(props.listCharStyle, remap.characterStyle);
    changed |= rewrite(props.firstLineCharStyle, remap.characterStyle);
    changed |= rewriteSwatchOf(props.ruleAbove, remap.swatch);
    changed |= rewriteSwatchOf(props.ruleBelow, remap.swatch);
    return changed;
}

bool remapIds(ObjectProps& props, const IdRemap& remap)
{
    bool changed = rewriteSwatchOf(props.fill, remap.swatch);
    changed |= rewriteSwatchOf(props.stroke, remap.swatch);
    changed |= rewriteSwatchOf(props.gapColor, remap.swatch);
    changed |= rewriteSwatchOf(props.shadow, remap.swatch);
    changed |= rewrite(props.paragraphStyle, remap.paragraphStyle);
    return changed;
}

bool remapIds(CharAttr& attr, const IdRemap& remap)
{
    bool changed = rewrite(attr.style, remap.characterStyle);
    changed |= remapIds(attr.props, remap);
    return changed;
}

bool remapIds(ParaAttr& attr, const IdRemap& remap)
{
    bool changed = rewrite(attr.style, remap.paragraphStyle);
    changed |= remapIds(attr.props, remap);
    return changed;
}

bool remapIds(CharacterStyle& style, const IdRemap& remap)
{
    bool changed = rewrite(style.basedOn, remap.characterStyle);
    changed |= remapIds(style.props, remap);
    return changed;
}

bool remapIds(ParagraphStyle& style, const IdRemap& remap)
{
    bool changed = rewrite(style.basedOn, remap.paragraphStyle);
    // Unlike based-on, an unset next style is not shown to the mapper.
    if (style.nextStyle != core::kNoId)
        changed |= rewrite(style.nextStyle, remap.paragraphStyle);
    changed |= remapIds(style.chars, remap);
    changed |= remapIds(style.para, remap);
    return changed;
}

bool remapIds(ObjectStyle& style, const IdRemap& remap)
{
    bool changed = rewrite(style.basedOn, remap.objectStyle);
    changed |= remapIds(style.props, remap);
    return changed;
}

bool remapIds(PageObject& object, const IdRemap& remap)
{
    bool changed = rewrite(object.style, remap.objectStyle);
    changed |= remapIds(object.props, remap);
    return changed;
}

bool remapIds(Swatch& swatch, const IdRemap& remap)
{
    bool changed = false;
    if (swatch.kind == SwatchKind::tint) {
        changed = rewrite(swatch.base, remap.swatch);
    } else if (swatch.kind == SwatchKind::gradient) {
        for (GradientStop& stop : swatch.gradient.stops) {
            if (stop.swatch != core::kNoId)
                changed |= rewrite(stop.swatch, remap.swatch);
        }
    }
    return changed;
}

bool remapIds(Table& table, const IdRemap& remap)
{
    bool changed = rewrite(table.border.swatch, remap.swatch);
    changed |= rewrite(table.alternatingFirstSwatch, remap.swatch);
    changed |= rewrite(table.alternatingSecondSwatch, remap.swatch);
    for (TableCell& cell : table.cells) {
        changed |= rewrite(cell.fillSwatch, remap.swatch);
        changed |= rewrite(cell.top.swatch, remap.swatch);
        changed |= rewrite(cell.bottom.swatch, remap.swatch);
        changed |= rewrite(cell.left.swatch, remap.swatch);
        changed |= rewrite(cell.right.swatch, remap.swatch);
    }
    return changed;
}

bool remapIds(DocumentSettings& settings, const IdRemap& remap)
{
    FootnoteOptions& notes = settings.footnotes;
    bool changed = rewrite(notes.markerCharStyle, remap.characterStyle);
    changed |= rewrite(notes.paragraphStyle, remap.paragraphStyle);
    changed |= rewrite(notes.ruleSwatch, remap.swatch);
    for (TocSpec& toc : settings.tocs) {
        changed |= rewrite(toc.titleStyle, remap.paragraphStyle);
        for (TocLevel& level : toc.levels) {
            changed |= rewrite(level.paragraphStyle, remap.paragraphStyle);
            changed |= rewrite(level.entryStyle, remap.paragraphStyle);
            changed |= rewrite(level.pageNumberCharStyle, remap.characterStyle);
        }
    }
    return changed;
}

bool remapIds(Story& story, const IdRemap& remap)
{
    // The rewrite remembers its results by record address. Every record shown to the mappers is
    // kept alive until the rewrite ends, so a record freed with a replaced chunk can never leave
    // its address to a new record that the memo would then mistake for it.
    // Stories hold few distinct records, so this rarely leaves the stack.
    QVarLengthArray<std::shared_ptr<const void>, kInlineRecords> seen;

    // Unchanged records are handed back as they came, so untouched text keeps sharing them.
    auto charFn = [&remap, &seen](const CharAttrPtr& attr) -> CharAttrPtr {
        if (!attr)
            return attr;
        seen.append(attr);
        CharAttr copy = *attr;
        if (!remapIds(copy, remap))
            return attr;
        return makeCharAttr(copy);
    };
    // An empty record stands for style 0 without overrides, which a mapper may still give a style.
    auto paraFn = [&remap, &seen](const ParaAttrPtr& attr) -> ParaAttrPtr {
        if (attr)
            seen.append(attr);
        ParaAttr copy = attr ? *attr : ParaAttr();
        if (!remapIds(copy, remap))
            return attr;
        return makeParaAttr(copy.style, copy.props);
    };
    return story.rewriteAttrs(charFn, paraFn);
}

} // namespace qv::model
