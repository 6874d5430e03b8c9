#pragma once

// The undo macro of one tool gesture that edits the document across several events.

#include <QPointer>
#include <QString>

namespace qv::model {
class Document;
}

namespace qv::ui::objtools {

/// Opens a macro at a gesture's first change only when the document has none open (a gesture
/// inside a command's macro joins it instead), and closes or cancels only the macro it opened: a
/// cancel never drops the levels of others. GUI thread only.
class GestureMacro
{
public:
    GestureMacro() = default;
    GestureMacro(const GestureMacro&) = delete;
    GestureMacro& operator=(const GestureMacro&) = delete;
    /// Cancels a macro still open.
    ~GestureMacro();

    /// Starts the gesture's step on `document` with `label` and mode (UndoMacro::kImmediate or
    /// kDeferred); nothing when it has started already.
    void begin(model::Document* document, const QString& label, int mode);
    /// Whether the gesture has started its step (its own macro or a joined one).
    bool isStarted() const { return m_started; }
    /// Ends the step: the macro this gesture opened becomes one undo step. True when it recorded one.
    bool end();
    /// Ends the step undoing it: the macro this gesture opened is cancelled, which brings back the
    /// document as it was; a joined macro is left to its owner.
    void cancel();

private:
    QPointer<model::Document> m_document;
    bool m_started = false;
    bool m_owned = false;
};

} // namespace qv::ui::objtools
