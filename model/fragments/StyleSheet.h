#pragma once

// Styles and swatches that travel between documents by name.

#include "core/ColorValue.h"
#include "core/Id.h"
#include "model/snapshot/IdRemap.h"
#include "model/Styles.h"
#include "model/Swatch.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace qv::model {

class DocumentData;

/// A self-contained set of swatches and styles; ids are those of the source or local ones.
struct StyleSheet
{
    QList<Swatch> swatches; ///< never a built-in swatch when extracted from a document
    QList<ParagraphStyle> paragraphStyles; ///< paragraph styles
    QList<CharacterStyle> characterStyles; ///< character styles
    QList<ObjectStyle> objectStyles; ///< object styles

    /// Id of the first swatch of that exact name; adds a process swatch of `color` when none.
    qv::core::Id swatchNamed(const QString& name, const qv::core::ColorValue& color);
    /// The first character style of that exact name, added empty when missing.
    CharacterStyle& characterStyleNamed(const QString& name);
    /// The first paragraph style of that exact name, added empty when missing.
    ParagraphStyle& paragraphStyleNamed(const QString& name);

    /// Whether the sheet holds no record at all.
    bool isEmpty() const;

    /// Member-wise comparison.
    friend bool operator==(const StyleSheet&, const StyleSheet&) = default;
};

/// Which draft id each incoming swatch and style id became after a merge.
struct StyleMapping
{
    bool identity = false; ///< the content stays in its own document: nothing is rewritten
    QHash<qv::core::Id, qv::core::Id> swatches; ///< incoming swatch id to draft id
    QHash<qv::core::Id, qv::core::Id> paragraphStyles; ///< incoming paragraph style id to draft id
    QHash<qv::core::Id, qv::core::Id> characterStyles; ///< incoming character style id to draft id
    QHash<qv::core::Id, qv::core::Id> objectStyles; ///< incoming object style id to draft id

    /// The id functions of this mapping; they hold their own copies of the hashes.
    IdRemap remap() const;

    /// The mapping that keeps every style and swatch id: the content stays in its document.
    static StyleMapping sameDocument()
    {
        StyleMapping mapping;
        mapping.identity = true;
        return mapping;
    }
};

/// The styles and swatches named in `used`, closed over every reference, sorted by id.
StyleSheet extractStyleSheet(const DocumentData& data, UsedIds used);

/// Source of fresh record ids for a merge (a draft's id counter).
using NewIdSource = std::function<qv::core::Id()>;

/// Merges `sheet` into the style and swatch lists of `data` by name; the work behind `Draft::mapSheet`.
/// `replace` lets incoming records overwrite same-name records that are not built-in swatches.
StyleMapping mergeStyleSheet(
    DocumentData& data, const StyleSheet& sheet, bool replace, const NewIdSource& newId);

/// Id of the first character style of that name in `data`, added empty when missing; 0 for "".
qv::core::Id characterStyleNamedIn(DocumentData& data, const QString& name, const NewIdSource& newId);
/// Id of the first paragraph style of that name in `data`, added empty when missing; 0 for "".
qv::core::Id paragraphStyleNamedIn(DocumentData& data, const QString& name, const NewIdSource& newId);

} // namespace qv::model
