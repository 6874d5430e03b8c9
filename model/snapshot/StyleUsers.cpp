/*
 * Finds which stories and objects use a given style or swatch, and which swatches are in use at
 * all. Style queries first gather a family of ids, the style and optionally its descendants, and
 * then test each record against that set. Swatch use is judged in two ways: by the resolved
 * appearance of an object, or by running the id remapping over copies with a recorder that only
 * notes the ids it meets. The second way also sees references in styles, tables, text attributes
 * and other swatches, so a swatch can be in use although no object paints with it.
 */
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/IdRemap.h"
#include "model/ObjectAppearance.h"
#include "model/story/Story.h"

#include <QSet>

#include <algorithm>

namespace qv::model {

using core::Id;

namespace {

/// The style and, when asked, every style based on it directly or through others.
template<typename Style>
QSet<Id> styleFamily(const QList<Style>& styles, Id style, bool withDerived)
{
    QSet<Id> family{style};
    if (!withDerived)
        return family;
    // Passes until nothing is added: a style may come before the parent it is based on.
    bool grew = true;
    // Another pass follows only when the last one added a style, so the loop ends even if styles
    // are based on each other in a circle. With C based on B, B on A and the list order C, B, the
    // first pass adds only B and the second adds C.
    while (grew) {
        grew = false;
        for (const Style& candidate : styles) {
            // Without the kNoId test, a query for kNoId itself would take in every style that has
            // no parent.
            if (candidate.basedOn != core::kNoId && !family.contains(candidate.id)
                && family.contains(candidate.basedOn)) {
                family.insert(candidate.id);
                grew = true;
            }
        }
    }
    return family;
}

bool namesMember(const std::optional<Id>& field, const QSet<Id>& set)
{
    // An unset field matches nothing, even when the set holds kNoId.
    return field && set.contains(*field);
}

bool setsCharStyleField(const ParaProps& props, const QSet<Id>& styles)
{
    return namesMember(props.dropCapCharStyle, styles) || namesMember(props.listCharStyle, styles)
        || namesMember(props.firstLineCharStyle, styles);
}

QList<Id> sorted(QList<Id> ids)
{
    // Lists are put in ascending id order, so the answers do not depend on the order in which the
    // record containers are walked.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool paintsWith(const ObjectAppearance& appearance, Id swatch)
{
    // A shadow that is switched off does not count, though it may still name the swatch; the other
    // three count by their swatch alone.
    return appearance.fill.swatch == swatch || appearance.stroke.swatch == swatch
        || appearance.gapColor.swatch == swatch
        || (appearance.shadow.on && appearance.shadow.swatch == swatch);
}

/// Shows `recorder` the ids that page objects, styles and tables refer to: every record but the
/// swatches and the story texts, which the callers walk each in their own way.
void noteReferencesOutsideStories(const DocumentData& data, const IdRemap& recorder)
{
    // The recorder changes nothing, but the remap takes its records by reference: walk copies.
    for (const auto& shared : data.objects) {
        PageObject copy = *shared;
        remapIds(copy, recorder);
    }
    for (ParagraphStyle copy : data.paragraphStyles)
        remapIds(copy, recorder);
    for (CharacterStyle copy : data.characterStyles)
        remapIds(copy, recorder);
    for (ObjectStyle copy : data.objectStyles)
        remapIds(copy, recorder);
    for (const auto& shared : data.tables) {
        Table copy = *shared;
        remapIds(copy, recorder);
    }
}

} // namespace

QList<Id> DocumentData::storiesUsingParagraphStyle(Id style, bool withDerived) const
{
    const QSet<Id> family = styleFamily(paragraphStyles, style, withDerived);
    QList<Id> users;
    for (auto it = stories.cbegin(); it != stories.cend(); ++it) {
        if ((*it)->anyParaAttr([&](const ParaAttr& attr) { return family.contains(attr.style); }))
            users.append(it.key());
    }
    return sorted(users);
}

QList<Id> DocumentData::storiesUsingCharacterStyle(Id style, bool withDerived) const
{
    const QSet<Id> family = styleFamily(characterStyles, style, withDerived);
    // Paragraph styles whose drop cap, list label or first lines take a style of the family.
    QSet<Id> paragraphUsers;
    for (const ParagraphStyle& paragraph : paragraphStyles) {
        // The merged properties of the whole based-on chain are tested, so a style that inherits
        // its drop cap style from a parent counts, and one that replaces the inherited value with
        // a style outside the family does not.
        if (setsCharStyleField(paragraphStyleParaProps(paragraph.id), family))
            paragraphUsers.insert(paragraph.id);
    }
    QList<Id> users;
    for (auto it = stories.cbegin(); it != stories.cend(); ++it) {
        const Story& text = **it;
        // A story uses the family through a run's style, through a paragraph style found above, or
        // through a paragraph's own overrides.
        const bool used = text.anyCharAttr([&](const CharAttr& attr) { return family.contains(attr.style); })
            || text.anyParaAttr([&](const ParaAttr& attr) {
                   return paragraphUsers.contains(attr.style) || setsCharStyleField(attr.props, family);
               });
        if (used)
            users.append(it.key());
    }
    return sorted(users);
}

QList<Id> DocumentData::objectsUsingObjectStyle(Id style, bool withDerived) const
{
    const QSet<Id> family = styleFamily(objectStyles, style, withDerived);
    QList<Id> users;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (family.contains((*it)->style))
            users.append(it.key());
    }
    return sorted(users);
}

QList<Id> DocumentData::objectsUsingSwatch(Id swatchId) const
{
    QList<Id> users;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // The resolved appearance counts a swatch that comes from the object style and leaves out
        // one that the object's own properties replace. Ids are compared directly: an object
        // painted with a tint swatch is not listed for the tint's base.
        if (paintsWith(appearance(**it), swatchId))
            users.append(it.key());
    }
    return sorted(users);
}

