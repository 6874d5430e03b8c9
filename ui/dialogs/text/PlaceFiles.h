#pragma once

// Placing image and text files: the Place command with its file dialog, import options and
// report, and the functions that place files into the active document or hand them to the
// canvas's place tool.

#include "core/Id.h"
#include "io/placing/PlaceText.h"
#include "ui/contracts/ShellContext.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

/// How placing one file ended.
struct PlaceOutcome
{
    /// What became of the file.
    enum Status {
        NotPlaced = 0, ///< `message` says why (empty when the user cancelled)
        HandedToCanvas = 1, ///< the canvas's place tool holds it
        AtCaret = 2, ///< text inserted at the text caret, replacing the selected text
        IntoSelectedFrame = 3, ///< into the selected frame (`object`)
        IntoNewFrame = 4, ///< into a new frame (`object`) on the target page
    };
    int status = NotPlaced; ///< a `Status`
    core::Id object = core::kNoId; ///< the frame that received the file, for 3 and 4
    QString message; ///< why the file was not placed
    QStringList notes; ///< what the text import left out or changed
};

/// What a file chosen for placing is, from its type, first bytes and name.
struct PlaceableFile
{
    /// The kinds.
    enum Kind {
        Missing, ///< no such file
        Refused, ///< not a regular file, or neither image nor text: `message` says why
        Image, ///< its first bytes carry a placeable image format's signature
        Text, ///< `format` says which
    };
    Kind kind = Missing; ///< the kind
    io::TextFormat format = io::TextFormat::PlainText; ///< for text
    QString message; ///< for `Refused`
};

/// Bytes read of a chosen file to tell what it is (an SVG is recognised within them).
inline constexpr qint64 kPlaceSniffBytes = 4096;
/// Side of the frames made for several images without a canvas, points.
inline constexpr double kCascadeFrameSide = 144;
/// Offset of each further image frame, right and down, points.
inline constexpr double kCascadeStep = 12;

/// Classifies `path`. Only its first `kPlaceSniffBytes` are read, through the reader that never
/// opens a FIFO or device; a file that is neither a placeable image nor has a text format (by its
/// signature or suffix) is refused, so that a binary never becomes a story.
PlaceableFile classifyPlaceableFile(const QString& path);
/// True when `path` is a regular file whose first bytes are a placeable image's.
bool isPlaceableImage(const QString& path);

/// The Place command: asks for files (the start folder and the chosen folder in
/// "place/dialogFolder"), asks for the text import options when a text file is among them and
/// `showOptions`, Shift or "place/showImportOptions" wants it, places the files and reports what
/// failed. The single file's outcome, or the first that placed something; a zero outcome when
/// nothing was placed or the user cancelled.
PlaceOutcome placeFromDialog(const ShellContext& context, bool showOptions);
/// Places `paths` in order, texts before images; one outcome each. Without a canvas the images
/// go into new frames in a cascade from the margin corner, one undo step "Place", selected; an
/// image that cannot be placed leaves no frame. Reports nothing.
QList<PlaceOutcome> placeFiles(
    const ShellContext& context, const QStringList& paths, const io::TextImportOptions& options);
/// Places one file into the active document; reports nothing.
PlaceOutcome placeFile(const ShellContext& context, const QString& path, const io::TextImportOptions& options);
/// An image: to the canvas, else into the selected empty graphic frame or a new frame at its
/// natural size, one step "Place", selected. `document` is the active document, open and writable.
PlaceOutcome placeImageFile(const ShellContext& context, services::OpenDocument* document, const QString& path);
/// A text: replacing the text selection, else appended to the one selected text frame's story,
/// else to the canvas, else into a new frame filling the target page's margins; one step "Place".
PlaceOutcome placeTextFile(const ShellContext& context, services::OpenDocument* document, const QString& path,
    const io::TextImportOptions& options);
/// The selection's active page when `snapshot` has it, else the first page, else 0.
core::Id placeTargetPage(services::OpenDocument* document, const model::DocumentData& snapshot);

} // namespace qv::ui
