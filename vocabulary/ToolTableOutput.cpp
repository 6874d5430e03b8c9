// The output, batch and undo tools.

#include "vocabulary/ToolTable_p.h"

namespace qv::vocabulary::tooltable {

// Appends the rows that come last in the table: tools that turn the document into pictures, PDF,
// image files or a package, check it, manage saved presets, and group or take back edits. As in
// the document group, each row is plain data built by tool(), and the list is extended without a
// check for rows already there. batch alone is marked kEdits, because the others write files,
// return findings or move through the undo history and do not add an edit of their own. The rows
// lean on each other: names saved through presets are used by export_pdf and preflight.
void appendOutputTools(QList<ToolDefinition>& table)
{
    // One row a line, so that a text reads and compares as it is published.
    // clang-format off
    table.append(tool("render_page", kReads,
        "LOOK at a page: renders a page, a spread or a master spread as a PNG (or JPEG) and returns it as an image. Size by ppi (default 72) or by fitting into width / height pixels. mode normal shows objects on the pasteboard too, preview clips at the trim edge, bleed / slug include those areas.",
        {
            { "page", "integer|string", kOptional, "The page (default 1)." },
            { "spread", "integer", kOptional, "A whole spread instead (1 = first)." },
            { "master", "integer|string", kOptional, "A master spread instead." },
            { "ppi", "number", kOptional, "Pixels per inch (default 72)." },
            { "width", "integer", kOptional, "Fit into this many pixels across." },
            { "height", "integer", kOptional, "Fit into this many pixels down." },
            { "mode", "string", kOptional, "normal | preview (default) | bleed | slug." },
            { "format", "string", kOptional, "png (default) | jpeg." },
            { "quality", "integer", kOptional, "JPEG quality 1..100." },
            { "output_path", "string", kOptional, "Also write the picture to this file." },
        }));
    // The text lists no option keys because they follow the preset format: pdfOptionKeys() reads
    // them from the members of a written preset, so a member added there becomes a key without a
    // change here. pages is a string since it holds ranges as well as single pages, so "1-5, 8"
    // names six. Overwriting is the default; a caller who must not replace a file has to pass
    // false.
    table.append(tool("export_pdf", kReads,
        "Exports the document as PDF with a preset ([High Quality Print], [Press Quality], [Smallest File Size], [PDF/X-1a:2001], [PDF/X-4]) and optional overrides.",
        {
            { "path", "string", kRequired, "The PDF file to write." },
            { "preset", "string", kOptional, "Preset name, with or without brackets (default [High Quality Print])." },
            { "pages", "string", kOptional, "Page range \"1-5, 8, +12\" (default all)." },
            { "options", "object", kOptional, "Overrides of the preset (PDF OPTIONS in the help)." },
            { "overwrite", "boolean", kOptional, "false: refuse when the file exists (default true)." },
        }));
    // Defaults differ from render_page on purpose of use: 150 ppi here against 72 there, while
    // preview is the default mode in both. The argument is a folder because one call may write
    // many files, told apart by page label: prefix report and label iv give report_iv. transparent
    // applies to PNG in RGB alone.
    table.append(tool("export_images", kReads,
        "Exports pages as PNG, JPEG or TIFF files (one per page) into a folder.",
        {
            { "folder", "string", kRequired, "The folder (created when missing)." },
            { "pages", "string", kOptional, "Page range (default all)." },
            { "format", "string", kOptional, "png (default) | jpeg | tiff." },
            { "ppi", "number", kOptional, "Resolution (default 150)." },
            { "quality", "integer", kOptional, "JPEG quality 1..100." },
            { "mode", "string", kOptional, "preview (default) | bleed (with the document's bleed)." },
            { "color_space", "string", kOptional, "rgb (default) | gray | cmyk (JPEG / TIFF)." },
            { "transparent", "boolean", kOptional, "PNG in RGB: no paper, alpha kept." },
            { "prefix", "string", kOptional, "File name prefix (default: the document's name); files are <prefix>_<page label>." },
            { "spreads", "boolean", kOptional, "One file per spread." },
        }));
    // rules and thresholds change the profile for this one check and are not stored; keeping them
    // takes save_preflight in the presets row. The rule names come from preflightRuleKeys(), so
    // the text shows one as a pattern. The thresholds are spelled out in full here, and the
    // presets row refers back to this list.
    table.append(tool("preflight", kReads,
        "Checks the document with a preflight profile ([Basic], \"Print (strict)\" or a user profile) and returns the findings as a tree: category > rule > issues with page, object, story range.",
        {
            { "profile", "string", kOptional, "Profile name (default: the document's profile, [Basic] in a new document)." },
            { "rules", "object", kOptional, "Changes to the profile for this check: { missingLink : \"error\" | \"warning\" | \"info\" | \"off\", ... }." },
            { "thresholds", "object", kOptional, "{ min_color_ppi , min_gray_ppi , min_bitmap_ppi , max_spot_colors , min_stroke_weight , min_text_size , min_bleed }." },
        }));
    // The folder must be new or empty, so a package never mixes with files of an earlier one. pdf
    // takes two types: true exports with no preset named, a string both asks for the PDF and names
    // its preset.
    table.append(tool("package", kReads,
        "Collects the document (its links pointing at the copies), its linked images, its fonts where their license allows, an optional PDF and a report (Instructions.txt) into a new folder.",
        {
            { "folder", "string", kRequired, "The folder to create (it must not exist, or be empty)." },
            { "pdf", "boolean|string", kOptional, "true or a preset name: also export a PDF into it." },
            { "fonts", "boolean", kOptional, "Copy the font files that may be copied (default true)." },
        }));
    // The flag is kReads although some operations write, because they change presets kept on the
    // computer and not the open document, so there is nothing for undo to take back. name is
    // optional in the row since list needs none.
    table.append(tool("presets", kReads,
        "PDF presets and preflight profiles of this computer. op: list | save_pdf | delete_pdf | save_preflight | delete_preflight. A saved PDF preset is a built-in or user preset plus option overrides; a saved preflight profile is a profile plus rule and threshold changes. Both are then used by name (export_pdf preset, preflight profile, document_settings preflight).",
        {
            { "op", "string", kRequired, "The operation." },
            { "name", "string", kOptional, "The preset / profile to save or delete." },
            { "based_on", "string", kOptional, "save: the preset / profile to start from (default [High Quality Print] / [Basic])." },
            { "description", "string", kOptional, "save: a line of description." },
            { "options", "object", kOptional, "save_pdf: overrides of the base preset (PDF OPTIONS)." },
            { "rules", "object", kOptional, "save_preflight: { rule : \"error\" | \"warning\" | \"info\" | \"off\" }." },
            { "thresholds", "object", kOptional, "save_preflight: { min_color_ppi , ... } as in preflight." },
        }));
    // Order matters, as each step works on what the earlier ones left. If the third of four steps
    // fails, the first two are taken back and the fourth does not run. Tools that write files or
    // move through the undo history are excluded, since taking back the document could not reverse
    // them.
    table.append(tool("batch", kEdits,
        "Runs several editing tool calls as ONE undo step, all or nothing: when a step fails, everything the batch did is taken back and the error says which step. Steps are editing tools only (not save / export / render / undo).",
        {
            { "operations", "array", kRequired, "[{ tool , arguments }] in order." },
            { "name", "string", kOptional, "Name of the undo step (default \"Batch\")." },
        }));
    // A batch counts as one step: three create_objects calls inside a batch go with steps 1, while
    // the same three sent one by one need steps 3.
    table.append(tool("undo", kReads,
        "Undoes the last editing call(s): each editing tool call is one step.",
        {
            { "steps", "integer", kOptional, "How many (default 1)." },
        }));
    // Works on what undo has taken back, so it follows an undo call, and steps counts in the same
    // unit.
    table.append(tool("redo", kReads,
        "Redoes the step(s) that undo took back.",
        {
            { "steps", "integer", kOptional, "How many (default 1)." },
        }));
    // clang-format on
}

} // namespace qv::vocabulary::tooltable
