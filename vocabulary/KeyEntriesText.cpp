// Text and its formatting, document settings, tables, find formats, preflight, batch operations,
// PDF options and script steps.

#include "vocabulary/KeyEntries_p.h"
#include "vocabulary/PropertyKeys.h"
#include "vocabulary/VocabularyHelpers.h"

namespace qv::vocabulary::keyentries {

// Appends the entries for text content and formatting, document settings, swatch gradients,
// tables, contents lists, searching, preflight, batches, PDF export and script steps. Most rows
// are written out here, but character, paragraph, preflight rule and PDF option keys come from
// functions that return ready lists. Text entries build on each other through includes: a run adds
// the character keys, a paragraph adds the paragraph and the character keys. Ids with a dot, such
// as "gradient.stop", mostly describe a part nested in a larger value.
void appendTextAndSettingsEntries(QList<KeyEntry>& entries)
{
    // One row a line, so that a text reads and compares as it is published.
    // clang-format off
    entries.append(fixedEntry("text", "TEXT (text frames, set_text, insert_text, table cells, footnotes): one of", {},
        {
            { "text", "plain text; \"\\n\" = new paragraph; {{markers}}" },
            { "runs", "[RUN]: formatted pieces of one stream" },
            { "paragraphs", "[PARAGRAPH]" },
        }));
    // The capital title is the word that "[RUN]" in the "runs" row refers to. Character keys sit
    // directly beside text and style, not in an object of their own.
    entries.append(fixedEntry("text.run", "RUN", { "char" },
        {
            { "text", "" },
            { "style", "character style name" },
        }));
    // Including "char" after "para" lets a paragraph carry character keys without being split into
    // runs. The help text names the includes in this order: "PARAGRAPH KEYS; CHARACTER KEYS".
    entries.append(fixedEntry("text.paragraph", "PARAGRAPH", { "para", "char" },
        {
            { "text", "" },
            { "runs", "" },
            { "style", "paragraph style name (default: unchanged / the frame's default)" },
        }));
    // The rows come from characterKeys(), so a new character key belongs there and then shows up
    // for runs, paragraphs and styles alike. Only the part of the title before the parenthesis is
    // repeated where another entry includes this one.
    entries.append(fixedEntry("char", "CHARACTER KEYS (runs, format_text char, character and paragraph styles)", {}, characterKeys()));
    entries.append(fixedEntry("para", "PARAGRAPH KEYS (paragraphs, format_text para, paragraph styles)", {}, paragraphKeys()));
    // The position counts from the left edge of the column, not of the page as object positions
    // do. align_on matters for decimal tabs only: with "." the numbers 9.5 and 10.25 line up at
    // their points.
    entries.append(fixedEntry("para.tab", "tabs", {},
        {
            { "position", "length from the column's left edge" },
            { "align", "left | center | right | decimal" },
            { "align_on", "decimal tabs: the character" },
            { "leader", "repeated to fill the gap, e.g. \".\"" },
        }));
    // One entry for two paragraph keys, since a rule above and a rule below take the same object.
    entries.append(fixedEntry("para.rule", "rule_above / rule_below", {},
        {
            { "on", "" },
            { "weight", "" },
            { "color", "" },
            { "tint", "" },
            { "offset", "" },
            { "left_indent", "" },
            { "right_indent", "" },
            { "width_of_text", "" },
        }));
    // The marker is what {{section}} in a text turns into. With `continue` true the numbering goes
    // on from the page before.
    entries.append(fixedEntry("section", "section", {},
        {
            { "style", "arabic | arabicZeroPadded | lowerAlpha | upperAlpha | lowerRoman | upperRoman" },
            { "start_at", "" },
            { "continue", "true: go on from the previous page" },
            { "prefix", "" },
            { "include_prefix", "" },
            { "marker", "text of {{section}}" },
        }));
    entries.append(fixedEntry("baseline_grid", "baseline_grid", {},
        {
            { "start", "" },
            { "increment", "" },
            { "relative_to", "pageTop | topMargin" },
            { "color", "\"#rrggbb\"" },
            { "view_threshold", "percent zoom" },
        }));
    // The text "... and down" finishes the sentence begun at every_h, so these two rows have to
    // stay together and in this order.
    entries.append(fixedEntry("document_grid", "document_grid", {},
        {
            { "every_h", "length between grid lines across" },
            { "every_v", "... and down" },
            { "subdivisions_h", "" },
            { "subdivisions_v", "" },
            { "color", "\"#rrggbb\"" },
        }));
    // The id differs from the title because the key is called preflight inside document_settings,
    // while the "preflight.rules" and "preflight.thresholds" entries belong to the preflight tool.
    entries.append(fixedEntry("preflight_settings", "preflight (document_settings)", {},
        {
            { "on", "" },
            { "profile", "the profile the document is checked with" },
        }));
    // The same seven keys appear in short form in the rule row of "footnote_options", which also
    // accepts plain true or false. A key added here should be added there.
    entries.append(fixedEntry("footnote_rule", "rule (footnotes)", {},
        {
            { "on", "" },
            { "weight", "" },
            { "color", "" },
            { "tint", "" },
            { "width", "length of the rule" },
            { "left_indent", "" },
            { "offset", "" },
        }));
    entries.append(fixedEntry("color_settings", "color (document_settings)", {},
        {
            { "rgb_profile", "" },
            { "cmyk_profile", "" },
            { "intent", "perceptual | relativeColorimetric | saturation | absoluteColorimetric" },
            { "black_point_compensation", "" },
            { "black_overprints", "" },
        }));
    entries.append(fixedEntry("footnote_options", "footnotes (document_settings)", {},
        {
            { "style", "" },
            { "start_at", "" },
            { "restart", "never | eachPage | eachSpread | eachSection" },
            { "prefix", "" },
            { "suffix", "" },
            { "separator", "" },
            { "paragraph_style", "" },
            { "space_before_first", "" },
            { "space_between", "" },
            { "marker_position", "normal | superscript | subscript" },
            { "marker_character_style", "" },
            { "allow_split", "" },
            { "rule", "true | false | { on , weight , color , tint , width , left_indent , offset }" },
        }));
    entries.append(fixedEntry("duplicate", "duplicate (arrange_objects)", {},
        {
            { "dx", "length" },
            { "dy", "length" },
            { "count", "default 1" },
        }));
    // The stops row is bare; what one stop holds is told by the "gradient.stop" entry.
    entries.append(fixedEntry("gradient", "gradient (swatches)", {},
        {
            { "type", "linear | radial" },
            { "stops", "" },
        }));
    // The scales differ within one stop: position is a fraction, midpoint and tint are
    // percentages. A stop halfway along has position 0.5, and a midpoint halfway to the next stop
    // is 50.
    entries.append(fixedEntry("gradient.stop", "gradient stop", {},
        {
            { "color", "a color (COLORS)" },
            { "position", "0..1" },
            { "midpoint", "percent to the next stop" },
            { "tint", "percent" },
        }));
    // `stroke` reaches all four edges and the inner lines at once. The six rows from top to
    // inner_vertical address one edge each, and the description on the last speaks for them all,
    // so it has to stay last.
    entries.append(fixedEntry("table.format", "format (tables): cell keys", {},
        {
            { "fill", "a color" },
            { "fill_tint", "" },
            { "insets", "a length or { top , bottom , left , right }" },
            { "vertical_align", "top | center | bottom | justify" },
            { "rotation", "0 | 90 | 180 | 270" },
            { "stroke", "{ weight , color , tint , type } for all four edges and the inner lines" },
            { "top", "" },
            { "bottom", "" },
            { "left", "" },
            { "right", "" },
            { "inner_horizontal", "" },
            { "inner_vertical", "one edge each, as stroke" },
        }));
    // Serves the stroke and single-edge keys of "table.format" and the border of "table.props". A
    // weight of 0 is how a line is removed.
    entries.append(fixedEntry("table.stroke", "cell stroke / table border", {},
        {
            { "weight", "length; 0 = no line" },
            { "color", "" },
            { "tint", "" },
            { "type", "solid | dashed | dotted | double" },
        }));
    entries.append(fixedEntry("table.props", "props (tables): table keys", {},
        {
            { "header_rows", "" },
            { "footer_rows", "" },
            { "space_before", "" },
            { "space_after", "" },
            { "border", "{ weight , color , tint , type }" },
            { "alternating", "{ mode  none | rows | columns , first_count , first_color , first_tint , second_count , second_color , second_tint }" },
        }));
    // Explains the alternating row of "table.props". The rows are bare because the values of mode
    // are listed there.
    entries.append(fixedEntry("table.alternating", "alternating", {},
        {
            { "mode", "" },
            { "first_count", "" },
            { "first_color", "" },
            { "first_tint", "" },
            { "second_count", "" },
            { "second_color", "" },
            { "second_tint", "" },
        }));
    // One element of the levels list, tying a paragraph style found in the text to a depth in the
    // contents. Without entry_style, level 2 gets the style "TOC Level 2", which is created.
    entries.append(fixedEntry("toc.level", "levels (table_of_contents)", {},
        {
            { "paragraph_style", "paragraphs with this style become entries" },
            { "level", "1 = top" },
            { "entry_style", "paragraph style of the entry (default: \"TOC Level N\", created)" },
            { "page_number", "default true" },
            { "separator", "between entry and number (default a tab)" },
            { "page_number_character_style", "" },
        }));
    // Both sides of a format search take the same five keys, so they share one entry.
    entries.append(fixedEntry("find.format", "find_format / change_format", {},
        {
            { "paragraph_style", "" },
            { "character_style", "" },
            { "font_family", "" },
            { "font_style", "" },
            { "size", "" },
        }));
    // The title states the four values each rule accepts, which spares the rows from
    // preflightRuleKeys() from repeating them.
    entries.append(fixedEntry("preflight.rules", "rules (preflight): each \"error\" | \"warning\" | \"info\" | \"off\"", {}, preflightRuleKeys()));
    // The last three are lengths and may carry a unit, such as "0.25pt"; the ones above are plain
    // numbers.
    entries.append(fixedEntry("preflight.thresholds", "thresholds (preflight)", {},
        {
            { "min_color_ppi", "" },
            { "min_gray_ppi", "" },
            { "min_bitmap_ppi", "" },
            { "max_spot_colors", "" },
            { "min_stroke_weight", "length" },
            { "min_text_size", "length" },
            { "min_bleed", "length" },
        }));
    // Same shape as a script step, but without `save`.
    entries.append(fixedEntry("batch.operation", "operations (batch)", {},
        {
            { "tool", "an editing tool" },
            { "arguments", "" },
        }));
    entries.append(fixedEntry("pdf.options", "PDF OPTIONS (export_pdf options: overrides of the preset, as in a saved preset)", {}, pdfOptionKeys()));
    // A step that creates a frame can save { "frame": "created.0.id" }, the id of the first object
    // in its result; a later step then writes "${frame}" in its arguments to use it. The saving
    // step has to come first.
    entries.append(fixedEntry("script.call", "A step of a `sellevon-cli run` script", {},
        {
            { "tool", "tool name" },
            { "arguments", "its arguments; \"${name}\" is replaced by --set name=value or a saved result" },
            { "save", "{ name : \"path.in.result\" }: remember values of the result as variables, e.g. { \"frame\": \"created.0.id\" }" },
        }));
    // clang-format on
}

} // namespace qv::vocabulary::keyentries
