// The lifecycle tools: new_document, open_document, save_document and close_document. The session
// keeps one document open; a new or opened document replaces it once it exists, so that a call that
// fails leaves the open document as it was.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "model/document/Document.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

#include <QDir>
#include <QFileInfo>

namespace qv::headless {

using qv::services::NewDocumentSpec;
using qv::services::OpenDocument;
using qv::services::OpResult;

namespace {

const QString kDiscardChanges = QStringLiteral("discard_changes");

/// The preset words of new_document, in the order of the new-document settings' preset numbers.
const QStringList& presetWords()
{
    static const QStringList words { QStringLiteral("a3"), QStringLiteral("a4"), QStringLiteral("a5"),
        QStringLiteral("letter"), QStringLiteral("legal"), QStringLiteral("tabloid"),
        QStringLiteral("business_card") };
    return words;
}

/// True for a path the session may write a document or template to: one with the document or the
/// template suffix (any case), or with none, which the session completes with the document suffix.
bool isDocumentPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() || suffix.compare(qv::services::Session::documentSuffix(), Qt::CaseInsensitive) == 0
        || suffix.compare(qv::services::Session::templateSuffix(), Qt::CaseInsensitive) == 0;
}

/// The file the session writes for `path`: the path, with the document suffix added when it has none.
QString writtenPath(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + u'.' + qv::services::Session::documentSuffix() : path;
}

/// Reads the page size part of new_document into `spec`: a preset, or "width" and "height".
void readPageSize(ArgReader& reader, bool custom, NewDocumentSpec& spec)
{
    if (custom) {
        const double height = reader.length(QStringLiteral("height"), 0);
        const double width = reader.length(QStringLiteral("width"), 0);
        spec.size = QSizeF(width, height);
        spec.margins = { 36, 36, 36, 36 };
    }
    if (reader.has(QStringLiteral("orientation"))) {
        const QString word = reader.choice(QStringLiteral("orientation"),
            { QStringLiteral("portrait"), QStringLiteral("landscape") }, QStringLiteral("portrait"));
        spec.orientation = word == u"landscape" ? NewDocumentSpec::kLandscape : 0;
    } else if (custom) {
        spec.orientation = spec.size.width() > spec.size.height() ? NewDocumentSpec::kLandscape : 0;
    }
}

/// Reads the rest of new_document's keys into `spec`, each key left out keeping the value it holds.
void readLayout(ArgReader& reader, NewDocumentSpec& spec)
{
    spec.pages = reader.integer(QStringLiteral("pages"), 1, 1, NewDocumentSpec::kMaxPages);
    spec.facingPages = reader.boolean(QStringLiteral("facing_pages"), spec.facingPages);
    spec.startPageNumber = reader.integer(QStringLiteral("start_page_number"), 1, 1, 999999);
    spec.columns = reader.integer(QStringLiteral("columns"), spec.columns, 1, 216);
    spec.gutter = reader.length(QStringLiteral("column_gutter"), spec.gutter);
    spec.margins = reader.sides(QStringLiteral("margins"), spec.margins);
    spec.bleed = reader.sides(QStringLiteral("bleed"), spec.bleed);
    spec.slug = reader.sides(QStringLiteral("slug"), spec.slug);
    spec.primaryTextFrame = reader.boolean(QStringLiteral("primary_text_frame"), false);
    spec.title = reader.text(QStringLiteral("title"), QString());
}

} // namespace

// ---- The unsaved-changes guard ----

bool HeadlessSession::mayDropCurrent(const QJsonObject& args, Result& refusal)
{
    OpenDocument* const open = current();
    if (!open)
        return true;
    ArgReader reader(args);
    const bool discard = reader.boolean(kDiscardChanges, false);
    if (!reader.ok()) {
        refusal = Result::failure(reader.error);
        return false;
    }
    if (!open->isModified() || discard)
        return true;
    refusal = Result::failure(QStringLiteral("The open document \"%1\" has unsaved changes. Save it with "
                                             "save_document, or pass \"discard_changes\": true to drop them.")
            .arg(open->displayName()));
    return false;
}

void HeadlessSession::dropDocument(OpenDocument* previous)
{
    if (previous && previous != current() && m_session->documents().contains(previous))
        m_session->closeDocument(previous, {});
}

// ---- new_document ----

