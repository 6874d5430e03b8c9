// Object specs by type, what they nest, and the appearance keys objects and object styles share.

#include "vocabulary/KeyEntries_p.h"

namespace qv::vocabulary::keyentries {

// Appends the entries that describe an object's keys: the common ones, the keys of each type, and
// the objects nested inside them. Each entry gives an id, a printed title, the ids of entries
// whose keys it takes over, and its own keys with descriptions. Object types include
// "object.common", which includes "appearance", so a key added to either reaches every type. An
// empty description prints the bare key, often because a neighbouring row speaks for it, so the
// order of rows matters to the reader. Ids are referred to as strings and must match exactly.
void appendObjectEntries(QList<KeyEntry>& entries)
{
    // One row a line, so that a text reads and compares as it is published.
    // clang-format off
    entries.append(fixedEntry("object.common", "Every object", { "appearance" },
        {
            { "type", "text_frame | graphic_frame | rectangle | ellipse | polygon | line | path | group" },
            { "name", "unique names can be used as references" },
            { "page", "page number or label (default: the tool's page, else 1)" },
            { "master", "a master spread instead of a page" },
            { "master_page", "1 = left / only page, 2 = right" },
            { "layer", "id or name (default: the top unlocked layer)" },
            { "x", "left edge on the page (length)" },
            { "y", "top edge on the page" },
            { "width", "" },
            { "height", "" },
            { "rotation", "degrees about the center, clockwise positive" },
            { "locked", "" },
            { "hidden", "" },
            { "non_printing", "" },
            { "object_style", "object style name; null = [None]" },
            { "inline", "anchor it in text instead of placing it on a page: { story | object , at | after , occurrence , y_offset }" },
            { "path_text", "text on the object's outline: { text | runs | paragraphs , start , end , flip , align , spacing }; null removes it" },
        }));
    // Spells out the object that the "inline" row of "object.common" gives in short form; the six
    // keys stand in both places and need to stay in step. Mind the sign of y_offset: up is
    // positive here, whereas page positions grow downwards.
    entries.append(fixedEntry("inline", "inline (an object anchored in text; it moves with the text)", {},
        {
            { "story", "the story that holds the anchor" },
            { "object", "or a text frame of that story" },
            { "at", "offset, \"start\" or \"end\" (default end)" },
            { "after", "right after this text" },
            { "occurrence", "" },
            { "y_offset", "shift from the baseline (length, up is positive); the only key modify_objects takes" },
        }));
    // The words themselves come from the included "text" entry, so text, runs and paragraphs are
    // not repeated here. With start 0.25 and end 0.75 the text keeps to the middle half of the
    // outline.
    entries.append(fixedEntry("path_text", "path_text", { "text" },
        {
            { "start", "fraction 0..1 of the path where the text starts" },
            { "end", "fraction where it must end" },
            { "flip", "" },
            { "align", "baseline | ascender | descender | center" },
            { "spacing", "tightening around sharp curves" },
        }));
    // No keys of its own, but the entry gives the type its place in the vocabulary. Each of the
    // eight types named in the "type" row of "object.common" has such an "object." entry, so a new
    // type needs both.
    entries.append(fixedEntry("object.rectangle", "rectangle", { "object.common" },
        {}));
    entries.append(fixedEntry("object.ellipse", "ellipse", { "object.common" },
        {}));
    // The two keys are explained here and listed bare in the text and graphic frame entries, whose
    // shape can also be a polygon.
    entries.append(fixedEntry("object.polygon", "polygon", { "object.common" },
        {
            { "sides", "3..100 (default 6)" },
            { "star_inset", "percent; 0 = regular polygon" },
        }));
    // The description on y2 speaks for all four coordinates, so y2 has to stay last of them.
    entries.append(fixedEntry("object.line", "line", { "object.common" },
        {
            { "x1", "" },
            { "y1", "" },
            { "x2", "" },
            { "y2", "end points on the page (instead of x / y / width / height)" },
        }));
    // Without a box the path data alone places the object, in page points. The x, y, width and
    // height taken over from "object.common" change meaning here: they fit the finished path into
    // that box.
    entries.append(fixedEntry("object.path", "path", { "object.common" },
        {
            { "d", "SVG path data in page coordinates (points): M L H V C S Q T A Z, upper or lower case; x / y / width / height then fit it into a box" },
            { "path_edit", "modify_objects only: one anchor-point edit { op  set_point | insert_point | delete_point , subpath , index , x , y , in , out , smooth }, or a list of them" },
        }));
    // Both indexes count from 0, unlike page numbers. In a subpath of four points, 0 to 3,
    // insert_point with index 2 puts the new point between the old points 1 and 2, and without an
    // index it goes after point 3.
    entries.append(fixedEntry("path_edit", "path_edit (anchor points; get_object lists them under subpaths)", {},
        {
            { "op", "set_point | insert_point | delete_point" },
            { "subpath", "0-based (default 0)" },
            { "index", "0-based point index; insert_point puts the new point before it (omit: at the end)" },
            { "x", "the point, on the page" },
            { "y", "" },
            { "in", "[x, y] incoming handle; null = none" },
            { "out", "[x, y] outgoing handle; null = none" },
            { "smooth", "" },
        }));
    // Two includes, printed as "Every object; TEXT" in this order. The thread keys look in
    // opposite directions: thread_from names the frame before this one, thread_to the frame after
    // it, which has to be empty.
    entries.append(fixedEntry("object.text_frame", "text_frame", { "object.common", "text" },
        {
            { "shape", "rectangle (default) | ellipse | polygon" },
            { "sides", "" },
            { "star_inset", "" },
            { "thread_from", "the text frame this one continues (it is linked after that frame)" },
            { "thread_to", "the (empty) text frame the text flows on into" },
        }));
    // The "image" row is a short form of the separate "image" entry, which explains the transform.
    // x and y inside it move the picture within the frame, while x and y of the frame itself are
    // page positions.
    entries.append(fixedEntry("object.graphic_frame", "graphic_frame", { "object.common" },
        {
            { "shape", "rectangle (default) | ellipse | polygon" },
            { "sides", "" },
            { "star_inset", "" },
            { "src", "image file to place" },
            { "fit", "none | contentToFrame | frameToContent | proportional (default) | fillProportional | center" },
            { "fit_align", "center | topLeft | top | topRight | left | right | bottomLeft | bottom | bottomRight" },
            { "auto_fit", "refit when the frame is resized" },
            { "image", "content transform { x , y , scale_x , scale_y , rotation }" },
            { "embed", "store the file in the document" },
            { "display", "display quality of this image: useView | fast | typical | high" },
        }));
    entries.append(fixedEntry("object.group", "group", { "object.common" },
        {
            { "members", "ids or names of the objects to group (same spread)" },
        }));
    // y is bare because the description of x covers both offsets. The scales are percentages, so
    // half size is 50 and not 0.5.
    entries.append(fixedEntry("image", "image (content transform inside a graphic frame)", {},
        {
            { "x", "offset of the image in the frame (length)" },
            { "y", "" },
            { "scale_x", "percent" },
            { "scale_y", "percent" },
            { "rotation", "degrees" },
        }));
    // Shared by objects and object styles, which is why it stands apart from "object.common".
    // Several values are nested objects with entries of their own further down: paint for the
    // colour keys, corner, shadow, text_wrap and text_frame_options. The shapes listed at
    // start_arrow serve end_arrow too, which is left bare.
    entries.append(fixedEntry("appearance", "Appearance (objects, object styles)", {},
        {
            { "fill", "a color (COLORS), or { color , tint , angle , length , center } for tints and gradient placement" },
            { "stroke", "as fill" },
            { "stroke_weight", "length" },
            { "stroke_align", "center | inside | outside" },
            { "join", "miter | round | bevel" },
            { "cap", "butt | round | projecting" },
            { "miter_limit", "" },
            { "stroke_type", "solid | dashed | dotted | double" },
            { "dash", "[dash, gap, ...] lengths" },
            { "gap_color", "as fill" },
            { "start_arrow", "none | simple | simpleWide | triangle | triangleWide | barbed | curved | circle | circleSolid | square | squareSolid | bar" },
            { "end_arrow", "" },
            { "start_arrow_scale", "percent" },
            { "end_arrow_scale", "percent" },
            { "corners", "{ type , radius } for all four, or a list of four (top-left, top-right, bottom-right, bottom-left)" },
            { "opacity", "percent" },
            { "blend_mode", "normal | multiply | screen | overlay | softLight | hardLight | colorDodge | colorBurn | darken | lighten | difference | exclusion | hue | saturation | color | luminosity" },
            { "shadow", "{ color , tint , opacity , x , y , blur , spread , blend_mode }; false = none" },
            { "overprint_fill", "" },
            { "overprint_stroke", "" },
            { "text_wrap", "{ mode , offset | top bottom left right , side , invert }; mode none | boundingBox | contour | jumpObject | jumpToNextColumn" },
            { "text_frame_options", "{ columns , gutter , ... } (TEXT FRAME OPTIONS)" },
            { "default_paragraph_style", "paragraph style of text typed into the frame" },
        }));
    // One entry for the object form of three keys; a plain colour may stand in its place. The
    // center is given in fractions: in a box of 200 by 100 points, [0.5, 0.5] lies 100 points
    // across and 50 down.
    entries.append(fixedEntry("paint", "fill / stroke / gap_color as an object", {},
        {
            { "color", "a color (COLORS)" },
            { "tint", "percent" },
            { "angle", "gradient angle, degrees" },
            { "length", "gradient length (0 = automatic)" },
            { "center", "[x, y] as fractions of the box" },
        }));
    // Describes the single object used for all four corners as well as each element of the list
    // form, whose order runs clockwise from the top left.
    entries.append(fixedEntry("corner", "corners", {},
        {
            { "type", "none | rounded | inverseRounded | bevel | inset" },
            { "radius", "length" },
        }));
    // Units differ between neighbours: blur is a length, spread a percentage. The blend modes are
    // listed once, at blend_mode in "appearance".
    entries.append(fixedEntry("shadow", "shadow", {},
        {
            { "on", "" },
            { "color", "" },
            { "tint", "" },
            { "opacity", "percent" },
            { "x", "offset (length)" },
            { "y", "" },
            { "blur", "length" },
            { "spread", "percent" },
            { "blend_mode", "" },
        }));
    // The included "sides" entry adds top, bottom, left and right for separate distances, against
    // one offset for all. The key `side` is another matter: it takes one of the four words listed,
    // not a distance.
    entries.append(fixedEntry("text_wrap", "text_wrap", { "sides" },
        {
            { "mode", "" },
            { "offset", "one length for all sides" },
            { "side", "both | left | right | largest" },
            { "invert", "" },
        }));
    // Shared by every value that takes four distances, so the title names its uses instead of one
    // key. It has no parenthesis and is therefore printed whole where another entry includes it.
    // The "sides" key of a polygon is a number and has nothing to do with this id.
    entries.append(fixedEntry("sides", "margins / bleed / slug / insets / offsets as an object", {},
        {
            { "top", "" },
            { "bottom", "" },
            { "left", "" },
            { "right", "" },
        }));
    // The title is in capitals because the text_frame_options row of "appearance" points to it by
    // these words; change both together. The object form of insets takes the keys of the "sides"
    // entry.
    entries.append(fixedEntry("text_frame_options", "TEXT FRAME OPTIONS", {},
        {
            { "columns", "" },
            { "gutter", "length" },
            { "fixed_column_width", "" },
            { "column_width", "length" },
            { "balance_columns", "" },
            { "insets", "a length or { top , bottom , left , right }" },
            { "vertical_justify", "top | center | bottom | justify" },
            { "paragraph_spacing_limit", "length" },
            { "first_baseline", "ascent | capHeight | leading | xHeight | fixed" },
            { "first_baseline_min", "length" },
            { "auto_size", "off | height | width | both" },
            { "auto_size_anchor", "the point that stays put (top, center, bottomLeft ...)" },
            { "ignore_text_wrap", "" },
        }));
    // clang-format on
}

} // namespace qv::vocabulary::keyentries
