#pragma once

// The text a panel acts on, and its formatting read and written as a whole.

#include "core/Id.h"
#include "model/CharProps.h"
#include "model/ParaProps.h"
#include "model/document/OperationTypes.h"
#include "model/story/TextAttributes.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv::model {
class Document;
class DocumentData;
class Selection;
class Story;
} // namespace qv::model

namespace qv::ui {

/// What a text panel means by "the text": a caret, a text range, the stories of selected table
/// cells, or the whole stories of the selected text frames. A snapshot of the selection, built
/// anew for every refresh and every edit.
struct TextTarget
{
    /// What was targeted.
    enum Kind : qint32 {
        none = 0, ///< nothing usable: no ranges
        caret = 1, ///< a collapsed text selection: one range of length 0
        textRange = 2, ///< a text selection: one range of length > 0
        tableCells = 3, ///< one whole cell story per selected, uncovered cell
        frames = 4, ///< one whole story per selected text frame (groups expanded), each once
    };
    /// One targeted stretch of a story.
    struct Range
    {
        core::Id story = core::kNoId;
        qint32 start = 0;
        qint32 length = 0;

        friend bool operator==(const Range&, const Range&) = default;
    };

    Kind kind = none;
    QList<Range> ranges;

    /// Whether there is anything to read or write.
    bool isUsable() const { return kind != none && !ranges.isEmpty(); }
};

/// Distinct property sets a common-format read merges, and paragraphs it reads, before it stops:
/// a refresh stays fast on a whole-story selection. Past it the result is left unset (mixed).
inline constexpr int commonPropsRunLimit = 4000;

/// The target of the selection in `data` (see TextTarget::Kind); none without a selection.
TextTarget textTargetOf(const model::DocumentData& data, const model::Selection* selection);

/// The character properties every run of the target shares (fully resolved); a field that
/// differs is unset. For a caret: the typing format or the attribute typed text would take.
/// Reads distinct formatting once; unset (mixed) throughout when it holds more distinct formats
/// than commonPropsRunLimit.
model::CharProps commonCharProps(
    const model::DocumentData& data, const model::Selection* selection, const TextTarget& target);
/// The character style every run of the target uses; no value when they differ or past the
/// limit. `hasOverrides` (when given): some run carries overrides of its own.
std::optional<quint64> commonCharacterStyle(const model::DocumentData& data, const model::Selection* selection,
    const TextTarget& target, bool* hasOverrides);
/// The paragraph properties every paragraph of the target shares (fully resolved).
model::ParaProps commonParaProps(const model::DocumentData& data, const TextTarget& target);
/// The paragraph style every paragraph of the target uses; no value when they differ or past the
/// limit. `hasOverrides` (when given): some paragraph or run of it carries overrides.
std::optional<quint64> commonParagraphStyle(
    const model::DocumentData& data, const TextTarget& target, bool* hasOverrides);

/// Applies character properties to the target as one step named `label`; at a caret inside text
/// they become the typing format instead (no step). False when nothing could be applied.
bool applyCharProps(model::Document* document, model::Selection* selection, const TextTarget& target,
    const model::CharProps& props, const QString& label);
/// Applies a character style (0: none), optionally dropping overrides; the caret rule as above.
bool applyCharacterStyle(model::Document* document, model::Selection* selection, const TextTarget& target,
    quint64 style, bool clearOverrides, const QString& label);
/// Applies paragraph properties to every paragraph the target touches as one step.
bool applyParaProps(
    model::Document* document, const TextTarget& target, const model::ParaProps& props, const QString& label);
/// Applies a paragraph style to every paragraph the target touches as one step.
bool applyParagraphStyle(model::Document* document, const TextTarget& target, quint64 style,
    model::ClearOverrides mode, const QString& label);
/// Clears overrides of the target (a caret: of its paragraph, and of the typing format).
bool clearTextOverrides(model::Document* document, model::Selection* selection, const TextTarget& target,
    model::ClearOverrides mode, const QString& label);

/// What text typed at `position` takes: the typing format when set, else the story's insertion
/// attribute (an empty attribute when it has none).
model::CharAttr typingCharAttr(const model::Story& story, const model::Selection& selection, int position);
/// Whether the paragraph holding `position` has no characters besides its separator.
bool isEmptyParagraphAt(const model::Story& story, int position);

} // namespace qv::ui
