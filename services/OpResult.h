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

    /// A success, with an optional notice to show (not an error).
    static OpResult success(const QString& notice = {}) { return {true, notice}; }
    /// A refusal with its reason; an empty reason means the user cancelled.
    static OpResult failure(const QString& reason) { return {false, reason}; }
    /// True for a refusal the user asked for (nothing to report).
    bool cancelled() const { return !ok && message.isEmpty(); }
};

} // namespace qv::services
