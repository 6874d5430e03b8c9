#pragma once

// What the tools with an "op" argument (pages, masters, layers, guides) share: the operation read
// from the tool's list, and one editing call that runs inside the session's edit with the
// session, its document, the arguments and one reader over them.

#include "headless/args/ArgReader.h"
#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// "op" matched loosely against `operations` and answered as the list writes it; empty with the
/// choice message in `error` when it matches none.
inline QString readOperation(const QJsonObject& args, const QStringList& operations, QString& error)
{
    ArgReader reader(args);
    const QString operation = reader.choice(QStringLiteral("op"), operations, QString());
    error = reader.error;
    return reader.ok() ? operation : QString();
}

/// The base of one editing call of an operation tool; the session must have a document open.
class OperationCall
{
public:
    using Result = HeadlessSession::Result;

protected:
    OperationCall(HeadlessSession& session, const QJsonObject& args)
        : m_session(session)
        , m_document(*session.document())
        , m_args(args)
        , m_reader(args)
    { }

    /// The failure of a refused document operation: its message.
    Result refusal() const { return Result::failure(m_document.lastError()); }
    /// The failure of the first argument the reader could not read.
    Result readerFailure() const { return Result::failure(m_reader.error); }

    /// The master under `key`: absent gives `absent`, null none; false with the resolver's message.
    bool readMasterRef(const QString& key, qv::core::Id absent, qv::core::Id& out, QString& error) const
    {
        out = absent;
        if (!m_reader.has(key))
            return true;
        const QJsonValue value = m_args.value(key);
        if (value.isNull()) {
            out = qv::core::kNoId;
            return true;
        }
        out = m_session.resolveMaster(value, error);
        return out != qv::core::kNoId;
    }

    HeadlessSession& m_session;
    qv::model::Document& m_document;
    const QJsonObject& m_args;
    ArgReader m_reader;
};

} // namespace qv::headless
