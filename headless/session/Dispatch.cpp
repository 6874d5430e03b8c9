// The dispatch table: every tool of the tool table with its body, in table order. A tool gets its
// body by naming its member here in place of the null; the drift test holds the table to the tool
// definitions.

#include "headless/session/HeadlessSession.h"

namespace qv::headless {

const QList<HeadlessSession::Dispatch>& HeadlessSession::dispatchTable()
{
    constexpr bool needed = true;
    constexpr bool notNeeded = false;
    static const QList<Dispatch> table {
        { "document_info", &HeadlessSession::documentInfo, needed },
        { "new_document", &HeadlessSession::newDocument, notNeeded },
        { "open_document", &HeadlessSession::openDocument, notNeeded },
        { "save_document", &HeadlessSession::saveDocument, needed },
        { "close_document", &HeadlessSession::closeDocument, needed },
        { "document_settings", &HeadlessSession::documentSettings, needed },
        { "pages", nullptr, needed },
        { "masters", nullptr, needed },
        { "layers", nullptr, needed },
        { "guides", nullptr, needed },
        { "list_objects", nullptr, needed },
        { "get_object", nullptr, needed },
        { "create_objects", nullptr, needed },
        { "modify_objects", nullptr, needed },
        { "delete_objects", &HeadlessSession::deleteObjects, needed },
        { "arrange_objects", &HeadlessSession::arrangeObjects, needed },
        { "set_text", nullptr, needed },
        { "insert_text", nullptr, needed },
        { "get_text", nullptr, needed },
        { "format_text", nullptr, needed },
        { "styles", nullptr, needed },
        { "swatches", nullptr, needed },
        { "place_image", &HeadlessSession::placeImage, needed },
        { "links", nullptr, needed },
        { "import_text", nullptr, needed },
        { "tables", nullptr, needed },
        { "footnotes", nullptr, needed },
        { "find_change", nullptr, needed },
        { "table_of_contents", nullptr, needed },
        { "check_spelling", nullptr, needed },
        { "list_fonts", nullptr, notNeeded },
        // Answered by renderPage, never by call.
        { "render_page", nullptr, notNeeded },
        { "export_pdf", nullptr, needed },
        { "export_images", nullptr, needed },
        { "preflight", nullptr, needed },
        { "package", nullptr, needed },
        { "presets", nullptr, notNeeded },
        { "batch", &HeadlessSession::batch, needed },
        { "undo", &HeadlessSession::undo, needed },
        { "redo", &HeadlessSession::redo, needed },
    };
    return table;
}

} // namespace qv::headless
