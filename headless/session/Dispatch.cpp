// The dispatch table: every tool of the tool table with its body, in table order. A tool gets its
// body by naming its member here in place of the null; the drift test holds the table to the tool
// definitions.

#include "headless/session/HeadlessSession.h"

namespace qv::headless {

// The table is a static local, built on the first call and shared by later ones, so callers get a
// reference to the same constant list and need no copy. Rows hold member pointers, which are bound
// to no session; a caller must supply the HeadlessSession object to run one on.
const QList<HeadlessSession::Dispatch>& HeadlessSession::dispatchTable()
{
    // These two names stand for a bare true and false in the last field, so a row can be read on
    // its own. The rows new_document, open_document, list_fonts, render_page and presets carry
    // false; the other rows carry true.
    constexpr bool needed = true;
    constexpr bool notNeeded = false;
    // A new tool needs a row with its name, its member and the flag, at the place the tool table
    // gives it. The render_page row has a null body, so code that goes through the table must test
    // the pointer before calling, since a call through a null member pointer is undefined.
    static const QList<Dispatch> table {
        { "document_info", &HeadlessSession::documentInfo, needed },
        { "new_document", &HeadlessSession::newDocument, notNeeded },
        { "open_document", &HeadlessSession::openDocument, notNeeded },
        { "save_document", &HeadlessSession::saveDocument, needed },
        { "close_document", &HeadlessSession::closeDocument, needed },
        { "document_settings", &HeadlessSession::documentSettings, needed },
        { "pages", &HeadlessSession::pages, needed },
        { "masters", &HeadlessSession::masters, needed },
        { "layers", &HeadlessSession::layers, needed },
        { "guides", &HeadlessSession::guides, needed },
        { "list_objects", &HeadlessSession::listObjects, needed },
        { "get_object", &HeadlessSession::getObject, needed },
        { "create_objects", &HeadlessSession::createObjects, needed },
        { "modify_objects", &HeadlessSession::modifyObjects, needed },
        { "delete_objects", &HeadlessSession::deleteObjects, needed },
        { "arrange_objects", &HeadlessSession::arrangeObjects, needed },
        { "set_text", &HeadlessSession::setText, needed },
        { "insert_text", &HeadlessSession::insertText, needed },
        { "get_text", &HeadlessSession::getText, needed },
        { "format_text", &HeadlessSession::formatText, needed },
        { "styles", &HeadlessSession::styles, needed },
        { "swatches", &HeadlessSession::swatches, needed },
        { "place_image", &HeadlessSession::placeImage, needed },
        { "links", &HeadlessSession::links, needed },
        { "import_text", &HeadlessSession::importText, needed },
        { "tables", &HeadlessSession::tables, needed },
        { "footnotes", &HeadlessSession::footnotes, needed },
        { "find_change", &HeadlessSession::findChange, needed },
        { "table_of_contents", &HeadlessSession::tableOfContents, needed },
        { "check_spelling", &HeadlessSession::checkSpelling, needed },
        { "list_fonts", &HeadlessSession::listFonts, notNeeded },
        // Answered by renderPage, never by call.
        { "render_page", nullptr, notNeeded },
        { "export_pdf", &HeadlessSession::exportPdf, needed },
        { "export_images", &HeadlessSession::exportImages, needed },
        { "preflight", &HeadlessSession::preflight, needed },
        { "package", &HeadlessSession::package, needed },
        { "presets", &HeadlessSession::presets, notNeeded },
        { "batch", &HeadlessSession::batch, needed },
        { "undo", &HeadlessSession::undo, needed },
        { "redo", &HeadlessSession::redo, needed },
    };
    return table;
}

} // namespace qv::headless
