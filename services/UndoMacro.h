#pragma once

// One undo step for a service operation that makes several document edits.

#include "services/OpResult.h"

#include <QPointer>
#include <QString>

namespace qv::model {
class Document;
}

namespace qv::services {

/// Opens an undo macro for the life of a scope, so that the edits of one operation become one
/// undo step named after it. On failure it closes only its own level when the caller had a macro
/// open already (the caller decides what becomes of its step), and otherwise cancels the macro,
/// which brings back the document as it was. A macro neither committed nor cancelled when the
/// scope ends is cancelled.
class UndoMacro
{
public:
    /// Change signals at once, after every edit.
    static constexpr int kImmediate = 0;
    /// One combined change signal when the outermost macro level closes.
    static constexpr int kDeferred = 1;

    /// Opens a macro level labelled `label` on `document`; `mode` is kImmediate or kDeferred.
    UndoMacro(qv::model::Document& document, const QString& label, int mode = kDeferred);
    /// Cancels the macro when it is still open.
    ~UndoMacro();
    UndoMacro(const UndoMacro&) = delete;
    UndoMacro& operator=(const UndoMacro&) = delete;

    /// Closes the level: the edits become one step (or join the caller's macro).
    void commit();
    /// Undoes the operation's level as described above.
    void cancel();
    /// Commits when `result` is a success, cancels otherwise; returns `result`.
    OpResult finish(const OpResult& result);
    /// Commits when `ok`, cancels otherwise; returns `ok`.
    bool finish(bool ok);
    /// True when the caller had a macro open at construction.
    bool isNested() const { return m_nested; }

private:
    QPointer<qv::model::Document> m_document;
    bool m_nested = false;
    bool m_open = false;
};

} // namespace qv::services
