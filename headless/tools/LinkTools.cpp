// The links tool: the placed images of the open document with the status of their files, and the
// link edits (relink, update, update all, relink to a folder, embed, unembed), each as one undo
// step "Links" inside which the link service's own steps nest.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"

#include <QDir>
#include <QFileInfo>

namespace qv::headless {

using qv::core::Id;

namespace {

/// The operations of the links tool, in the order its message lists them.
const QStringList& linkOps()
{
    static const QStringList ops { QStringLiteral("list"), QStringLiteral("relink"), QStringLiteral("update"),
        QStringLiteral("update_all"), QStringLiteral("relink_folder"), QStringLiteral("embed"),
        QStringLiteral("unembed") };
    return ops;
}

// Rounds two numbers for the answer and keeps their order: horizontal first, then vertical, as the
// scale and the resolution below use it.
QJsonArray roundedPair(double first, double second)
{
    return QJsonArray { roundForJson(first), roundForJson(second) };
}

/// One link entry of the answer.
QJsonObject linkEntryJson(const qv::services::LinkInfo& info)
{
    // These keys are present for every link, whatever its state. The ones added below appear only
    // when there is something to tell, so a reader of the answer has to expect them to be missing.
    QJsonObject entry {
        { QStringLiteral("object"), idToJson(info.frame) },
        { QStringLiteral("name"), info.name },
        { QStringLiteral("path"), QDir::toNativeSeparators(info.path) },
        { QStringLiteral("status"), linkStatusName(info.status) },
        { QStringLiteral("embedded"), info.embedded },
        { QStringLiteral("page"), info.pageName },
        { QStringLiteral("pixels"), QJsonArray { info.pixelSize.width(), info.pixelSize.height() } },
        { QStringLiteral("scale"), roundedPair(info.scaleX, info.scaleY) },
    };
    if (!info.notAFile.isEmpty())
        entry.insert(QStringLiteral("not_a_file"), info.notAFile);
    // A width of 0 or less means there is no resolution to report; the key is left out instead of
    // showing a zero.
    if (info.effectivePpi.width() > 0)
        entry.insert(QStringLiteral("effective_ppi"), roundedPair(info.effectivePpi.width(), info.effectivePpi.height()));
    // Format, colour space and profile come from the image information, so without it the entry
    // ends here.
    if (!info.hasImageInfo)
        return entry;
    if (!info.format.isEmpty())
        entry.insert(QStringLiteral("format"), info.format);
    // The service's word "Unknown" is treated like an empty text: the key is left out.
    if (!info.colorSpace.isEmpty() && info.colorSpace != QLatin1String("Unknown"))
        entry.insert(QStringLiteral("color_space"), info.colorSpace);
    if (!info.iccProfile.isEmpty())
        entry.insert(QStringLiteral("icc_profile"), info.iccProfile);
    return entry;
}

/// The failure of a link service refusal: its message, or a general one when it gave none.
HeadlessSession::Result refusal(const qv::services::OpResult& result)
{
    return HeadlessSession::Result::failure(
        result.message.isEmpty() ? QStringLiteral("The link could not be changed.") : result.message);
}

} // namespace

// Builds the answer of the whole tool, for the plain list as well as after an edit. The order
// matters: refresh starts the check of the files, waitForLinks lets it finish, and only then are
// the entries and the two counts read, so that they describe the same state.
HeadlessSession::Result HeadlessSession::linksJson(const QJsonObject& extra)
{
    qv::services::LinkService& service = *current()->linkService();
    service.refresh();
    waitForLinks();
    QJsonArray entries;
    for (const qv::services::LinkInfo& info : service.links())
        entries.append(linkEntryJson(info));
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("links"), entries);
    answer.insert(QStringLiteral("missing"), service.missingCount());
    answer.insert(QStringLiteral("modified"), service.modifiedCount());
    return Result::success(answer);
}

// Runs an edit inside one undo step and builds the answer afterwards, outside it. What an
// operation has to report travels in extra, which the lambda fills and linksJson merges with the
// list of links.
HeadlessSession::Result HeadlessSession::links(const QJsonObject& args)
{
    ArgReader reader(args);
    const QString op = reader.choice(QStringLiteral("op"), linkOps(), QString());
    if (!reader.ok())
        return Result::failure(reader.error);
    if (op == QLatin1String("list"))
        return linksJson({});
    QJsonObject extra;
    const Result step = edit(QStringLiteral("Links"), [&] {
        // The files are checked first, because updateAll works from the statuses the service
        // holds. The count it returns goes into the answer, and 0 is a success too: nothing needed
        // an update.
        if (op == QLatin1String("update_all")) {
            current()->linkService()->refresh();
            waitForLinks();
            extra.insert(QStringLiteral("updated"), current()->linkService()->updateAll());
            return Result::success({});
        }
        if (op == QLatin1String("relink_folder"))
            return relinkFolder(args, extra);
        // Takes the operations that are left, relink, update, embed and unembed, each of which
        // works on a single frame.
        return editOneLink(op, args, extra);
    });
    // A failed step is returned as it is, without the list of links.
    return step.ok() ? linksJson(extra) : step;
}

