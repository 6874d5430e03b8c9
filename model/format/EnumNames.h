#pragma once

// The names under which enumerated values are stored. A value is its position in
// its type's name list; values from the count of names up to 999 (which a file
// can only give by number) are kept and written back as decimal text.

#include "core/ColorValue.h"
#include "core/TabStop.h"
#include "core/TextEnums.h"
#include "core/Units.h"
#include "model/DocumentSettings.h"
#include "model/format/JsonEncoding.h"
#include "model/PageObject.h"
#include "model/PageRecords.h"
#include "model/PropertyValues.h"
#include "model/story/Story.h"
#include "model/Swatch.h"
#include "model/Table.h"
#include "model/story/TextChunk.h"

#include <QJsonValue>
#include <QString>

#include <concepts>
#include <optional>
#include <span>
#include <type_traits>

namespace qv::model {

/// The names of one enumeration, in value order.
using EnumNameList = std::span<const char* const>;

/// Largest value that travels by number: values past the name list up to this pass through.
inline constexpr int kMaxEnumNumber = 999;

/// Name list of `qv::core::Alignment`.
EnumNameList enumNames(qv::core::Alignment);
/// Name list of `AlternatingFills`.
EnumNameList enumNames(AlternatingFills);
/// Name list of `AnchorKind`.
EnumNameList enumNames(AnchorKind);
/// Name list of `ArrowHead`.
EnumNameList enumNames(ArrowHead);
/// Name list of `AutoSize`.
EnumNameList enumNames(AutoSize);
/// Name list of `BaselineOrigin`.
EnumNameList enumNames(BaselineOrigin);
/// Name list of `BlendMode`.
EnumNameList enumNames(BlendMode);
/// Name list of `CapStyle`.
EnumNameList enumNames(CapStyle);
/// Name list of `qv::core::CapsMode`.
EnumNameList enumNames(qv::core::CapsMode);
/// Name list of `CellVerticalAlign`.
EnumNameList enumNames(CellVerticalAlign);
/// Name list of `qv::core::ColorSpace`.
EnumNameList enumNames(qv::core::ColorSpace);
/// Name list of `qv::core::Composer`.
EnumNameList enumNames(qv::core::Composer);
/// Name list of `CornerType`.
EnumNameList enumNames(CornerType);
/// Name list of `ImageDisplay` (the display override of an image).
EnumNameList enumNames(ImageDisplay);
/// Name list of `DisplayQuality`.
EnumNameList enumNames(DisplayQuality);
/// Name list of `DocumentIntent`.
EnumNameList enumNames(DocumentIntent);
/// Name list of `FirstBaseline`.
EnumNameList enumNames(FirstBaseline);
/// Name list of `FittingMode`.
EnumNameList enumNames(FittingMode);
/// Name list of `FootnoteRestart`.
EnumNameList enumNames(FootnoteRestart);
/// Name list of `GradientType`.
EnumNameList enumNames(GradientType);
/// Name list of `JoinStyle`.
EnumNameList enumNames(JoinStyle);
/// Name list of `qv::core::KerningMode`.
EnumNameList enumNames(qv::core::KerningMode);
/// Name list of `qv::core::ListType`.
EnumNameList enumNames(qv::core::ListType);
/// Name list of `MarkerPosition` (the footnote reference position).
EnumNameList enumNames(MarkerPosition);
/// Name list of `qv::core::NumberStyle`.
EnumNameList enumNames(qv::core::NumberStyle);
/// Name list of `ObjectKind`.
EnumNameList enumNames(ObjectKind);
/// Name list of `Orientation`; value 0 has the empty name.
EnumNameList enumNames(Orientation);
/// Name list of `qv::core::ParagraphStart`.
EnumNameList enumNames(qv::core::ParagraphStart);
/// Name list of `PathTextAlign`.
EnumNameList enumNames(PathTextAlign);
/// Name list of `qv::core::PositionMode`.
EnumNameList enumNames(qv::core::PositionMode);
/// Name list of `ReferencePoint`.
EnumNameList enumNames(ReferencePoint);
/// Name list of `RenderingIntent`.
EnumNameList enumNames(RenderingIntent);
/// Name list of `RowHeightMode`.
EnumNameList enumNames(RowHeightMode);
/// Name list of `ShapeKind`.
EnumNameList enumNames(ShapeKind);
/// Name list of `StoryKind`.
EnumNameList enumNames(StoryKind);
/// Name list of `StrokeAlign`.
EnumNameList enumNames(StrokeAlign);
/// Name list of `StrokeType`.
EnumNameList enumNames(StrokeType);
/// Name list of `SwatchKind`.
EnumNameList enumNames(SwatchKind);
/// Name list of `qv::core::TabAlignment`.
EnumNameList enumNames(qv::core::TabAlignment);
/// Name list of `qv::core::Unit`.
EnumNameList enumNames(qv::core::Unit);
/// Name list of `VerticalJustification`.
EnumNameList enumNames(VerticalJustification);
/// Name list of `WrapMode`.
EnumNameList enumNames(WrapMode);
/// Name list of `WrapSide`.
EnumNameList enumNames(WrapSide);

/// An enumeration with a name list.
template<typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e)
{
    {
        enumNames(e)
        } -> std::same_as<EnumNameList>;
};

/// The name of `value`, or its decimal digits when it has no name.
QString enumText(int value, EnumNameList names);
/// The value a text stands for: an exact name, or a number from the count of names to 999.
std::optional<int> enumValue(const QString& text, EnumNameList names);
/// Reads an enumerated JSON value; a refused one warns "unknown value" and returns nothing.
std::optional<int> readEnumValue(const QJsonValue& value, EnumNameList names);

/// The stored name of an enumerated value.
template<NamedEnum E> QString enumName(E value)
{
    return enumText(static_cast<int>(value), enumNames(value));
}

/// The value a stored name stands for, nothing for a refused text.
template<NamedEnum E> std::optional<E> enumFromName(const QString& text)
{
    const std::optional<int> value = enumValue(text, enumNames(E {}));
    return value ? std::optional<E>(static_cast<E>(*value)) : std::nullopt;
}

/// Writes an enumerated value: always a JSON string.
template<NamedEnum E> QJsonValue toJ(E value)
{
    return QJsonValue(enumName(value));
}

/// Reads an enumerated value; a refused one warns and leaves the target unchanged.
template<NamedEnum E> void readValue(const QJsonValue& value, E& target)
{
    if (const std::optional<int> read = readEnumValue(value, enumNames(target)))
        target = static_cast<E>(*read);
}

/// Reads a plain enumerated field.
template<NamedEnum E> void readField(JsonObjectCursor& cursor, const char* key, E& target)
{
    readFieldWith(cursor, key, [&](const QJsonValue& value) { readValue(value, target); });
}

/// Reads an optional enumerated property: set whenever present, to value 0 when refused.
template<NamedEnum E> void readField(JsonObjectCursor& cursor, const char* key, std::optional<E>& target)
{
    readOptionalWith(cursor, key, target, E {}, [](const QJsonValue& value, E& e) { readValue(value, e); });
}

} // namespace qv::model
