/*
 * Describes the object option pages as tables of rows, one table for each page, and adds them to a
 * form. Simple fields get a number, check or list row, while paints, dashes, corners, shadow, text
 * frame and text wrap each get one row holding a compound editor that handles the whole value. The
 * tables are built on first use and shared by all forms, so they hold only field pointers, limits,
 * untranslated labels and functions; each page function passes its table to `pages::addRows` with
 * the form's context, which supplies the rest.
 */
#include "ui/styleopts/pages/ObjectPages.h"

#include "ui/styleopts/editors/CornerEditor.h"
#include "ui/styleopts/editors/DashEditor.h"
#include "ui/styleopts/editors/EditorParts.h"
#include "ui/styleopts/editors/PaintEditor.h"
#include "ui/styleopts/editors/ShadowEditor.h"
#include "ui/styleopts/editors/TextFrameEditor.h"
#include "ui/styleopts/editors/TextWrapEditor.h"
#include "ui/styleopts/pages/PageRows_p.h"

namespace qv::ui::styleopts {

namespace {

using model::ObjectProps;
using pages::PageRow;

// Marks a text without translating it: the tables are built once, and a translated label would
// keep the language of the first call.
#define QV_OBJECT_TEXT(text) QT_TRANSLATE_NOOP("qv::ui::StyleOptions", text)

/// Heaviest object stroke, in points.
constexpr double kMaxObjectStrokeWeight = 800;
/// Miter limit range (a ratio) and that of a new object.
constexpr double kMinMiterLimit = 1;
constexpr double kMaxMiterLimit = 500;
// By the usual definition the ratio is 1 / sin(half the corner angle), so it is never below 1, and
// a limit of 4 keeps the point on corners down to about 29 degrees.
constexpr double kDefaultMiterLimit = 4;

// The text and its enumerator stand together, so the order here is only the order of the list.
const pages::EnumOptions<model::StrokeType> kStrokeTypeOptions { { QV_OBJECT_TEXT("Solid"), model::StrokeType::solid },
    { QV_OBJECT_TEXT("Dashed"), model::StrokeType::dashed }, { QV_OBJECT_TEXT("Dotted"), model::StrokeType::dotted },
    { QV_OBJECT_TEXT("Double"), model::StrokeType::doubleLine } };
const pages::EnumOptions<model::StrokeAlign> kStrokeAlignOptions { { QV_OBJECT_TEXT("Center"), model::StrokeAlign::center },
    { QV_OBJECT_TEXT("Inside"), model::StrokeAlign::inside }, { QV_OBJECT_TEXT("Outside"), model::StrokeAlign::outside } };
const pages::EnumOptions<model::JoinStyle> kJoinOptions { { QV_OBJECT_TEXT("Miter"), model::JoinStyle::miter },
    { QV_OBJECT_TEXT("Round"), model::JoinStyle::round }, { QV_OBJECT_TEXT("Bevel"), model::JoinStyle::bevel } };
const pages::EnumOptions<model::CapStyle> kCapOptions { { QV_OBJECT_TEXT("Butt"), model::CapStyle::butt },
    { QV_OBJECT_TEXT("Round"), model::CapStyle::round }, { QV_OBJECT_TEXT("Projecting"), model::CapStyle::projecting } };
/// Both arrow rows offer the twelve heads in this order.
const pages::EnumOptions<model::ArrowHead> kArrowOptions { { QV_OBJECT_TEXT("None"), model::ArrowHead::none },
    { QV_OBJECT_TEXT("Simple"), model::ArrowHead::simple }, { QV_OBJECT_TEXT("Simple Wide"), model::ArrowHead::simpleWide },
    { QV_OBJECT_TEXT("Triangle"), model::ArrowHead::triangle },
    { QV_OBJECT_TEXT("Triangle Wide"), model::ArrowHead::triangleWide },
    { QV_OBJECT_TEXT("Barbed"), model::ArrowHead::barbed }, { QV_OBJECT_TEXT("Curved"), model::ArrowHead::curved },
    { QV_OBJECT_TEXT("Circle"), model::ArrowHead::circle }, { QV_OBJECT_TEXT("Circle Solid"), model::ArrowHead::circleSolid },
    { QV_OBJECT_TEXT("Square"), model::ArrowHead::square }, { QV_OBJECT_TEXT("Square Solid"), model::ArrowHead::squareSolid },
    { QV_OBJECT_TEXT("Bar"), model::ArrowHead::bar } };

// The last argument is what the editor shows while the field is unset, here a default-constructed
// paint. That is a display value: the optional field itself stays apart from it.
const QList<PageRow<ObjectProps>>& fillRows()
{
    static const QList<PageRow<ObjectProps>> rows {
        { "fill", QV_OBJECT_TEXT("Fill:"), pages::editorRow<PaintEditor>(&ObjectProps::fill, model::Paint()) },
        { "overprintFill", QV_OBJECT_TEXT("Overprint fill:"), pages::checkRow(&ObjectProps::overprintFill, false) },
    };
    return rows;
}

// The table ties no row to another: the dashes and gap colour are listed whatever the stroke type,
// and the miter limit whatever the join. The unset dash value is an empty list.
const QList<PageRow<ObjectProps>>& strokeRows()
{
    static const QList<PageRow<ObjectProps>> rows {
        { "stroke", QV_OBJECT_TEXT("Stroke:"), pages::editorRow<PaintEditor>(&ObjectProps::stroke, model::Paint()) },
        { "strokeWeight", QV_OBJECT_TEXT("Weight:"),
            pages::pointLengthRow(&ObjectProps::strokeWeight, 0, kMaxObjectStrokeWeight, 1) },
        { "strokeType", QV_OBJECT_TEXT("Type:"), pages::enumRow(&ObjectProps::strokeType, kStrokeTypeOptions, model::StrokeType::solid) },
        { "dash", QV_OBJECT_TEXT("Dashes:"), pages::editorRow<DashEditor>(&ObjectProps::dash, QList<double>()) },
        { "gapColor", QV_OBJECT_TEXT("Gap color:"), pages::editorRow<PaintEditor>(&ObjectProps::gapColor, model::Paint()) },
        { "strokeAlign", QV_OBJECT_TEXT("Align stroke:"),
            pages::enumRow(&ObjectProps::strokeAlign, kStrokeAlignOptions, model::StrokeAlign::center) },
        { "join", QV_OBJECT_TEXT("Join:"), pages::enumRow(&ObjectProps::join, kJoinOptions, model::JoinStyle::miter) },
        { "cap", QV_OBJECT_TEXT("Cap:"), pages::enumRow(&ObjectProps::cap, kCapOptions, model::CapStyle::butt) },
        { "miterLimit", QV_OBJECT_TEXT("Miter limit:"),
            pages::doubleRow(&ObjectProps::miterLimit, kMinMiterLimit, kMaxMiterLimit, 2, "", kDefaultMiterLimit) },
        { "startArrow", QV_OBJECT_TEXT("Start:"), pages::enumRow(&ObjectProps::startArrow, kArrowOptions, model::ArrowHead::none) },
        { "endArrow", QV_OBJECT_TEXT("End:"), pages::enumRow(&ObjectProps::endArrow, kArrowOptions, model::ArrowHead::none) },
        { "overprintStroke", QV_OBJECT_TEXT("Overprint stroke:"), pages::checkRow(&ObjectProps::overprintStroke, false) },
    };
    return rows;
}

// One optional field holds all the corner options, so they are set or unset together.
const QList<PageRow<ObjectProps>>& cornerRows()
{
    static const QList<PageRow<ObjectProps>> rows {
        { "corners", QV_OBJECT_TEXT("Corners:"), pages::editorRow<CornerEditor>(&ObjectProps::corners, model::CornerOptions()) },
    };
    return rows;
}

// Opacity is kept in percent, so half is 50 and not 0.5. `blendModeItems` is passed uncalled,
// because it gives translated texts and its result must not be frozen in a table that is built
// once.
const QList<PageRow<ObjectProps>>& transparencyRows()
{
    static const QList<PageRow<ObjectProps>> rows {
        { "opacity", QV_OBJECT_TEXT("Opacity:"), pages::doubleRow(&ObjectProps::opacity, 0, 100, 1, " %", 100) },
        // The shadow editor's mode box offers the same list.
        { "blendMode", QV_OBJECT_TEXT("Blending mode:"),
            pages::translatedEnumRow<ObjectProps, model::BlendMode>(&ObjectProps::blendMode, blendModeItems, model::BlendMode::normal) },
    };
    return rows;
}

const QList<PageRow<ObjectProps>>& shadowRows()
{
    static const QList<PageRow<ObjectProps>> rows {
        { "shadow", QV_OBJECT_TEXT("Shadow:"), pages::editorRow<ShadowEditor>(&ObjectProps::shadow, model::DropShadow()) },
    };
    return rows;
}

// `TextFrameEditor` carries the options it does not show from `setValue` to `value`, so the
// options it is given matter beyond what the page displays.
const QList<PageRow<ObjectProps>>& textFrameRows()
{
    static const QList<PageRow<ObjectProps>> rows {
        { "textFrame", QV_OBJECT_TEXT("Text frame:"),
            pages::editorRow<TextFrameEditor>(&ObjectProps::textFrame, model::TextFrameOptions()) },
    };
    return rows;
}

// `TextWrapEditor` returns the whole wrap on any edit: changing only the top offset also yields
// the mode, the other offsets, the side and the invert flag as shown. An offset of 2000 pt loaded
// into it comes back as 1440.
const QList<PageRow<ObjectProps>>& textWrapRows()
{
    static const QList<PageRow<ObjectProps>> rows {
        { "textWrap", QV_OBJECT_TEXT("Text wrap:"), pages::editorRow<TextWrapEditor>(&ObjectProps::textWrap, model::TextWrap()) },
    };
    return rows;
}

// The lambda captures nothing and asks for the styles through the context it is passed, so the
// shared table serves forms with different style lists.
const QList<PageRow<ObjectProps>>& paragraphStyleRows()
{
    static const QList<PageRow<ObjectProps>> rows {
        // An unset field shows a new document's "[Basic Paragraph]".
        { "paragraphStyle", QV_OBJECT_TEXT("Paragraph style:"),
            pages::idRow(&ObjectProps::paragraphStyle,
                [](const FormContext& context) { return paragraphStyleItems(context, core::kNoId); },
                model::kBasicParagraphStyle) },
    };
    return rows;
}

#undef QV_OBJECT_TEXT

} // namespace

// The context is passed on at each call because the shared table holds none; the editors get their
// unit and their lists from it.
void buildFillPage(PropsForm<ObjectProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, fillRows());
}

// May be called for several forms: the static table is only read, and the editors are made for the
// form given.
void buildStrokePage(PropsForm<ObjectProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, strokeRows());
}

void buildCornerOptionsPage(PropsForm<ObjectProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, cornerRows());
}

void buildTransparencyPage(PropsForm<ObjectProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, transparencyRows());
}

void buildDropShadowPage(PropsForm<ObjectProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, shadowRows());
}

// The table has a single row, whose editor brings its own labelled fields.
void buildTextFrameOptionsPage(PropsForm<ObjectProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, textFrameRows());
}

void buildTextWrapPage(PropsForm<ObjectProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, textWrapRows());
}

// The field holds a style's id, not its name, so the row needs the context to list the styles by
// name.
void buildParagraphStylePage(PropsForm<ObjectProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, paragraphStyleRows());
}

} // namespace qv::ui::styleopts
