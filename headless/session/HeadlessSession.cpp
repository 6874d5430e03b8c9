#include "headless/session/HeadlessSession.h"

#include "core/MemoryReserve.h"
#include "headless/additions/Waits.h"
#include "headless/tools/DescribeCache_p.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

#include <QCoreApplication>
#include <QHashFunctions>

#include <new>

namespace qv::headless {

using qv::core::Id;

namespace {

constexpr char kRenderTool[] = "render_page";

} // namespace

HeadlessSession::HeadlessSession()
    : m_session(std::make_unique<qv::services::Session>())
    , m_describeCache(std::make_unique<DescribeCache>())
{
    // A headless run never writes autosave copies. The shared preference stays as it is, so a
    // desktop program using the same settings folder keeps its own autosave.
    m_session->setAutosaveEnabled(false);
    // A run that was killed leaves its lock files behind: looking for what crashed runs left
    // removes every lock whose owner is proven dead and that has no copy to recover, which is
    // every lock of a headless run. Copies a crashed desktop session left stay for it to offer;
    // nothing is offered here.
    m_session->recoverableDocuments();
}

HeadlessSession::~HeadlessSession()
{
    m_session->closeAll({});
}

qv::services::Session& HeadlessSession::coreSession() const
{
    return *m_session;
}

qv::services::OpenDocument* HeadlessSession::current() const
{
    return m_session->activeDocument();
}

qv::model::Document* HeadlessSession::document() const
{
    qv::services::OpenDocument* const open = current();
    return open ? open->document() : nullptr;
}

quint64 HeadlessSession::documentStamp() const
{
    // Each opened or new document has its own recovery id, so a document that takes the place of
    // another (new_document, open_document) changes the value even at the same revision.
    qv::services::OpenDocument* const open = current();
    return open ? qHashMulti(0, open->recoveryId(), open->document()->revision()) : 0;
}

HeadlessSession::Result HeadlessSession::noDocumentResult()
{
    return Result::failure(QLatin1String(kNoDocumentMessage));
}

// ---- Calls ----

HeadlessSession::Result HeadlessSession::call(const QString& tool, const QJsonObject& args)
{
    if (const QString invalid = validateArguments(tool, args); !invalid.isEmpty())
        return Result::failure(invalid);
    if (tool == QLatin1String(kRenderTool))
        return Result::failure(
            QStringLiteral("%1 is answered by the MCP server (HeadlessSession::renderPage), not by call().")
                .arg(tool));
    const Dispatch* const entry = findDispatch(tool);
    // A tool without a body says so before anything else, so that an agent does not open a
    // document only to learn it.
    if (!entry || !entry->method)
        return notImplemented(tool);
    if (entry->needsDocument && !current())
        return noDocumentResult();
    // Memory that runs out fails the call alone: the edit's macro (or the batch's) is cancelled as
    // the exception leaves it, so the document is as it was.
    Result result;
    try {
        result = (this->*(entry->method))(args);
    } catch (const std::bad_alloc&) {
        result = Result::failure(QLatin1String(kOutOfMemoryMessage));
    }
    // The work that spent the memory reserve has ended with the call: it is set aside again for
    // the next, once there is room. A batch's steps leave that to the batch.
    if (!inBatch())
        qv::core::MemoryReserve::rearm();
    return result;
}

const HeadlessSession::Dispatch* HeadlessSession::findDispatch(const QString& tool)
{
    for (const Dispatch& entry : dispatchTable()) {
        if (tool == QLatin1String(entry.tool))
            return &entry;
    }
    return nullptr;
}

QStringList HeadlessSession::dispatchedTools()
{
    QStringList names;
    for (const Dispatch& entry : dispatchTable())
        names.append(QLatin1String(entry.tool));
    return names;
}

QStringList HeadlessSession::implementedTools()
{
    QStringList names;
    for (const Dispatch& entry : dispatchTable()) {
        if (entry.method)
            names.append(QLatin1String(entry.tool));
    }
    return names;
}

// ---- Edits ----

HeadlessSession::Result HeadlessSession::readOnlyResult(const qv::services::OpenDocument& open)
{
    // A newer version's file is read-only for good; what was salvaged of a damaged file becomes
    // writable once it is saved under another name.
    if (open.hasDamagedSource())
        return Result::failure(
            QStringLiteral("This document was salvaged from a damaged file and is read-only until it is "
                           "saved under another name (save_document with \"path\")."));
    return Result::failure(
        QStringLiteral("This document was written by a newer version of Sellevon and is read-only."));
}

HeadlessSession::Result HeadlessSession::edit(
    const QString& undoName, const std::function<Result()>& op, EditSignals signals)
{
    qv::services::OpenDocument* const open = current();
    if (!open)
        return noDocumentResult();
    qv::model::Document& document = *open->document();
    if (document.isReadOnly())
        return readOnlyResult(*open);
    if (inBatch())
        return op();
    // The macro cancels itself when `op` throws, so a failure never leaves half an edit behind.
    qv::services::UndoMacro macro(document, undoName,
        signals == EditSignals::asMade ? qv::services::UndoMacro::kImmediate
                                       : qv::services::UndoMacro::kDeferred);
    Result result = op();
    if (result.ok())
        macro.commit();
    else
        macro.cancel();
    return result;
}

// ---- Waits ----

bool HeadlessSession::waitForLayout()
{
    qv::services::OpenDocument* const open = current();
    if (!open)
        return true;
    // Painting and colour conversion read the installed profiles; they are taken before the layout
    // is, so that no tool meets them half scanned.
    if (!m_session->isProfileCatalogReady())
        m_session->profileCatalog();
    QCoreApplication::processEvents();
    qv::services::LayoutService& layout = *open->layoutService();
    return m_oneShot ? layout.finishInOneRun(m_waitLimitMs) : layout.waitForCompletion(m_waitLimitMs);
}

void HeadlessSession::serveOneShotCommand()
{
    m_oneShot = true;
    m_session->setWholeRunLayouts(true);
}

void HeadlessSession::releaseEditCaches()
{
    if (current() && waitForLayout())
        current()->layoutService()->releaseEditCaches();
}

bool HeadlessSession::waitForLinks()
{
    qv::services::OpenDocument* const open = current();
    return !open || waitUntilLinksIdle(*open->linkService(), m_waitLimitMs);
}

bool HeadlessSession::waitForJob(int jobId)
{
    return waitForJobEnd(*m_session->jobQueue(), jobId, m_waitLimitMs);
}

// ---- Resolvers ----

namespace {

/// The active document's current snapshot, or null with the no-document message in `error`.
std::shared_ptr<const qv::model::DocumentData> snapshotOrError(const qv::model::Document* document, QString& error)
{
    if (!document) {
        error = QLatin1String(HeadlessSession::kNoDocumentMessage);
        return nullptr;
    }
    return document->data();
}

} // namespace

Id HeadlessSession::resolveLayer(const QJsonValue& value, QString& error) const
{
    const auto snapshot = snapshotOrError(document(), error);
    return snapshot ? resolveLayerIn(*snapshot, value, error) : qv::core::kNoId;
}

Id HeadlessSession::resolveMaster(const QJsonValue& value, QString& error) const
{
    const auto snapshot = snapshotOrError(document(), error);
    return snapshot ? resolveMasterIn(*snapshot, value, error) : qv::core::kNoId;
}

Id HeadlessSession::resolveObject(const QJsonValue& value, QString& error) const
{
    const auto snapshot = snapshotOrError(document(), error);
    return snapshot ? resolveObjectIn(*snapshot, value, error) : qv::core::kNoId;
}

QList<Id> HeadlessSession::resolveObjects(const QJsonValue& value, QString& error) const
{
    const auto snapshot = snapshotOrError(document(), error);
    return snapshot ? resolveObjectsIn(*snapshot, value, error) : QList<Id>();
}

Id HeadlessSession::resolvePage(const QJsonValue& value, QString& error) const
{
    const auto snapshot = snapshotOrError(document(), error);
    return snapshot ? resolvePageIn(*snapshot, value, error) : qv::core::kNoId;
}

QList<Id> HeadlessSession::resolvePages(const QJsonValue& value, QString& error) const
{
    const auto snapshot = snapshotOrError(document(), error);
    return snapshot ? resolvePagesIn(*snapshot, value, error) : QList<Id>();
}

Id HeadlessSession::resolvePageOrMaster(const QJsonObject& args, Id defaultPage, QString& error) const
{
    const auto snapshot = snapshotOrError(document(), error);
    return snapshot ? resolvePageOrMasterIn(*snapshot, args, defaultPage, error) : qv::core::kNoId;
}

bool HeadlessSession::resolveTextTarget(const QJsonObject& args, TextTarget& target, QString& error) const
{
    const auto snapshot = snapshotOrError(document(), error);
    return snapshot && resolveTextTargetIn(*snapshot, args, target, error);
}

} // namespace qv::headless
