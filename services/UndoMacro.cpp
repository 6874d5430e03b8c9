/*
 * Closes the level the constructor opens just once: whichever of commit and cancel comes first
 * clears m_open, so the destructor's cancel then does nothing. With the document gone, closing
 * only clears the flag.
 */
#include "services/UndoMacro.h"

#include "model/document/Document.h"

namespace qv::services {

// The caller's macro is looked for before beginMacro, after which this level itself would count.
UndoMacro::UndoMacro(qv::model::Document& document, const QString& label, int mode)
    : m_document(&document)
    , m_nested(document.isInMacro())
    , m_open(true)
{
    document.beginMacro(label, mode);
}

UndoMacro::~UndoMacro()
{
    cancel();
}

void UndoMacro::commit()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_document)
        m_document->endMacro();
}

void UndoMacro::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    if (!m_document)
        return;
    // Cancelling would drop the caller's levels too and take back its earlier edits.
    if (m_nested)
        m_document->endMacro();
    else
        m_document->cancelMacro();
}

OpResult UndoMacro::finish(const OpResult& result)
{
    finish(result.ok);
    return result;
}

bool UndoMacro::finish(bool ok)
{
    if (ok)
        commit();
    else
        cancel();
    return ok;
}

} // namespace qv::services
