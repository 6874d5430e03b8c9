#pragma once

// What the MCP server, run scripts and the document commands need of a session that runs tools:
// the check of a call against the vocabulary, the call itself and the page render. The headless
// session implements it; tests implement it with fakes.

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>

namespace qv::vocabulary {

/// The longest message an MCP client reads, and so the most a tool's answer may take once it is
/// sent: a longer one is replaced by an error asking for less.
inline constexpr qsizetype kMaxAnswerMessageBytes = qsizetype(10) << 20;
/// The most a tool's answer data may take as compact JSON to be sure of fitting one message: the
/// indented text an answer is sent as, escaped into its message, takes up to about twice as much
/// again, so a quarter leaves room to spare.
inline constexpr qsizetype kMaxAnswerDataBytes = kMaxAnswerMessageBytes / 4;

/// A session that answers tool calls on its open document.
class ToolSession
{
public:
    /// The outcome of a tool call.
    struct Result
    {
        /// The answer of a successful call; empty in a failure.
        QJsonObject data;
        /// Empty on success; the message of a failure.
        QString error;

        /// A success with its answer.
        static Result success(const QJsonObject& data = {});
        /// A failure; an empty message becomes "Failed." so that it never looks like a success.
        static Result failure(const QString& message);
        /// True when the call succeeded.
        bool ok() const { return error.isEmpty(); }
    };

    /// The outcome of a page render.
    struct RenderResult
    {
        /// The rendered picture; null when nothing was rendered.
        QImage image;
        /// The picture encoded as `mimeType`.
        QByteArray bytes;
        /// "image/png" or "image/jpeg".
        QString mimeType;
        /// What was rendered ("size", "ppi", "label", "path" ...).
        QJsonObject info;
        /// Empty on success.
        QString error;
    };

    virtual ~ToolSession();

    /// Empty when the call may run; otherwise why not: an unknown tool, a path argument that holds
    /// a NUL character or a line break, arguments given to a tool without any, an unknown key (the first in
    /// ascending order, case-sensitive) or a required argument that is absent or null. Needs no document and
    /// changes nothing.
    static QString validateArguments(const QString& tool, const QJsonObject& args);

    /// The answer of a tool that has no implementation: "<tool> is not implemented.".
    static Result notImplemented(const QString& tool);

    /// Checks the call, then runs the tool on the open document.
    virtual Result call(const QString& tool, const QJsonObject& args) = 0;

    /// Checks the arguments against render_page's, then renders the page they name. With
    /// `maxEncodedBytes` above 0 the picture is made smaller until its encoding takes no more
    /// (the MCP server's bound on one message); 0 leaves the size as the arguments ask.
    virtual RenderResult renderPage(const QJsonObject& args, qsizetype maxEncodedBytes = 0) = 0;

    /// A value that changes whenever a call changes the open document or opens, creates or closes
    /// one, so that a caller comparing it around a call knows whether the call left changes behind.
    /// 0 by default: a session that does not keep it never reports a change.
    virtual quint64 documentStamp() const { return 0; }

    /// Lets the open document's finished layout go of what only speeds later edits, for a
    /// one-shot command that only reads the document from now on; the layout stays correct.
    /// Nothing by default.
    virtual void releaseEditCaches() { }
    /// Tells the session that it serves one command that only reads the document it opens (an
    /// export): each layout it waits for is then finished in one run, not in slices that leave room
    /// for edits. Nothing by default.
    virtual void serveOneShotCommand() { }
};

} // namespace qv::vocabulary
