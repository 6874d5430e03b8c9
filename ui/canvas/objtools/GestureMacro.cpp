/*
 * Tracks whether a gesture opened its document's undo macro or joined one already open. Ending or
 * cancelling touches the document only in the first case.
 */
#include "ui/canvas/objtools/GestureMacro.h"

#include "model/document/Document.h"

#include <utility>

namespace qv::ui::objtools {

GestureMacro::~GestureMacro()
{
    cancel();
}

void GestureMacro::begin(model::Document* document, const QString& label, int mode)
{
    if (m_started || !document)
        return;
    m_document = document;
    m_started = true;
    m_owned = !document->isInMacro();
    if (m_owned)
        document->beginMacro(label, mode);
}

bool GestureMacro::end()
{
    // Clearing ownership first makes a repeated end, or the destructor's cancel afterwards, leave
    // the document alone.
    const bool owned = std::exchange(m_owned, false);
    m_started = false;
    return owned && m_document && m_document->isInMacro() && m_document->endMacro();
}

void GestureMacro::cancel()
{
    const bool owned = std::exchange(m_owned, false);
    m_started = false;
    if (owned && m_document && m_document->isInMacro())
        m_document->cancelMacro();
}

} // namespace qv::ui::objtools
