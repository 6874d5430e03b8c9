#pragma once

// The clipboard of the desktop program: the selection of a document (objects, styled text or
// table cells) turned into clipboard data, and clipboard data pasted back as one undo step
// "Paste" (a cut is one step "Cut"). Free functions that keep no state: all they know comes from
// the document, the selection and the data they are given. Clipboard data from other
// applications is outside input: payloads are capped before they are parsed, a pasted grid
// never reaches past its table, and the image links of pasted objects stay paths that nothing
// reads or writes at paste time. GUI thread only.

#include "core/Id.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QMimeData;

namespace qv::model {
class Document;
class Selection;
struct ObjectsFragment;
}

namespace qv::services {

/// How a paste treats what it pastes.
enum class PasteMode : int {
    Normal = 0, ///< objects 12 pt right and down of where they were copied, text with its formats
    InPlace = 1, ///< objects at the page position they were copied from
    WithoutFormatting = 2, ///< text as plain text, tables cell for cell as plain text
};

/// Where the user wants a paste that lands on a page.
struct PasteTarget
{
    qv::core::Id page = qv::core::kNoId; ///< 0: the selection's active page
    std::optional<QPointF> point; ///< points from the target page's top-left corner
    qv::core::Id layer = qv::core::kNoId; ///< 0: no layer forced
};

/// What a paste did, or why it did nothing.
struct PasteResult
{
    bool ok = false; ///< something was pasted
    QString message; ///< the reason when `ok` is false; may be empty
    QList<qv::core::Id> objects; ///< the new top-level page objects (objects and text-frame pastes)
    qv::core::Id story = qv::core::kNoId; ///< the story that received text
    int position = 0; ///< where the pasted text begins in that story
    int length = 0; ///< characters inserted
    qv::core::Id anchoredObject = qv::core::kNoId; ///< the new inline object of an object anchored in text
    int cells = 0; ///< table cells that received text
};

namespace clipboard {

/// `probe`: nothing that can be pasted.
inline constexpr int kProbeNothing = 0;
/// `probe`: copied objects.
inline constexpr int kProbeObjects = 1;
/// `probe`: styled text (also cells).
inline constexpr int kProbeStyledText = 2;
/// `probe`: plain text only.
inline constexpr int kProbePlainText = 3;

/// MIME type of the picture offered with copied objects, rendered when a reader first asks.
inline constexpr const char* kImageMimeType = "application/x-qt-image";

/// Largest payload read: room for an object with the largest embedded image the format keeps
/// (256 MB, a third more in base64) and its text. Parsing needs several times this in memory, so
/// anything larger that another application offers is refused unread.
inline constexpr qsizetype kMaxPayloadBytes = qsizetype(512) * 1024 * 1024;
/// Longest plain text pasted, in UTF-16 code units: some thirty novels. Splitting and inserting
/// cost follows the length, so a larger text from another application is refused.
inline constexpr qsizetype kMaxPlainTextLength = 16'000'000;

/// What `data` offers: kProbeObjects, kProbeStyledText, kProbePlainText or kProbeNothing (also
/// for null); plain text counts only when not empty.
int probe(const QMimeData* data);

/// New clipboard data for the selection (cells first, then text, then objects), owned by the
/// caller; null when there is nothing to copy. A copy of objects offers their picture through
/// `render`, called at most once and only when a reader asks; an empty `render` offers none.
QMimeData* copySelection(
    qv::model::Document& document, qv::model::Selection& selection, const std::function<QImage()>& render);

/// `copySelection`, then removes exactly what was copied as one undo step "Cut"; null when
/// nothing was copied or the document is read-only.
QMimeData* cutSelection(
    qv::model::Document& document, qv::model::Selection& selection, const std::function<QImage()>& render);

/// Pastes `data` into the cell selection, the text selection or onto a page, in that order, as
/// one undo step; a failure leaves the document as it was (or, inside a caller's macro, leaves
/// the decision to the macro's owner) and says why.
PasteResult paste(qv::model::Document& document, qv::model::Selection& selection, const QMimeData* data,
    PasteMode mode, const PasteTarget& target);

/// The copied objects `data` holds, with their image links as paths only; false when `data` is
/// null or holds no objects (`error` untouched), or when the payload is too large or unreadable
/// (`error` says why).
bool readObjects(const QMimeData* data, qv::model::ObjectsFragment& out, QString& error);

} // namespace clipboard

} // namespace qv::services
