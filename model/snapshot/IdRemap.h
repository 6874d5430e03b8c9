#pragma once

#include "core/Id.h"

#include <QSet>

#include <functional>

namespace qv::model {

struct CharAttr;
struct CharProps;
struct CharacterStyle;
struct DocumentSettings;
struct ObjectProps;
struct ObjectStyle;
struct PageObject;
struct ParaAttr;
struct ParaProps;
struct ParagraphStyle;
struct Swatch;
struct Table;
class Story;

/// How each kind of id reference is rewritten; an empty function leaves that kind alone.
/// Every function must accept 0, which some references pass.
struct IdRemap
{
    std::function<core::Id(core::Id)> swatch;         ///< swatch references
    std::function<core::Id(core::Id)> paragraphStyle; ///< paragraph style references
    std::function<core::Id(core::Id)> characterStyle; ///< character style references
    std::function<core::Id(core::Id)> objectStyle;    ///< object style references
};

/// The swatch and style ids a walk of records has met.
struct UsedIds
{
    QSet<core::Id> swatches;        ///< swatch ids
    QSet<core::Id> paragraphStyles; ///< paragraph style ids
    QSet<core::Id> characterStyles; ///< character style ids
    QSet<core::Id> objectStyles;    ///< object style ids

    /// A remap that notes every id it is shown here and returns it unchanged.
    /// The returned functions refer to this object, which must outlive them.
    IdRemap recorder();
};

/// Rewrites the swatch references of a character property set; true when an id changed.
bool remapIds(CharProps& props, const IdRemap& remap);
/// Rewrites the style and swatch references of a paragraph property set.
bool remapIds(ParaProps& props, const IdRemap& remap);
/// Rewrites the swatch and paragraph style references of an object property set.
bool remapIds(ObjectProps& props, const IdRemap& remap);
/// Rewrites a run attribute's character style (always passed) and its properties.
bool remapIds(CharAttr& attr, const IdRemap& remap);
/// Rewrites a paragraph attribute's paragraph style (always passed) and its properties.
bool remapIds(ParaAttr& attr, const IdRemap& remap);
/// Rewrites a character style's parent and property references; its own id stays.
bool remapIds(CharacterStyle& style, const IdRemap& remap);
/// Rewrites a paragraph style's parent, next style and property references; its own id stays.
bool remapIds(ParagraphStyle& style, const IdRemap& remap);
/// Rewrites an object style's parent and property references; its own id stays.
bool remapIds(ObjectStyle& style, const IdRemap& remap);
/// Rewrites a page object's object style and the references in its overrides.
bool remapIds(PageObject& object, const IdRemap& remap);
/// Rewrites a tint's base or a gradient's stop swatches.
bool remapIds(Swatch& swatch, const IdRemap& remap);
/// Rewrites the swatches of a table's border, alternating fills and every cell.
bool remapIds(Table& table, const IdRemap& remap);
/// Rewrites the style and swatch references of the footnote and contents settings.
bool remapIds(DocumentSettings& settings, const IdRemap& remap);
/// Rewrites every attribute record of a story; unchanged records stay shared.
bool remapIds(Story& story, const IdRemap& remap);

} // namespace qv::model