bool DocumentData::isSwatchUsed(Id swatchId) const
{
    UsedIds used;
    const IdRemap recorder = used.recorder();
    noteReferencesOutsideStories(*this, recorder);
    for (Swatch copy : swatches) {
        // The swatch's own record is skipped, so naming itself does not make it used.
        if (copy.id != swatchId)
            remapIds(copy, recorder);
    }
    if (used.swatches.contains(swatchId))
        return true;

    // Story attribute records, met through the same recorder; each stops at the first use.
    for (const auto& text : stories) {
        const bool named = text->anyCharAttr([&](const CharAttr& attr) {
            CharProps copy = attr.props;
            remapIds(copy, recorder);
            // The set did not hold the swatch before this walk, so the first record that brings it
            // in ends the search.
            return used.swatches.contains(swatchId);
        }) || text->anyParaAttr([&](const ParaAttr& attr) {
            ParaProps copy = attr.props;
            remapIds(copy, recorder);
            return used.swatches.contains(swatchId);
        });
        if (named)
            return true;
    }
    return false;
}

QSet<Id> DocumentData::usedSwatches() const
{
    UsedIds used;
    const IdRemap recorder = used.recorder();
    noteReferencesOutsideStories(*this, recorder);
    for (const auto& text : stories) {
        text->anyCharAttr([&](const CharAttr& attr) {
            CharProps copy = attr.props;
            remapIds(copy, recorder);
            // Returning false keeps the walk going, since every record has to be noted here.
            return false;
        });
        text->anyParaAttr([&](const ParaAttr& attr) {
            ParaProps copy = attr.props;
            remapIds(copy, recorder);
            return false;
        });
    }
    // A swatch that names itself does not use itself: each one's own names are met apart.
    for (Swatch copy : swatches) {
        UsedIds own;
        remapIds(copy, own.recorder());
        // If swatch 5 names 5 and 7, only 7 is added; 5 still counts when something else names it.
        own.swatches.remove(copy.id);
        used.swatches.unite(own.swatches);
    }
    return used.swatches;
}

bool DocumentData::isGradientSwatch(Id id) const
{
    const Swatch* found = swatch(id);
    return found && found->kind == SwatchKind::gradient;
}

QList<Id> DocumentData::imageFrames() const
{
    QList<Id> frames;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const PageObject& candidate = **it;
        if (candidate.kind == ObjectKind::graphicFrame && !candidate.image.link.isEmpty())
            frames.append(it.key());
    }
    return sorted(frames);
}

bool DocumentData::hasObjectOverrides(Id id) const
{
    const PageObject* found = object(id);
    if (!found || found->props.isEmpty())
        return false;
    // Properties that repeat the style's values are no override: the object counts only if its
    // resolved appearance differs from that of its style alone.
    return !(appearance(*found) == objectStyleAppearance(found->style));
}

} // namespace qv::model
