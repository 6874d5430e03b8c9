#pragma once

// The outcome of an operation a user starts and the program may refuse.

#include <QString>

namespace qv::services {

/// What an operation of the session or a document service came to: done (with an optional
/// notice) or refused with the user-facing reason. A refusal without a message is a cancellation
/// the caller shows nothing for.
struct OpResult
{
    bool ok = false;
    QString message;
    /// For a refusal whose message already says what failed with which file ("\"a.qvlay\" could
    /// not be opened. ..."): the reason alone, for a caller whose own words say that part; empty
    /// when the message is the reason.
    QString cause;

    /// A success, with an optional notice to show (not an error).
    static OpResult success(const QString& notice = {}) { return { true, notice, {} }; }
    /// A refusal with its reason; an empty reason means the user cancelled.
    static OpResult failure(const QString& reason) { return { false, reason, {} }; }
    /// A refusal whose `message` names what failed, with the reason alone in `cause`.
    static OpResult failure(const QString& message, const QString& cause) { return { false, message, cause }; }
    /// True for a refusal the user asked for (nothing to report).
    bool cancelled() const { return !ok && message.isEmpty(); }
    /// What to show under a caller's own account of the failure: the cause, else the message.
    QString reason() const { return cause.isEmpty() ? message : cause; }
};

} // namespace qv::services
