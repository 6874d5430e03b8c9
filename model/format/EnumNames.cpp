/*
 * Holds the stored names of the enumerations and turns values into text and back. A value is its
 * index in its type's name list, so the position of a name is part of the file format. The
 * enumNames overloads pick the list by argument type and ignore the argument's value; the header's
 * templates pass that list to enumText for writing and to enumValue or readEnumValue for reading.
 * Both directions share one list, so a name cannot differ between them. The lists are static
 * constants, so the spans handed out stay valid.
 */
#include "model/format/EnumNames.h"

#include "model/format/EnumCount.h"

#include <iterator>

namespace qv::model {

// One constant name array per type, shared by its writer and its reader. It must name every value
// of its type: a value without a name would be stored as a bare number.
#define QV_ENUM_NAMES(Type, ...)                                                                             \
    EnumNameList enumNames(Type)                                                                             \
    {                                                                                                        \
        static constexpr const char* kNames[] = { __VA_ARGS__ };                                             \
        static_assert(static_cast<int>(std::size(kNames)) == enumValueCount<Type>,                           \
            "the name list of " #Type " must have one name per value");                                      \
        return EnumNameList(kNames);                                                                         \
    }

// Order matters here: "left" is value 0 and "towardsSpine" is value 7. The static_assert compares
// only the count with the type, so two swapped names would still compile and change what stored
// files mean. Keep each list in the order of its enumeration.
QV_ENUM_NAMES(qv::core::Alignment, "left", "center", "right", "justifyLeft", "justifyCenter", "justifyRight",
    "justifyAll", "towardsSpine", "awayFromSpine")
QV_ENUM_NAMES(AlternatingFills, "none", "rows", "columns")
QV_ENUM_NAMES(AnchorKind, "inlineObject", "table", "footnote")
QV_ENUM_NAMES(ArrowHead, "none", "simple", "simpleWide", "triangle", "triangleWide", "barbed", "curved",
    "circle", "circleSolid", "square", "squareSolid", "bar")
QV_ENUM_NAMES(AutoSize, "off", "height", "width", "both")
QV_ENUM_NAMES(BaselineOrigin, "pageTop", "topMargin")
QV_ENUM_NAMES(BlendMode, "normal", "multiply", "screen", "overlay", "softLight", "hardLight", "colorDodge",
    "colorBurn", "darken", "lighten", "difference", "exclusion", "hue", "saturation", "color", "luminosity")
QV_ENUM_NAMES(CapStyle, "butt", "round", "projecting")
QV_ENUM_NAMES(qv::core::CapsMode, "normal", "allCaps", "smallCaps")
QV_ENUM_NAMES(CellVerticalAlign, "top", "center", "bottom", "justify")
QV_ENUM_NAMES(qv::core::ColorSpace, "none", "rgb", "cmyk", "lab", "gray", "registration")
QV_ENUM_NAMES(qv::core::Composer, "paragraph", "singleLine")
QV_ENUM_NAMES(CornerType, "none", "rounded", "inverseRounded", "bevel", "inset")
QV_ENUM_NAMES(ImageDisplay, "useView", "fast", "typical", "high")
QV_ENUM_NAMES(DisplayQuality, "fast", "typical", "high")
QV_ENUM_NAMES(DocumentIntent, "print", "digital")
QV_ENUM_NAMES(FirstBaseline, "ascent", "capHeight", "leading", "xHeight", "fixed")
QV_ENUM_NAMES(
    FittingMode, "none", "contentToFrame", "frameToContent", "proportional", "fillProportional", "center")
QV_ENUM_NAMES(FootnoteRestart, "never", "eachPage", "eachSpread", "eachSection")
QV_ENUM_NAMES(GradientType, "linear", "radial")
QV_ENUM_NAMES(JoinStyle, "miter", "round", "bevel")
QV_ENUM_NAMES(qv::core::KerningMode, "metrics", "optical", "manual")
QV_ENUM_NAMES(qv::core::ListType, "none", "bullets", "numbers")
QV_ENUM_NAMES(MarkerPosition, "normal", "superscript", "subscript")
QV_ENUM_NAMES(qv::core::NumberStyle, "arabic", "arabicZeroPadded", "lowerAlpha", "upperAlpha", "lowerRoman",
    "upperRoman")
QV_ENUM_NAMES(ObjectKind, "textFrame", "graphicFrame", "shape", "line", "path", "group")
QV_ENUM_NAMES(Orientation, "", "horizontal", "vertical")
QV_ENUM_NAMES(qv::core::ParagraphStart, "anywhere", "nextColumn", "nextFrame", "nextPage", "nextOddPage",
    "nextEvenPage")
QV_ENUM_NAMES(PathTextAlign, "baseline", "ascender", "descender", "center")
QV_ENUM_NAMES(qv::core::PositionMode, "normal", "superscript", "subscript")
QV_ENUM_NAMES(ReferencePoint, "topLeft", "top", "topRight", "left", "center", "right", "bottomLeft", "bottom",
    "bottomRight")
QV_ENUM_NAMES(RenderingIntent, "perceptual", "relativeColorimetric", "saturation", "absoluteColorimetric")
QV_ENUM_NAMES(RowHeightMode, "atLeast", "exactly")
QV_ENUM_NAMES(ShapeKind, "rectangle", "ellipse", "polygon", "path")
QV_ENUM_NAMES(StoryKind, "main", "cell", "footnote", "pathText")
QV_ENUM_NAMES(StrokeAlign, "center", "inside", "outside")
QV_ENUM_NAMES(StrokeType, "solid", "dashed", "dotted", "double")
QV_ENUM_NAMES(SwatchKind, "process", "spot", "tint", "gradient", "none", "paper", "black", "registration")
QV_ENUM_NAMES(qv::core::TabAlignment, "left", "center", "right", "decimal")
QV_ENUM_NAMES(qv::core::Unit, "pt", "pica", "in", "mm", "cm", "px")
QV_ENUM_NAMES(VerticalJustification, "top", "center", "bottom", "justify")
QV_ENUM_NAMES(WrapMode, "none", "boundingBox", "contour", "jumpObject", "jumpToNextColumn")
QV_ENUM_NAMES(WrapSide, "both", "left", "right", "largest")

#undef QV_ENUM_NAMES

QString enumText(int value, EnumNameList names)
{
    // With the two names of RowHeightMode, value 1 gives "exactly", while 2 falls through to the
    // digits "2".
    if (value >= 0 && static_cast<size_t>(value) < names.size())
        return QString::fromLatin1(names[static_cast<size_t>(value)]);
    // enumValue takes these digits back only from the count of names up to kMaxEnumNumber; the
    // text of a negative value or of 1000 is refused on reading.
    return QString::number(value);
}

// Tries the names first and a decimal number second, and returns an empty optional when neither
// fits.
std::optional<int> enumValue(const QString& text, EnumNameList names)
{
    // The empty text is refused, also where it is the name of value 0.
    if (text.isEmpty())
        return std::nullopt;
    for (size_t i = 0; i < names.size(); ++i) {
        // The match is exact and case-sensitive: "Left" does not find "left".
        if (text == QLatin1StringView(names[i]))
            return static_cast<int>(i);
    }
    // Known values travel by name only: a number is accepted only past the names.
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok, 10);
    // For a list of two names, "1" is refused, "2" to "999" are accepted and "1000" is refused.
    // Adding a third name therefore makes the text "2" unreadable. The range is checked on the
    // 64-bit number, so the cast to int cannot cut off a large one.
    if (ok && number >= names.size() && number <= static_cast<qulonglong>(kMaxEnumNumber))
        return static_cast<int>(number);
    return std::nullopt;
}

std::optional<int> readEnumValue(const QJsonValue& value, EnumNameList names)
{
    // Anything but a JSON string becomes the empty text, which enumValue refuses: the string "5"
    // may be read, the bare number 5 never is.
    const QString text = value.isString() ? value.toString() : QString();
    const std::optional<int> read = enumValue(text, names);
    // This tests whether a value is present, not whether it is zero: "linear" reads as 0 and
    // passes without a warning.
    if (!read)
        JsonReadContext::warn(QStringLiteral("unknown value \"%1\"").arg(text));
    return read;
}

} // namespace qv::model
