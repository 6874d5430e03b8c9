#pragma once

// Structured values and enumerations of object and paragraph properties.
// An enumeration member's value is its position in the list, which is also how
// documents store it.

#include "core/Id.h"
#include "core/Sides.h"

#include <QPointF>

#include <array>

namespace qv::model {

/// Built-in swatch "[None]": no colour.
inline constexpr qv::core::Id kNoneSwatch = 1;
/// Built-in swatch "[Black]".
inline constexpr qv::core::Id kBlackSwatch = 3;
/// Built-in paragraph style "[Basic Paragraph]".
inline constexpr qv::core::Id kBasicParagraphStyle = 5;

/// True for a swatch id that puts paint down: any but none (0) and "[None]".
inline constexpr bool isPaintingSwatch(qv::core::Id id)
{
    return id != qv::core::kNoId && id != kNoneSwatch;
}

/// Where a stroke lies against its path.
enum class StrokeAlign { center, inside, outside };

/// How stroke segments join at corners.
enum class JoinStyle { miter, round, bevel };

/// How open stroke ends are drawn.
enum class CapStyle { butt, round, projecting };

/// Stroke pattern; `doubleLine` is named "double" in documents (a C++ keyword here).
enum class StrokeType { solid, dashed, dotted, doubleLine };

/// Line-end decoration.
enum class ArrowHead {
    none, simple, simpleWide, triangle, triangleWide, barbed, curved, circle, circleSolid, square,
    squareSolid, bar
};

/// Shape of one corner of a frame.
enum class CornerType { none, rounded, inverseRounded, bevel, inset };

/// How an object blends with what lies below it.
enum class BlendMode {
    normal, multiply, screen, overlay, softLight, hardLight, colorDodge, colorBurn, darken, lighten,
    difference, exclusion, hue, saturation, color, luminosity
};

/// How text wraps around an object.
enum class WrapMode { none, boundingBox, contour, jumpObject, jumpToNextColumn };

/// Which side of an object text wraps on.
enum class WrapSide { both, left, right, largest };

/// Vertical placement of text in a frame.
enum class VerticalJustification { top, center, bottom, justify };

/// How the first baseline of a frame is placed.
enum class FirstBaseline { ascent, capHeight, leading, xHeight, fixed };

/// Which dimensions of a text frame grow with its text.
enum class AutoSize { off, height, width, both };

/// One of nine points of a rectangle; column = value % 3, row = value / 3.
enum class ReferencePoint { topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight };

/// A fill, stroke or gap colour: a swatch at a tint, with gradient geometry.
struct Paint
{
    qv::core::Id swatch = kNoneSwatch;
    double tint = 100; ///< percent
    double gradientAngle = 0; ///< degrees
    double gradientLength = 0; ///< points; 0 or less: automatic from the bounds
    QPointF gradientCenter{0.5, 0.5}; ///< fractions of the object's bounds

    /// Member-wise; the centre uses Qt's fuzzy point comparison.
    friend bool operator==(const Paint&, const Paint&) = default;
};

/// Drop shadow of an object.
struct DropShadow
{
    bool on = false;
    qv::core::Id swatch = kBlackSwatch;
    double tint = 100; ///< percent
    double opacity = 75; ///< percent
    QPointF offset{7, 7}; ///< points
    double blur = 5; ///< points
    double spread = 0; ///< percent of the blur radius hardened before the rest is blurred
    BlendMode mode = BlendMode::multiply;

    /// Member-wise; the offset uses Qt's fuzzy point comparison.
    friend bool operator==(const DropShadow&, const DropShadow&) = default;
};

/// A rule above or below a paragraph, coloured by a swatch.
struct ParaRule
{
    bool on = false;
    double weight = 1; ///< points
    qv::core::Id swatch = kBlackSwatch;
    double tint = 100; ///< percent
    double offset = 0; ///< points
    double leftIndent = 0;
    double rightIndent = 0;
    bool widthOfText = false; ///< true spans the text, false the column

    /// Member-wise comparison.
    friend bool operator==(const ParaRule&, const ParaRule&) = default;
};

/// Text wrap around an object.
struct TextWrap
{
    WrapMode mode = WrapMode::none;
    qv::core::Sides offsets;
    WrapSide side = WrapSide::both;
    bool invert = false;

    /// Member-wise comparison.
    friend bool operator==(const TextWrap&, const TextWrap&) = default;
};

/// Column, inset and baseline options of a text frame.
struct TextFrameOptions
{
    int columns = 1;
    double gutter = 12; ///< points
    bool fixedColumnWidth = false;
    double columnWidth = 180; ///< points
    bool balanceColumns = false;
    qv::core::Sides insets;
    VerticalJustification verticalJustify = VerticalJustification::top;
    double paragraphSpacingLimit = 0; ///< points
    FirstBaseline firstBaseline = FirstBaseline::ascent;
    double firstBaselineMin = 0; ///< points
    AutoSize autoSize = AutoSize::off;
    ReferencePoint autoSizeAnchor = ReferencePoint::top;
    bool ignoreTextWrap = false;

    /// Member-wise comparison.
    friend bool operator==(const TextFrameOptions&, const TextFrameOptions&) = default;
};

/// Corner shapes of a frame: top left, top right, bottom right, bottom left.
struct CornerOptions
{
    /// One corner's shape and size.
    struct Corner
    {
        CornerType type = CornerType::none;
        double radius = 12; ///< points

        /// Member-wise comparison.
        friend bool operator==(const Corner&, const Corner&) = default;
    };

    /// Index of each corner in `corners`.
    enum Index { topLeft = 0, topRight = 1, bottomRight = 2, bottomLeft = 3 };

    std::array<Corner, 4> corners{};

    /// Corner by corner.
    friend bool operator==(const CornerOptions&, const CornerOptions&) = default;
};

} // namespace qv::model
