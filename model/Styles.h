#pragma once

// Paragraph, character and object styles. Each inherits the fields it does not
// set from its `basedOn` parent.

#include "core/Id.h"
#include "model/CharProps.h"
#include "model/ObjectProps.h"
#include "model/ParaProps.h"

#include <QString>

namespace qv::model {

/// A paragraph style: character and paragraph properties of a paragraph.
struct ParagraphStyle
{
    qv::core::Id id = qv::core::kNoId;
    QString name;
    qv::core::Id basedOn = qv::core::kNoId;
    qv::core::Id nextStyle = qv::core::kNoId; ///< style of the paragraph that follows
    QString shortcut; ///< keyboard shortcut text
    CharProps chars;
    ParaProps para;

    /// Member-wise comparison.
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

/// A character style.
struct CharacterStyle
{
    qv::core::Id id = qv::core::kNoId;
    QString name;
    qv::core::Id basedOn = qv::core::kNoId;
    QString shortcut; ///< keyboard shortcut text
    CharProps props;

    /// Member-wise comparison.
    friend bool operator==(const CharacterStyle&, const CharacterStyle&) = default;
};

/// An object style.
struct ObjectStyle
{
    qv::core::Id id = qv::core::kNoId;
    QString name;
    qv::core::Id basedOn = qv::core::kNoId;
    QString shortcut; ///< keyboard shortcut text
    ObjectProps props;

    /// Member-wise comparison.
    friend bool operator==(const ObjectStyle&, const ObjectStyle&) = default;
};

} // namespace qv::model