// Checks the folder and the objects before the service is asked for anything, then relinks in one
// call. Files that are not found are counted in the answer and do not fail the operation, so the
// frames that were relinked stay relinked.
HeadlessSession::Result HeadlessSession::relinkFolder(const QJsonObject& args, QJsonObject& extra)
{
    ArgReader reader(args);
    const QString folderText = reader.text(QStringLiteral("folder"), QString());
    const bool subfolders = reader.boolean(QStringLiteral("subfolders"), false);
    if (!reader.ok())
        return Result::failure(reader.error);
    // An empty text is kept empty instead of being made absolute, so that it does not turn into
    // the current folder; a missing and an empty "folder" both meet the refusal below.
    const QString folder = folderText.isEmpty() ? QString() : cleanAbsolutePath(folderText);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Result::failure(QStringLiteral("relink_folder needs \"folder\": an existing folder."));
    // Stays empty when the call names no objects, and so gives the service no selection of frames.
    // Named objects that resolve to none are refused instead, since an empty list would otherwise
    // pass for a call without a selection.
    QList<Id> frames;
    if (args.contains(QStringLiteral("objects"))) {
        QString error;
        frames = resolveObjects(args.value(QStringLiteral("objects")), error);
        if (frames.isEmpty())
            return Result::failure(error);
    }
    qv::services::LinkService& service = *current()->linkService();
    service.refresh();
    waitForLinks();
    const qv::services::RelinkToFolderResult relinked = service.relinkToFolder(folder, frames, subfolders);
    // The frames go under "objects" and the number of them under "relinked"; linksJson adds its
    // own keys to these later.
    extra.insert(QStringLiteral("relinked"), relinked.relinked);
    extra.insert(QStringLiteral("not_found"), relinked.failed);
    extra.insert(QStringLiteral("objects"), idsToJson(relinked.frames));
    // A folder too large to walk whole is searched only in part; the agent learns which part.
    if (relinked.searchCut)
        extra.insert(QStringLiteral("notice"), relinked.notice);
    return Result::success({});
}

// Checks the frame once for all four operations and refuses one without an image, then picks the
// service call. Each branch leaves its outcome in done, so a refusal by the service is handled in
// one place at the end.
HeadlessSession::Result HeadlessSession::editOneLink(const QString& op, const QJsonObject& args, QJsonObject& extra)
{
    if (!args.contains(QStringLiteral("object")))
        return Result::failure(QStringLiteral("links op %1 needs \"object\": the graphic frame.").arg(op));
    QString error;
    const Id frame = resolveObject(args.value(QStringLiteral("object")), error);
    if (frame == qv::core::kNoId)
        return Result::failure(error);
    const qv::model::PageObject* const object = document()->data()->object(frame);
    if (!object || object->image.link.isEmpty())
        return Result::failure(QStringLiteral("Object %1 holds no image.").arg(frame));

    qv::services::LinkService& service = *current()->linkService();
    ArgReader reader(args);
    qv::services::OpResult done;
    if (op == QLatin1String("relink")) {
        const QString src = reader.text(QStringLiteral("src"), QString());
        // A value the reader refuses and an empty one get the same message, so an empty path is
        // not made absolute and linked.
        if (!reader.ok() || src.isEmpty())
            return Result::failure(QStringLiteral("relink needs \"src\": the new file."));
        done = service.relinkFrames(frame, cleanAbsolutePath(src));
    } else if (op == QLatin1String("update")) {
        // The frame's file is checked anew before the update, so that the service does not decide
        // on a status from before the file changed.
        service.refresh();
        waitForLinks();
        done = service.update(frame);
    } else if (op == QLatin1String("embed")) {
        done = service.embed(frame);
    } else {
        // What remains is unembed, with three cases for the folder. Without the key it stays
        // empty, and the service links the original file again; an empty text stands for the
        // current folder; other text is made absolute, so "out" becomes the folder out inside the
        // current one.
        const QString folderText = reader.text(QStringLiteral("folder"), QString());
        if (!reader.ok())
            return Result::failure(reader.error);
        QString folder;
        if (reader.has(QStringLiteral("folder")))
            folder = folderText.isEmpty() ? QDir::currentPath() : cleanAbsolutePath(folderText);
        done = service.unembed(frame, folder);
    }
    if (!done.ok)
        return refusal(done);
    // Names the frame that was edited beside the full list of links, so the caller can find its
    // entry there by the same id.
    extra.insert(QStringLiteral("object"), idToJson(frame));
    return Result::success({});
}

} // namespace qv::headless
