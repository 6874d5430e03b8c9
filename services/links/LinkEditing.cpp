// The link edits of the link service: relinking (one frame or by folder), updating, embedding
// and unembedding. Each runs on the GUI thread, probes and reads files there, and is one undo step.

#include "services/links/LinkFiles.h"
#include "services/links/LinkService_p.h"

#include "io/files/AtomicWrite.h"
#include "io/files/RegularFile.h"
#include "io/placing/ImagePlacement.h"
#include "io/placing/LinkPaths.h"
#include "model/document/Document.h"
#include "model/format/RecordJson.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::services {

using core::Id;

namespace {

/// Numbered names ("photo 2.jpg", "photo 3.jpg", ...) tried for an unembedded image before the
/// write gives up, so that a folder full of them cannot keep it going.
constexpr int kMaxNumberedNames = 10000;
/// The name of embedded data written out without a name of its own.
constexpr char16_t kDefaultImageName[] = u"image";

QString noImageText()
{
    return LinkService::tr("The frame holds no image.");
}

/// The placement after the image moved to a file of `points` and `pixels`: the content scale
/// changes by the ratio of the old and the new size, so that the image keeps its size on the page.
void keepPlacedSize(model::ImagePlacement& image, const QSizeF& points, const QSize& pixels)
{
    const QSizeF old = image.naturalSize;
    if (old.width() > 0 && old.height() > 0) {
        image.scaleX *= old.width() / points.width();
        image.scaleY *= old.height() / points.height();
    }
    image.naturalSize = points;
    image.pixelSize = pixels;
}

/// The `counter`th name for `name` in a folder: the name itself, then "photo 2.jpg", "photo 3.jpg".
QString numberedName(const QString& name, int counter)
{
    if (counter < 2)
        return name;
    const QFileInfo info(name);
    const QString suffix = info.completeSuffix();
    return QStringLiteral("%1 %2%3")
        .arg(info.baseName())
        .arg(counter)
        .arg(suffix.isEmpty() ? QString() : u'.' + suffix);
}

} // namespace

// ---- Retarget ----

OpResult LinkService::Private::retarget(Id frame, const QString& path, const QString& label)
{
    const std::shared_ptr<const model::DocumentData> data = document.data();
    const model::PageObject* object = data->object(frame);
    if (!object || object->image.link.isEmpty())
        return OpResult::failure(noImageText());
    if (!QFileInfo(path).isFile())
        return notARegularFileFailure(path);
    const ImageMeta meta = backend.probeFile(path);
    if (!meta.ok) {
        return OpResult::failure(
            tr("\"%1\" cannot be read as an image: %2").arg(QFileInfo(path).fileName(), meta.error));
    }
    const model::ImageLink previous = object->image.link;
    const QSizeF points = meta.pointSize();
    const bool resized = meta.pixelSize != object->image.pixelSize || points != object->image.naturalSize;
    const model::ImageLink link = io::imageLinkForFile(path, QString());

    UndoMacro macro(document, label);
    bool ok = document.updateLink(frame, link);
    if (ok && resized && points.width() > 0 && points.height() > 0) {
        ok = document.editObject(frame, label, [&](model::PageObject& edited) {
            keepPlacedSize(edited.image, points, meta.pixelSize);
            return true;
        });
    }
    if (!ok)
        return macro.finish(OpResult::failure(document.lastError()));
    macro.commit();
    rememberFile(link, meta);
    dropImage(previous, frame);
    dropImage(link, frame);
    Q_EMIT q.linksChanged();
    return OpResult::success();
}

OpResult LinkService::relinkFrames(Id frame, const QString& path)
{
    return d->retarget(frame, path, QStringLiteral("Relink"));
}

OpResult LinkService::update(Id frame)
{
    const LinkInfo row = linkInfo(frame);
    if (row.frame == core::kNoId)
        return OpResult::failure(noImageText());
    if (row.embedded)
        return OpResult::failure(tr("An embedded image has no file to update from."));
    return d->retarget(frame, row.path, QStringLiteral("Update Link"));
}

int LinkService::updateAll()
{
    // The files themselves decide, not the status table: a check may not have seen them yet.
    const std::shared_ptr<const model::DocumentData> data = d->document.data();
    QList<std::pair<Id, QString>> changed;
    for (const Id frame : data->imageFrames()) {
        const model::ImageLink& link = data->object(frame)->image.link;
        if (link.embedded)
            continue;
        const io::LinkedFileFacts facts = io::linkedFileFacts(link.absolutePath);
        if (facts.fileSize < 0)
            continue;
        // A size or time the link never recorded counts as changed: the update records it.
        const bool recorded = link.fileSize > 0 && link.modifiedMs > 0;
        if (!recorded || facts.fileSize != link.fileSize || facts.modifiedMs != link.modifiedMs)
            changed.append({ frame, link.absolutePath });
    }
    if (changed.isEmpty())
        return 0;
    UndoMacro macro(d->document, QStringLiteral("Update All Links"));
    int updated = 0;
    for (const auto& [frame, path] : changed) {
        if (d->retarget(frame, path, QStringLiteral("Update Link")).ok)
            ++updated;
    }
    macro.commit();
    return updated;
}

// ---- Relink to a folder ----

