// The document, page structure and object tools.

#include "vocabulary/ToolTable_p.h"

namespace qv::vocabulary::tooltable {

// Appends rows to the caller's list, each describing one tool as data: a name, a text for whoever
// calls the tool, a flat argument list and an editing flag. No tool runs here. tool() turns the
// literals into strings, the name as Latin-1 and the text as UTF-8, and moves the argument list
// into the row. Rows are added at the end without a look at what the list holds, so a second call
// on the same list doubles them, and the groups keep their numbering only when they are appended
// in the order document, text, output.
void appendDocumentTools(QList<ToolDefinition>& table)
{
    // One row a line, so that a text reads and compares as it is published.
    // clang-format off
    table.append(tool("document_info", kReads,
        "Everything about the open document at a glance: file, modified flag, pages (number, label, size, master), masters, layers, paragraph / character / object styles, swatches, stories with their frames and overset state, linked images with their status, fonts used and missing. Start here after opening or creating a document.",
        {}));
    // The row is marked kReads although the call replaces the whole document: the flag separates
    // out the calls that edit the open document as an undo step, which are the ones batch takes.
    // No argument is required because each one has a default or can stay unset; by these texts an
    // empty call gives one a4 page, numbered 1, with one column of margin guides. discard_changes
    // is worded the same in the open and close rows, so change the three together.
    table.append(tool("new_document", kReads,
        "Creates a new document in memory (replacing the open one). Give a preset or width and height; everything else has sensible defaults.",
        {
            { "preset", "string", kOptional, "a3 | a4 | a5 | letter | legal | tabloid | business_card (default a4)." },
            { "width", "number|string", kOptional, "Page width (length); with height instead of a preset." },
            { "height", "number|string", kOptional, "Page height (length)." },
            { "orientation", "string", kOptional, "portrait | landscape." },
            { "pages", "integer", kOptional, "Number of pages (default 1)." },
            { "facing_pages", "boolean", kOptional, "Left / right pages in spreads (default: the preset's, true for print sizes)." },
            { "start_page_number", "integer", kOptional, "Number of the first page (default 1)." },
            { "columns", "integer", kOptional, "Columns of the margin guides (default 1)." },
            { "column_gutter", "number|string", kOptional, "Space between the columns (length)." },
            { "margins", "number|string|object", kOptional, "One length, or { top , bottom , left , right } (facing pages: left = inside, right = outside)." },
            { "bleed", "number|string|object", kOptional, "One length or { top , bottom , left , right }." },
            { "slug", "number|string|object", kOptional, "One length or { top , bottom , left , right }." },
            { "intent", "string", kOptional, "print | digital." },
            { "primary_text_frame", "boolean", kOptional, "A text frame in the margins on the master, on every page." },
            { "title", "string", kOptional, "The document title." },
            { "discard_changes", "boolean", kOptional, "true: go on although the open document has unsaved changes (they are lost)." },
        }));
    // Here path is required, since there is no default file to fall back on, while new_document
    // can do without any argument. The two extensions behave differently: a .qvlay file is opened
    // as itself, a .qvlayt file gives an untitled copy, so the template is not the file being
    // worked on.
    table.append(tool("open_document", kReads,
        "Opens a .qvlay document (or a .qvlayt template as an untitled copy), replacing the open one.",
        {
            { "path", "string", kRequired, "The file." },
            { "discard_changes", "boolean", kOptional, "true: go on although the open document has unsaved changes (they are lost)." },
        }));
    // The two arguments combine into three cases. Without path the document goes to its own file.
    // With path alone the document moves on to the new file, so a later call without path writes
    // there. With path and copy true the new file is written but later saves still go to the old
    // one. Both stay optional because the first case needs neither.
    table.append(tool("save_document", kReads,
        "Saves the document: to its own file, or to `path` (Save As; with copy true the document stays on its old file).",
        {
            { "path", "string", kOptional, "Where to save (.qvlay; .qvlayt writes a template). Omit to save to the document's file." },
            { "copy", "boolean", kOptional, "true: write a copy and stay on the current file." },
        }));
    // Closing never implies saving, so a caller who wants to keep the work has to call
    // save_document first. discard_changes is how the caller states that losing the changes is
    // intended.
    table.append(tool("close_document", kReads,
        "Closes the open document without saving.",
        {
            { "discard_changes", "boolean", kOptional, "true: go on although the open document has unsaved changes (they are lost)." },
        }));
    // A row has a single flag, so a tool that both reads and changes is marked kEdits even though
    // a call without arguments only reads. The argument list is flat: the keys inside
    // baseline_grid, color, footnotes and the other objects appear only in the description text,
    // and a new key has to be written there to be seen. The hyphenation arguments differ in
    // effect: with a list of two words, hyphenation_exceptions holding one word leaves that one,
    // whereas add_hyphenation_exceptions with a new word leaves three.
    table.append(tool("document_settings", kEdits,
        "Reads (no arguments) or changes the document set-up: page size, facing pages, margins and columns for new pages, bleed, slug, baseline grid, color settings, footnote options, hyphenation exceptions.",
        {
            { "title", "string", kOptional, "" },
            { "width", "number|string", kOptional, "Page width (length)." },
            { "height", "number|string", kOptional, "Page height (length)." },
            { "facing_pages", "boolean", kOptional, "" },
            { "start_page_number", "integer", kOptional, "" },
            { "margins", "number|string|object", kOptional, "Default margins of new pages: a length or { top , bottom , left , right }." },
            { "columns", "integer", kOptional, "" },
            { "column_gutter", "number|string", kOptional, "" },
            { "bleed", "number|string|object", kOptional, "" },
            { "slug", "number|string|object", kOptional, "" },
            { "intent", "string", kOptional, "print | digital." },
            { "default_language", "string", kOptional, "\"en-US\" ..." },
            { "baseline_grid", "object", kOptional, "{ start , increment , relative_to  pageTop | topMargin }." },
            { "color", "object", kOptional, "{ rgb_profile , cmyk_profile , intent , black_point_compensation , black_overprints }." },
            { "footnotes", "object", kOptional, "{ style , start_at , restart , prefix , suffix , separator , paragraph_style , space_before_first , space_between , rule }." },
            { "hyphenation_exceptions", "array", kOptional, "All of them: words with ~ at the allowed breaks: [\"data~base\"]." },
            { "add_hyphenation_exceptions", "array", kOptional, "Words to add to the list." },
            { "remove_hyphenation_exceptions", "array", kOptional, "Words to take off the list." },
            { "allow_shuffle", "boolean", kOptional, "false: spreads keep their pages when pages are added or removed (see pages op keep_with_previous)." },
            { "document_grid", "object", kOptional, "{ every_h , every_v , subdivisions_h , subdivisions_v , color }." },
            { "guides_locked", "boolean", kOptional, "Lock all ruler guides." },
            { "guide_color", "string", kOptional, "\"#rrggbb\": default color of ruler guides." },
            { "margin_color", "string", kOptional, "\"#rrggbb\"." },
            { "column_color", "string", kOptional, "\"#rrggbb\"." },
            { "preflight", "object", kOptional, "{ on , profile }: the document's preflight profile." },
        }));
    // One row serves all the operations, and the required flag holds for the row, not for one op.
    // That is why op alone is kRequired, and each other text starts with the operations it belongs
    // to. Page numbers count from 1, unlike layer indexes, which count from 0. The empty type of
    // pages stands where one reference or a list may be given. In master and section null is a
    // value of its own, meaning none or removal, and is not the same as leaving the key out.
    table.append(tool("pages", kEdits,
        "Page operations. op: list | add (alias insert) | delete | move | duplicate | resize (a per-page size) | margins | apply_master | section | keep_with_previous. Pages are named by number (1 = the first page of the document) or by label (\"iv\", \"A-3\").",
        {
            { "op", "string", kRequired, "The operation." },
            { "pages", "", kOptional, "The pages it applies to: one reference or a list (delete, move, duplicate, resize, margins, apply_master, section)." },
            { "count", "integer", kOptional, "add: how many pages (default 1)." },
            { "before", "integer|string", kOptional, "add / move: the page they are put in front of (default: at the end)." },
            { "master", "integer|string|null", kOptional, "add / apply_master: the master (id, prefix or name); null = none." },
            { "width", "number|string", kOptional, "resize: the page width; omit both to return to the document size." },
            { "height", "number|string", kOptional, "resize: the page height." },
            { "margins", "number|string|object", kOptional, "margins: a length or { top , bottom , left , right }." },
            { "columns", "integer", kOptional, "margins: number of columns." },
            { "column_gutter", "number|string", kOptional, "margins: space between columns." },
            { "section", "object|null", kOptional, "section: { style , start_at , continue , prefix , include_prefix , marker } starts a section on the page; null removes it." },
            { "keep", "boolean", kOptional, "keep_with_previous: the page stays in the spread of the page before it (document_settings allow_shuffle false). Default true." },
        }));
    // The double braces in {{page}} reach the reader as written, because tool() converts the text
    // and does no formatting. The row has no operation for placing items; it points to
    // create_objects with its master argument instead. For objects, leaving the key out widens the
    // call: override and remove_overrides then take everything on the page, while detach_overrides
    // is not named among the operations that allow this.
    table.append(tool("masters", kEdits,
        "Master (parent) spreads. op: list | create | modify | duplicate | delete | override | remove_overrides | detach_overrides. Items are put on a master with create_objects { master }. A master text frame holding {{page}} numbers every page that uses the master.",
        {
            { "op", "string", kRequired, "The operation." },
            { "master", "integer|string", kOptional, "The master: id, prefix (\"A\") or name (\"A-Master\")." },
            { "prefix", "string", kOptional, "create / modify." },
            { "name", "string", kOptional, "create / modify." },
            { "based_on", "integer|string|null", kOptional, "create / modify: the master it is based on." },
            { "replacement", "integer|string|null", kOptional, "delete: the master its pages get instead." },
            { "page", "integer|string", kOptional, "override / remove_overrides: the document page." },
            { "objects", "", kOptional, "override: master item ids; remove_overrides / detach_overrides: the local copies (detach keeps them and cuts their link to the master). Omit for all of the page (override, remove_overrides)." },
        }));
    // The index runs from the back: in a document with three layers, 0 is the backmost and 2 the
    // topmost, and leaving it out on add puts the new layer on top. Three keys name layers in
    // different roles: layer is the one acted on, layers the list to delete or merge, target the
    // one that receives. Keep these names apart when adding an operation.
    table.append(tool("layers", kEdits,
        "Layers (index 0 is the backmost). op: list | add | modify | move | delete | merge | move_objects.",
        {
            { "op", "string", kRequired, "The operation." },
            { "layer", "integer|string", kOptional, "The layer: id or name." },
            { "name", "string", kOptional, "add / modify." },
            { "color", "string", kOptional, "modify: \"#rrggbb\" (the layer's guide color)." },
            { "visible", "boolean", kOptional, "" },
            { "locked", "boolean", kOptional, "" },
            { "printable", "boolean", kOptional, "" },
            { "index", "integer", kOptional, "add / move: position, 0 = backmost (default: on top)." },
            { "layers", "array", kOptional, "delete / merge: the layers." },
            { "target", "integer|string", kOptional, "merge / move_objects: the layer that receives." },
            { "objects", "", kOptional, "move_objects: the objects." },
        }));
    // Delete is the operation to word with care, since a missing guides list means all guides:
    // with page 2 given it clears that page, with no page it clears the document. On add,
    // orientation decides which axis position is measured on, so vertical with position 36 is a
    // line at x = 36. master_page picks the side of a master spread, 1 for the left or only page
    // and 2 for the right.
    table.append(tool("guides", kEdits,
        "Ruler guides. op: list | add | modify | delete.",
        {
            { "op", "string", kRequired, "The operation." },
            { "page", "integer|string", kOptional, "The page (add; list filter)." },
            { "master", "integer|string", kOptional, "A master spread instead of a page." },
            { "master_page", "integer", kOptional, "1 = left / only page, 2 = right." },
            { "orientation", "string", kOptional, "add: vertical (a line at x = position) | horizontal." },
            { "position", "number|string", kOptional, "add: one position on the page (length)." },
            { "positions", "array", kOptional, "add: several positions." },
            { "spread", "boolean", kOptional, "add: the guide spans the whole spread." },
            { "color", "string|null", kOptional, "add / modify: \"#rrggbb\"; null = the document's guide color." },
            { "locked", "boolean", kOptional, "add / modify." },
            { "layer", "integer|string", kOptional, "add / modify: the layer it belongs to." },
            { "guides", "array", kOptional, "modify / delete: guide ids; delete without them deletes all (of `page` when given)." },
        }));
    // Each argument narrows the list, so a call with none covers all pages. The exception is
    // master_items, which adds items that belong to the master and not to the page, and therefore
    // works only together with page. The type names repeat those in the create_objects text; a new
    // object type has to be added in both rows.
    table.append(tool("list_objects", kReads,
        "Lists the objects of a page (or of all pages): id, type, name, page, bounds on the page, layer, and for text frames the story id, a text excerpt and whether the story is overset. Use get_object for everything about one of them.",
        {
            { "page", "integer|string", kOptional, "Only this page." },
            { "master", "integer|string", kOptional, "The items of a master spread instead." },
            { "type", "string", kOptional, "Only this type (text_frame, graphic_frame, rectangle, ellipse, polygon, line, path, group)." },
            { "layer", "integer|string", kOptional, "Only this layer." },
            { "master_items", "boolean", kOptional, "With `page`: also the master items the page shows (default false)." },
        }));
    // The answer uses the same keys that create_objects takes, so what is read here can be passed
    // back in a later create or modify call without translation. A rename of a key in the object
    // spec therefore touches this row's promise too.
    table.append(tool("get_object", kReads,
        "Everything about one object in the vocabulary create_objects takes: geometry, appearance, text frame options, story and thread, image and link.",
        {
            { "object", "integer|string", kRequired, "The object: id or name." },
        }));
    // The call is all or nothing: with ten specs of which the last is wrong, none of the ten is
    // created, so the caller can correct it and send the whole list again without making
    // duplicates. page is a default and not an override, so a spec that names its own page keeps
    // it. The type array|object lets a single spec be sent without a list around it.
    table.append(tool("create_objects", kEdits,
        "Creates objects from specs (OBJECT SPEC in the help): text_frame, graphic_frame, rectangle, ellipse, polygon, line, path, group. Positions are lengths from the top-left corner of the object's page. One undo step; nothing is created when one spec is wrong. Answers the new ids, and for text frames whether the text fits.",
        {
            { "objects", "array|object", kRequired, "One object spec or a list." },
            { "page", "integer|string", kOptional, "Default page of the specs that name none (default: page 1)." },
            { "master", "integer|string", kOptional, "Put them on this master spread instead." },
            { "master_page", "integer", kOptional, "1 = left / only page, 2 = right." },
        }));
    // Each entry carries its own target in object, so one call can give different changes to
    // different objects and still be taken back by a single undo. type is left out of the
    // changeable keys because it decides which other keys are valid for the object.
    table.append(tool("modify_objects", kEdits,
        "Changes objects: each entry names an `object` and gives the keys to change (the keys of its type's OBJECT SPEC, except type). One undo step.",
        {
            { "objects", "array|object", kRequired, "[{ object , ...keys to change }]." },
        }));
    // objects is kRequired here, so leaving it out cannot be read as everything, as it can in the
    // guides row. The note about stories matters to callers: deleting a frame does not delete its
    // text.
    table.append(tool("delete_objects", kEdits,
        "Deletes objects (text frames leave their thread; the text stays in the story).",
        {
            { "objects", "", kRequired, "One reference or a list." },
        }));
    // Several actions may be combined in one call, so there is no op key and each action has its
    // own argument; objects, the list they all share, is the one required. align and distribute
    // take their reference from align_to, and key_object has a meaning only when align_to is
    // key_object. For duplicate the offset adds up: dx 10, dy 0 and count 3 put the copies 10, 20
    // and 30 to the right of the original.
    table.append(tool("arrange_objects", kEdits,
        "Stacking, grouping, aligning, distributing, locking, hiding, moving to a layer or page, duplicating - any combination, on the listed objects, one undo step.",
        {
            { "objects", "", kRequired, "One reference or a list." },
            { "order", "string", kOptional, "front | forward | backward | back." },
            { "group", "boolean|string", kOptional, "true or a name: group them." },
            { "ungroup", "boolean", kOptional, "true: ungroup the listed groups." },
            { "align", "string|array", kOptional, "left | hcenter | right | top | vcenter | bottom (one or several)." },
            { "distribute", "string", kOptional, "left | hcenter | right | top | vcenter | bottom | hspace | vspace." },
            { "align_to", "string", kOptional, "selection | key_object | margins | page | spread (default selection)." },
            { "key_object", "integer|string", kOptional, "The object that stays put (align_to key_object)." },
            { "spacing", "number|string", kOptional, "distribute: fixed distance (length)." },
            { "locked", "boolean", kOptional, "" },
            { "hidden", "boolean", kOptional, "" },
            { "non_printing", "boolean", kOptional, "" },
            { "layer", "integer|string", kOptional, "Move them to this layer." },
            { "page", "integer|string", kOptional, "Move them to this page (same place on the page)." },
            { "duplicate", "object", kOptional, "{ dx , dy , count }: copies, each dx / dy further (answers their ids)." },
            { "paste_into", "integer|string", kOptional, "Paste Into: the listed objects become the content of this frame (clipped by its outline); several become a group." },
            { "extract_content", "boolean", kOptional, "true: the listed frames give their nested content back as ordinary objects, in place." },
        }));
    // clang-format on
}

} // namespace qv::vocabulary::tooltable
