#pragma once

// Story content as tools write it: plain text under "text", formatted pieces of one stream under
// "runs", or styled paragraphs under "paragraphs", written straight into a story of the open
// document at an offset or in place of its text. Callers run it inside their own undoable edit,
// which a failure cancels, so nothing of a refused call stays behind.

#include "core/Id.h"
#include "model/story/TextAttributes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv::model {
class Document;
class DocumentData;
class Story;
} // namespace qv::model

namespace qv::headless {

class HeadlessSession;

/// Where content is being written: the story and the running position (the offset of the next
/// piece, which grows by what each piece added), and the path of the caller for refusals.
struct TextInsertion
{
    qv::model::Document& document; ///< the open document written into
    qv::core::Id story = qv::core::kNoId; ///< the story written into
    int position = 0; ///< the running position
    QString callerPath; ///< prefixes the messages of refused document operations
    QString error; ///< the message of the first failure

    /// Inserts one piece of tool text ({{markers}} converted, carriage returns folded) at the
    /// running position, with `attr` or, without one, the attribute typed text takes there, and
    /// moves the running position past it. An empty piece succeeds doing nothing.
    bool insertPiece(const QString& toolText, const std::optional<qv::model::CharAttr>& attr, const QString& path);
    /// The rule of every document operation: done (true), refused with a message (false, with the
    /// message after the caller's path), or refused without one (nothing to change: true).
    bool operationDone(bool done);
};

/// Writes the content of `args` ("text", "runs" or "paragraphs", exactly one) into `story`: with
/// `replace` in place of its text from `footnoteTextStart` to its end, else at `offset` (which the
/// caller checked). `inserted`, when given, gets the number of story characters written. False with
/// the message in `error`; the caller's edit must then be cancelled.
bool readTextContent(HeadlessSession& session, qv::core::Id story, int offset, const QJsonObject& args,
    bool replace, const QString& path, int* inserted, QString& error);

/// Inserts every run of a "runs" list at the running position: a string with `base`, an object
/// { text , style , ...character keys } with its style (else the base's) and the base overrides
/// under its own. Messages name "<path>, run <n>".
bool readRuns(TextInsertion& insertion, const QJsonValue& runs, const qv::model::CharAttr& base, const QString& path);

/// Where the editable text of a story begins: after a footnote's number marker and, when it
/// follows, the document's footnote separator; 0 for every other story.
int footnoteTextStart(const qv::model::DocumentData& snapshot, const qv::model::Story& story);

} // namespace qv::headless