RelinkToFolderResult LinkService::relinkToFolder(
    const QString& folder, const QList<Id>& frames, bool searchSubfolders)
{
    RelinkToFolderResult result;
    QList<LinkInfo> candidates;
    for (const LinkInfo& row : links()) {
        if (row.embedded)
            continue;
        if (frames.isEmpty() ? row.status == kLinkMissing : frames.contains(row.frame))
            candidates.append(row);
    }
    if (candidates.isEmpty())
        return result;

    const FolderFileNames files(folder, searchSubfolders);
    if (files.isCut()) {
        result.searchCut = true;
        result.notice
            = tr("The folder holds more than %1 files and folders; the files after them were not searched.")
                  .arg(FolderFileNames::kMaxEntries);
    }
    UndoMacro macro(d->document, QStringLiteral("Relink to Folder"));
    for (const LinkInfo& row : candidates) {
        const QString path = files.find(row.name);
        if (!path.isEmpty() && d->retarget(row.frame, path, QStringLiteral("Relink")).ok) {
            ++result.relinked;
            result.frames.append(row.frame);
        } else {
            ++result.failed;
        }
    }
    macro.commit();
    return result;
}

// ---- Embed and unembed ----

OpResult LinkService::embed(Id frame)
{
    const LinkInfo row = linkInfo(frame);
    if (row.frame == core::kNoId)
        return OpResult::failure(noImageText());
    if (row.embedded)
        return OpResult::success();
    // The document file keeps no embedded file above this size: it could not be read back.
    if (QFileInfo(row.path).size() > model::kMaxEmbeddedFileBytes) {
        return OpResult::failure(tr("The linked file \"%1\" is larger than %2 MB and cannot be embedded.")
                                     .arg(row.name)
                                     .arg(model::kMaxEmbeddedFileBytes / (1024 * 1024)));
    }
    QByteArray bytes;
    if (io::readRegularFile(row.path, model::kMaxEmbeddedFileBytes, &bytes, nullptr)
        != io::FileReadStatus::ok)
        return OpResult::failure(tr("The linked file \"%1\" cannot be read.").arg(row.name));
    // The file may have changed since it was placed: only bytes that read as an image are kept.
    const ImageMeta meta = d->backend.probeData(bytes, row.name);
    if (!meta.ok)
        return OpResult::failure(tr("\"%1\" cannot be read as an image: %2").arg(row.name, meta.error));
    if (!d->document.embedLink(frame, bytes))
        return OpResult::failure(d->document.lastError());
    // Embedded data never changes under its id: this probe stands for the checks' one.
    LinkFileState state;
    state.known = true;
    state.exists = true;
    state.size = bytes.size();
    state.hasMeta = true;
    state.meta = meta;
    d->states.insert(linkStatusKey(d->document.data()->object(frame)->image.link), state);
    Q_EMIT linksChanged();
    return OpResult::success();
}

OpResult LinkService::Private::writeOut(
    const QString& folder, const model::EmbeddedFile& file, QString* written) const
{
    const QString safe = safeFileName(file.name);
    const QString name = safe.isEmpty() ? QString::fromUtf16(kDefaultImageName) : safe;
    QDir().mkpath(folder);
    const QDir target(folder);
    QString path;
    for (int counter = 1; counter <= kMaxNumberedNames; ++counter) {
        path = target.absoluteFilePath(numberedName(name, counter));
        const io::NewFileOutcome outcome = io::writeNewFile(path, file.data, nullptr);
        if (outcome == io::NewFileOutcome::written) {
            *written = path;
            return OpResult::success();
        }
        if (outcome == io::NewFileOutcome::failed)
            break;
    }
    return OpResult::failure(
        tr("The image could not be written to \"%1\".").arg(QDir::toNativeSeparators(path)));
}

OpResult LinkService::unembed(Id frame, const QString& folder)
{
    const std::shared_ptr<const model::DocumentData> data = d->document.data();
    const model::PageObject* object = data->object(frame);
    if (!object || object->image.link.isEmpty())
        return OpResult::failure(noImageText());
    const model::ImageLink& link = object->image.link;
    if (!link.embedded)
        return OpResult::success();

    const bool filePresent = !link.absolutePath.isEmpty() && QFileInfo(link.absolutePath).isFile();
    if (filePresent || folder.isEmpty()) {
        if (!filePresent && link.absolutePath.isEmpty())
            return OpResult::failure(
                tr("The image was never linked to a file. Choose a folder to save it to."));
        if (!d->document.unembedLink(frame))
            return OpResult::failure(d->document.lastError());
        Q_EMIT linksChanged();
        d->scheduleRefresh();
        return OpResult::success(
            filePresent ? QString() : tr("The original file is missing; the link is shown as missing."));
    }

    const auto file = data->embedded.constFind(link.embeddedId);
    if (file == data->embedded.cend() || file->data.isEmpty())
        return OpResult::failure(tr("The embedded image has no data."));
    QString written;
    if (const OpResult out = d->writeOut(folder, *file, &written); !out.ok)
        return out;

    UndoMacro macro(d->document, QStringLiteral("Unembed Link"));
    if (!d->document.unembedLink(frame)
        || !d->document.updateLink(frame, io::imageLinkForFile(written, QString()))) {
        const OpResult failure = macro.finish(OpResult::failure(d->document.lastError()));
        QFile::remove(written);
        return failure;
    }
    macro.commit();
    Q_EMIT linksChanged();
    d->scheduleRefresh();
    return OpResult::success();
}

QString LinkService::originalPath(Id frame) const
{
    const LinkInfo row = linkInfo(frame);
    if (row.frame == core::kNoId || row.embedded || row.path.isEmpty() || !QFileInfo(row.path).isFile())
        return {};
    return row.path;
}

} // namespace qv::services