HeadlessSession::Result HeadlessSession::newDocument(const QJsonObject& args)
{
    ArgReader reader(args);
    const bool digital = reader.choice(QStringLiteral("intent"), { QStringLiteral("print"), QStringLiteral("digital") },
                             QStringLiteral("print"))
        == u"digital";
    const bool hasWidth = reader.has(QStringLiteral("width"));
    const bool hasHeight = reader.has(QStringLiteral("height"));
    const bool custom = hasWidth && hasHeight && !reader.has(QStringLiteral("preset"));
    if ((hasWidth || hasHeight) && !custom)
        return Result::failure(QStringLiteral("Give either \"preset\" or both \"width\" and \"height\"."));
    const QString preset = reader.choice(QStringLiteral("preset"), presetWords(), QStringLiteral("a4"));

    NewDocumentSpec spec(custom ? NewDocumentSpec::kCustomPreset : int(presetWords().indexOf(preset)),
        digital ? qv::model::DocumentIntent::digital : qv::model::DocumentIntent::print);
    readPageSize(reader, custom, spec);
    readLayout(reader, spec);
    if (!reader.ok())
        return Result::failure(reader.error);
    if (const QString invalid = spec.validate(); !invalid.isEmpty())
        return Result::failure(invalid);

    Result refusal;
    if (!mayDropCurrent(args, refusal))
        return refusal;
    OpenDocument* const previous = current();
    OpenDocument* made = nullptr;
    const OpResult created = m_session->newDocument(spec, &made);
    if (!created.ok || !made)
        return Result::failure(created.message);
    m_session->setActiveDocument(made);
    dropDocument(previous);
    return describeDocument();
}

// ---- open_document ----

HeadlessSession::Result HeadlessSession::openDocument(const QJsonObject& args)
{
    ArgReader reader(args);
    const QString path = cleanAbsolutePath(reader.text(QStringLiteral("path"), QString()));
    if (!reader.ok())
        return Result::failure(reader.error);
    if (!QFileInfo::exists(path))
        return Result::failure(QStringLiteral("There is no file at %1.").arg(QDir::toNativeSeparators(path)));

    Result refusal;
    if (!mayDropCurrent(args, refusal))
        return refusal;
    OpenDocument* const previous = current();
    // The file open now, or salvaged from it, is read afresh: the session would only show it again.
    if (previous && (previous->filePath() == path || previous->damagedSource() == path) && !path.isEmpty())
        m_session->closeDocument(previous, {});
    OpenDocument* opened = nullptr;
    const OpResult result = m_session->openDocument(path, &opened);
    if (!result.ok || !opened)
        return Result::failure(result.message.isEmpty()
                ? QStringLiteral("Cannot open %1.").arg(QDir::toNativeSeparators(path))
                : result.message);
    m_session->setActiveDocument(opened);
    dropDocument(previous);

    // A one-shot command reads only the notice and the warnings: the description, a walk over the
    // whole document and its layout, would be built for nothing.
    Result answer = m_oneShot ? Result::success() : describeDocument();
    if (!answer.ok())
        return answer;
    if (!result.message.isEmpty())
        answer.data.insert(QStringLiteral("notice"), result.message);
    if (const QStringList warnings = opened->loadWarnings(); !warnings.isEmpty())
        answer.data.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(warnings));
    return answer;
}

// ---- save_document ----

HeadlessSession::Result HeadlessSession::saveDocument(const QJsonObject& args)
{
    ArgReader reader(args);
    const QString given = reader.text(QStringLiteral("path"), QString());
    const bool copy = reader.boolean(QStringLiteral("copy"), false);
    if (!reader.ok())
        return Result::failure(reader.error);
    if (copy && given.isEmpty())
        return Result::failure(QStringLiteral("\"copy\" needs \"path\": where the copy goes."));

    OpenDocument& open = *current();
    QString target;
    OpResult saved;
    if (given.isEmpty()) {
        if (open.filePath().isEmpty())
            return Result::failure(QStringLiteral("The document has no file yet: give \"path\" (a .qvlay file)."));
        saved = m_session->saveDocument(&open);
        target = open.filePath();
    } else {
        const QString path = cleanAbsolutePath(given);
        // Only documents and templates are written: a text or image name would get document JSON.
        if (!isDocumentPath(path))
            return Result::failure(QStringLiteral("\"path\" must be a .qvlay or .qvlayt file."));
        saved = copy ? m_session->saveCopy(&open, path) : m_session->saveDocumentAs(&open, path);
        // The file written, which a template or a copy is, not the document's own file.
        target = writtenPath(path);
    }
    if (!saved.ok)
        return Result::failure(saved.message);
    const QFileInfo written(target);
    return Result::success({
        { QStringLiteral("path"), QDir::toNativeSeparators(target) },
        { QStringLiteral("bytes"), written.exists() ? double(written.size()) : 0.0 },
        { QStringLiteral("modified"), open.isModified() },
    });
}

// ---- close_document ----

HeadlessSession::Result HeadlessSession::closeDocument(const QJsonObject& args)
{
    OpenDocument* const open = current();
    const QString name = open->displayName();
    Result refusal;
    if (!mayDropCurrent(args, refusal))
        return refusal;
    m_session->closeDocument(open, {});
    return Result::success({ { QStringLiteral("closed"), name } });
}

} // namespace qv::headless
