// Placing files into the active document: what a chosen file is, the canvas hand-over, and the
// places a file goes to without a canvas.

#include "ui/dialogs/text/PlaceFiles.h"

#include "io/files/RegularFile.h"
#include "io/image/ImageFormat.h"
#include "io/placing/ImagePlacement.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/UndoMacro.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/text/TextFrameOptionsDialog.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qv::ui {

namespace {

QString placeMessage(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// The status stays at its default, NotPlaced, so only the message has to be set.
PlaceOutcome notPlaced(const QString& message)
{
    PlaceOutcome outcome;
    outcome.message = message;
    return outcome;
}

/// Why an image was not placed: `reason`, or the general message when it gives none.
QString imageFailure(const QString& reason)
{
    return reason.isEmpty() ? placeMessage("The image could not be placed.") : reason;
}

// Callers pass `object` only for the two frame outcomes; for the caret and the canvas it stays
// kNoId.
PlaceOutcome placedInto(int status, core::Id object = core::kNoId)
{
    PlaceOutcome outcome;
    outcome.status = status;
    outcome.object = object;
    return outcome;
}

/// The suffixes that name a text format without a signature of its own; "doc" goes to the reader,
/// which says how to place such a file.
bool hasTextSuffix(const QString& path)
{
    // Compared with the lower-cased part after the last dot: "README.MD" matches through "md",
    // while "notes.txt.bak" gives "bak" and does not.
    static const QStringList suffixes { QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("md"),
        QStringLiteral("markdown"), QStringLiteral("mdown"), QStringLiteral("mkd"), QStringLiteral("rtf"),
        QStringLiteral("docx"), QStringLiteral("doc") };
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

/// Why the active document takes no file; empty when it does.
QString whyNotPlaceable(services::OpenDocument* open)
{
    // The null test has to come first, since the next test uses the document.
    if (!open)
        return placeMessage("Open or create a document first.");
    if (open->isReadOnly())
        return placeMessage("This document is read-only.");
    return {};
}

services::OpenDocument* placingDocument(const ShellContext& context)
{
    return context.session ? context.session->activeDocument() : nullptr;
}

/// A text file read for placing: the fragment, or why there is none.
struct PreparedText
{
    model::StoryFragment fragment;
    QStringList notes;
    QString error;
};

// Touches no document. Callers check `error` before using the fragment, and pass `notes` on
// whether or not placing succeeds.
PreparedText prepareText(const QString& path, const io::TextImportOptions& options)
{
    PreparedText prepared;
    prepared.fragment = io::placeText(path, options, &prepared.notes, &prepared.error);
    // A fragment without characters still counts as content when it has anchors. An error from the
    // import is kept rather than replaced by this message.
    if (prepared.error.isEmpty() && prepared.fragment.text.isEmpty() && prepared.fragment.anchors.isEmpty())
        prepared.error = placeMessage("\"%1\" has no text to place.").arg(QFileInfo(path).fileName());
    return prepared;
}

/// The first selected graphic frame without an image; 0 when none.
core::Id emptySelectedGraphicFrame(services::OpenDocument* open, const model::DocumentData& snapshot)
{
    // An id in the selection need not be in the snapshot, hence the null test. Frames that already
    // have an image link are passed over, so their image is not replaced.
    for (const core::Id id : open->selection()->objects()) {
        const model::PageObject* object = snapshot.object(id);
        if (object && object->kind == model::ObjectKind::graphicFrame && object->image.link.isEmpty())
            return id;
    }
    return core::kNoId;
}

/// Replaces the text selection (or inserts at the caret) by the fragment, one step "Place".
PlaceOutcome placeAtCaret(services::OpenDocument* open, const model::StoryFragment& fragment)
{
    model::Document& document = *open->document();
    const model::Selection::TextRange range = open->selection()->text();
    // A selection made backwards has its anchor after its cursor: anchor 9 and cursor 4 give lo 4
    // and hi 9, so five positions are deleted and the fragment goes in at 4.
    const int lo = std::min(range.anchor, range.cursor);
    const int hi = std::max(range.anchor, range.cursor);
    // Deletion and insertion share this macro, so that one undo brings back the replaced text, and
    // a failed insertion does not leave the deletion behind.
    services::UndoMacro macro(document, placeMessage("Place"));
    int inserted = 0;
    // A bare caret has nothing to delete. If the deletion fails, pasteText is skipped and
    // `inserted` stays 0, which leads to the failure branch below.
    if (lo == hi || document.deleteText(range.story, lo, hi - lo, false))
        inserted = document.pasteText(range.story, lo, fragment);
    if (inserted <= 0) {
        // Copied before cancel(), which works on the same document and could change its last
        // error.
        const QString error = document.lastError();
        macro.cancel();
        return notPlaced(error.isEmpty() ? placeMessage("The text could not be placed here.") : error);
    }
    macro.commit();
    // The caret ends up behind the new text: 12 positions inserted at 4 put it at 16, with nothing
    // selected.
    open->selection()->setText(range.story, lo + inserted, lo + inserted);
    return placedInto(PlaceOutcome::AtCaret);
}

/// Appends the fragment to the story of the one selected text frame; false when there is none or
/// nothing went in.
bool appendToSelectedFrame(services::OpenDocument* open, const model::StoryFragment& fragment, core::Id* frame)
{
    const QList<core::Id> frames = selectedTextFrames(open);
    // With no frame or several there is no single destination, so placeFragment goes on to the
    // canvas.
    if (frames.size() != 1)
        return false;
    model::Document& document = *open->document();
    // `object` and `story` point into this snapshot, so it has to be held until pasteText has been
    // given the story id and length.
    const std::shared_ptr<const model::DocumentData> snapshot = document.data();
    const model::PageObject* object = snapshot->object(frames.constFirst());
    const model::Story* story = object ? snapshot->story(object->story) : nullptr;
    if (!story)
        return false;
    services::UndoMacro macro(document, placeMessage("Place"));
    // A count above zero is the success passed to finish(). On false the caller tries the next
    // destination, so nothing may be left half done here.
    if (!macro.finish(document.pasteText(object->story, story->length(), fragment) > 0))
        return false;
    *frame = frames.constFirst();
    return true;
}

/// A new text frame filling the target page's margins, holding the fragment; one step "Place".
PlaceOutcome placeInNewTextFrame(services::OpenDocument* open, const model::StoryFragment& fragment)
{
    model::Document& document = *open->document();
    const std::shared_ptr<const model::DocumentData> snapshot = document.data();
    const core::Id page = placeTargetPage(open, *snapshot);
    // Opened before the frame is added, so that the frame and its text are undone together, and a
    // failed paste takes the empty frame with it.
    services::UndoMacro macro(document, placeMessage("Place"));
    const core::Id frame = document.addObject(
        model::makeRectObject(model::ObjectKind::textFrame, snapshot->marginRect(page)), page, false);
    // The snapshot above was taken before the frame existed, so the document is asked for its
    // current data to find the story that belongs to the new frame.
    const model::PageObject* made = frame != core::kNoId ? document.data()->object(frame) : nullptr;
    if (!made || made->story == core::kNoId || document.pasteText(made->story, 0, fragment) <= 0) {
        const QString error = document.lastError();
        macro.cancel();
        return notPlaced(error.isEmpty() ? placeMessage("The text could not be placed.") : error);
    }
    macro.commit();
    // Set only after the commit, so a failed attempt leaves the selection as it was.
    open->selection()->setObjects({ frame });
    return placedInto(PlaceOutcome::IntoNewFrame, frame);
}

/// Where a prepared text goes: the text selection, the one selected text frame, the canvas, a
/// new frame.
PlaceOutcome placeFragment(const ShellContext& context, services::OpenDocument* open,
    const model::StoryFragment& fragment, const QString& label)
{
    // A caret counts too, not just selected text. The result is final: if inserting there fails,
    // no other destination is tried.
    if (open->selection()->text().story != core::kNoId)
        return placeAtCaret(open, fragment);
    core::Id frame = core::kNoId;
    if (appendToSelectedFrame(open, fragment, &frame))
        return placedInto(PlaceOutcome::IntoSelectedFrame, frame);
    // When the canvas accepts the fragment, this function changes nothing in the document and
    // opens no undo step.
    if (context.services && context.services->placeText(fragment, label))
        return placedInto(PlaceOutcome::HandedToCanvas);
    return placeInNewTextFrame(open, fragment);
}

/// One text file of several: to the canvas, else into a frame of its own, whatever was selected.
PlaceOutcome placeTextAmongSeveral(const ShellContext& context, services::OpenDocument* open, const QString& path,
    const io::TextImportOptions& options)
{
    const PreparedText prepared = prepareText(path, options);
    PlaceOutcome outcome;
    if (!prepared.error.isEmpty()) {
        outcome = notPlaced(prepared.error);
    } else if (context.services && context.services->placeText(prepared.fragment, QFileInfo(path).fileName())) {
        outcome = placedInto(PlaceOutcome::HandedToCanvas);
    } else {
        // Neither a caret nor a selected frame receives the text here. If making the frame fails,
        // the selection stays empty; otherwise it holds the new frame.
        open->selection()->clear();
        outcome = placeInNewTextFrame(open, prepared.fragment);
    }
    // Set last because each branch above assigns a whole outcome, which would wipe notes set
    // earlier.
    outcome.notes = prepared.notes;
    return outcome;
}

/// The images of several files in new frames of the cascade, one step "Place"; a failed image
/// keeps no frame, and the cascade closes up behind it. The frames made become the selection.
void placeImageCascade(services::OpenDocument* open, const QStringList& paths, const QList<int>& indexes,
    QList<PlaceOutcome>* outcomes)
{
    // One macro spans the loop, so a single undo removes the whole cascade. Failures inside the
    // loop must not cancel it, or the images already placed would be lost.
    model::Document& document = *open->document();
    services::LinkService* links = open->linkService();
    QList<core::Id> made;
    services::UndoMacro macro(document, placeMessage("Place"));
    for (const int index : indexes) {
        // `index` is a position in `paths` and in `outcomes`, not in `indexes`. The reference
        // writes straight into the caller's list.
        PlaceOutcome& outcome = (*outcomes)[index];
        // Without a link service each image gets the general message, and the empty `made` then
        // cancels the macro.
        if (!links) {
            outcome.message = imageFailure(QString());
            continue;
        }
        // Taken again in each round, since the previous round changed the document.
        const std::shared_ptr<const model::DocumentData> snapshot = document.data();
        const core::Id page = placeTargetPage(open, *snapshot);
        // Counts the frames made, not the files tried. If the second of three images fails, the
        // offsets tried are 0, 12 and 12, so the third takes the place of the second.
        const double offset = kCascadeStep * double(made.size());
        // Each frame is a square of fixed size, whereas placeImageFile gives a new frame the size
        // of its image.
        const QRectF rect(snapshot->marginRect(page).topLeft() + QPointF(offset, offset),
            QSizeF(kCascadeFrameSide, kCascadeFrameSide));
        const core::Id frame
            = document.addObject(model::makeRectObject(model::ObjectKind::graphicFrame, rect), page, false);
        if (frame == core::kNoId) {
            outcome.message = document.lastError();
            continue;
        }
        const services::OpResult linked = links->relink(frame, paths.at(index));
        // Only this image's frame is removed; the loop goes on with the others inside the same
        // macro.
        if (!linked.ok) {
            document.deleteObjects({ frame });
            outcome.message = imageFailure(linked.message);
            continue;
        }
        outcome = placedInto(PlaceOutcome::IntoNewFrame, frame);
        made.append(frame);
    }
    // With no frame made there is nothing worth an undo step, and the selection stays untouched.
    if (made.isEmpty()) {
        macro.cancel();
        return;
    }
    macro.commit();
    open->selection()->setObjects(made);
}

} // namespace

PlaceableFile classifyPlaceableFile(const QString& path)
{
    PlaceableFile file;
    const QFileInfo info(path);
    // exists() follows symbolic links and is false for a dangling one. The second test keeps such
    // a link from being called missing; it goes on to the read below, whose failure gives a more
    // precise reason.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return file;
    // Set ahead of the checks, so that the early returns below only need to fill in the message.
    file.kind = PlaceableFile::Refused;
    QByteArray head;
    QString reason;
    if (io::readRegularFileHead(path, kPlaceSniffBytes, &head, &reason) != io::FileReadStatus::ok) {
        // A directory exists but is not a file and gets its own message. A file without read
        // permission or a dangling link gets the one built from the reader's reason.
        file.message = info.exists() && !info.isFile() ? placeMessage("Only a regular file can be placed.")
                                                       : io::cannotOpenMessage(path, reason);
        return file;
    }
    // Tested before the text formats and without looking at the name, so a PNG called "photo.txt"
    // is still placed as an image.
    if (io::sniffImageFormat(head.constData(), head.size()) != io::ImageFormat::None) {
        file.kind = PlaceableFile::Image;
        return file;
    }
    file.format = io::sniffTextFormat(path, head);
    // PlainText alone is not proof of text, so the suffix has to confirm it: with that result
    // "notes.md" is accepted and "data.bin" refused. A format other than PlainText needs no known
    // suffix.
    if (file.format == io::TextFormat::PlainText && !hasTextSuffix(path)) {
        file.message = placeMessage("This is neither an image nor a text file that can be placed.");
        return file;
    }
    file.kind = PlaceableFile::Text;
    return file;
}

bool isPlaceableImage(const QString& path)
{
    return classifyPlaceableFile(path).kind == PlaceableFile::Image;
}

core::Id placeTargetPage(services::OpenDocument* document, const model::DocumentData& snapshot)
{
    // Both the document and its selection may be null here; the first page of the snapshot is then
    // used.
    const core::Id active = document && document->selection() ? document->selection()->activePage() : core::kNoId;
    // The active page is checked against the snapshot, because callers go on to use the id with
    // that same snapshot.
    if (active != core::kNoId && snapshot.page(active))
        return active;
    return snapshot.pages.isEmpty() ? core::kNoId : snapshot.pages.constFirst().id;
}

// Does not check `open` itself; placeFile has already refused a null or read-only document.
PlaceOutcome placeImageFile(const ShellContext& context, services::OpenDocument* open, const QString& path)
{
    // The canvas comes first, even when an empty graphic frame is selected. That frame is looked
    // for only if the canvas does not take the file.
    if (context.services && context.services->placeFiles({ path }))
        return placedInto(PlaceOutcome::HandedToCanvas);
    model::Document& document = *open->document();
    const std::shared_ptr<const model::DocumentData> snapshot = document.data();
    const core::Id target = emptySelectedGraphicFrame(open, *snapshot);
    // Probed even when a frame is waiting, so an unusable image is turned down before an undo step
    // is opened.
    const io::ImagePlacementInfo probe = io::probeImageForPlacing(path, open->folder());
    if (!probe.ok)
        return notPlaced(imageFailure(probe.error));
    services::LinkService* links = open->linkService();
    if (!links)
        return notPlaced(imageFailure(QString()));
    services::UndoMacro macro(document, placeMessage("Place"));
    // `frame` will name the receiving frame, while `target` keeps whether it existed before; the
    // final status depends on that difference.
    core::Id frame = target;
    if (frame == core::kNoId) {
        const core::Id page = placeTargetPage(open, *snapshot);
        const QRectF rect(snapshot->marginRect(page).topLeft(), probe.pointSize);
        frame = document.addObject(model::makeRectObject(model::ObjectKind::graphicFrame, rect), page, false);
    }
    // A frame that could not be added is turned into a failed result, so the single check below
    // covers both steps. lastError() is read only in that case.
    const services::OpResult linked
        = frame != core::kNoId ? links->relink(frame, path) : services::OpResult::failure(document.lastError());
    if (!linked.ok) {
        // Takes back a frame added above along with the step.
        macro.cancel();
        return notPlaced(imageFailure(linked.message));
    }
    macro.commit();
    open->selection()->setObjects({ frame });
    return placedInto(target != core::kNoId ? PlaceOutcome::IntoSelectedFrame : PlaceOutcome::IntoNewFrame, frame);
}

PlaceOutcome placeTextFile(const ShellContext& context, services::OpenDocument* open, const QString& path,
    const io::TextImportOptions& options)
{
    // The file is read before a destination is chosen, so an unreadable or empty one leaves
    // document and selection alone.
    const PreparedText prepared = prepareText(path, options);
    if (!prepared.error.isEmpty()) {
        PlaceOutcome outcome = notPlaced(prepared.error);
        outcome.notes = prepared.notes;
        return outcome;
    }
    PlaceOutcome outcome = placeFragment(context, open, prepared.fragment, QFileInfo(path).fileName());
    outcome.notes = prepared.notes;
    return outcome;
}

PlaceOutcome placeFile(const ShellContext& context, const QString& path, const io::TextImportOptions& options)
{
    services::OpenDocument* open = placingDocument(context);
    // Checked before the file is looked at: with a read-only document even a missing file gets the
    // read-only message.
    if (const QString refusal = whyNotPlaceable(open); !refusal.isEmpty())
        return notPlaced(refusal);
    const PlaceableFile file = classifyPlaceableFile(path);
    switch (file.kind) {
    case PlaceableFile::Missing:
        return notPlaced(placeMessage("The file does not exist."));
    case PlaceableFile::Refused:
        return notPlaced(file.message);
    case PlaceableFile::Image:
        return placeImageFile(context, open, path);
    // Leaves the switch for the return below it, so that the function ends in a return whatever
    // the kind.
    case PlaceableFile::Text:
        break;
    }
    return placeTextFile(context, open, path, options);
}

QList<PlaceOutcome> placeFiles(
    const ShellContext& context, const QStringList& paths, const io::TextImportOptions& options)
{
    // Created at full length with every entry NotPlaced, because entries are filled by index and
    // not in order: images get theirs after the texts.
    QList<PlaceOutcome> outcomes(paths.size());
    services::OpenDocument* open = placingDocument(context);
    if (const QString refusal = whyNotPlaceable(open); !refusal.isEmpty()) {
        for (PlaceOutcome& outcome : outcomes)
            outcome.message = refusal;
        return outcomes;
    }
    // One file takes the full route with caret and selected frame. The code below is for several
    // files, which do not compete for those places.
    if (paths.size() == 1) {
        outcomes[0] = placeFile(context, paths.constFirst(), options);
        return outcomes;
    }
    QStringList images;
    QList<int> imageIndexes;
    // Texts are placed during this loop and images only collected, so each text is complete before
    // the first image is handled.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const PlaceableFile file = classifyPlaceableFile(paths.at(i));
        if (file.kind == PlaceableFile::Missing) {
            outcomes[i].message = placeMessage("The file does not exist.");
        } else if (file.kind == PlaceableFile::Refused) {
            outcomes[i].message = file.message;
        } else if (file.kind == PlaceableFile::Image) {
            // The two lists stay in step: "a.png", "b.txt", "c.png" give the images a and c with
            // the indexes 0 and 2, which lead back to their outcomes.
            images.append(paths.at(i));
            imageIndexes.append(int(i));
        } else {
            outcomes[i] = placeTextAmongSeveral(context, open, paths.at(i), options);
        }
    }
    if (images.isEmpty())
        return outcomes;
    // The canvas gets all images in one call, and its single answer counts for every one of them.
    if (context.services && context.services->placeFiles(images)) {
        for (const int index : std::as_const(imageIndexes))
            outcomes[index].status = PlaceOutcome::HandedToCanvas;
        return outcomes;
    }
    // Gets the full `paths`, not `images`, because the indexes refer to positions in the full
    // list.
    placeImageCascade(open, paths, imageIndexes, &outcomes);
    return outcomes;
}

} // namespace qv::ui
