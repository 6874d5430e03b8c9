#pragma once

// Document colours in tool JSON. Arguments name a swatch by its name, by a reserved word or by a
// colour literal ("cmyk(0,100,0,0)", "rgb(255,0,0)", "#ff0000", "lab(50,10,-3)",
// "spot:NAME cmyk(...)"), from which a swatch is made or found again; answers name swatches by
// their names and write swatch colours as literals.

#include "core/ColorValue.h"
#include "core/Id.h"
#include "headless/codec/DocumentTypes.h"

#include <QJsonValue>
#include <QString>

namespace qv::headless {

/// Bounds of a tint argument, in percent of the swatch's colour.
inline constexpr double kTintMin = 0;
/// See kTintMin.
inline constexpr double kTintMax = 100;

/// Parses one colour literal (the text is trimmed); the spot name, empty for a process literal, is
/// also written into `spotName` when given. False without a message: the caller words it.
bool parseColorLiteral(const QString& text, qv::core::ColorValue& out, QString* spotName = nullptr);

/// The literal of a colour, numbers rounded to two decimals: "cmyk(0,100,0,0)", "rgb(255,127.5,0)",
/// "lab(50,10,-3)", gray as black ink, "spot:NAME ..." for a spot colour, "none", "registration".
QString colorLiteral(const qv::core::ColorValue& color);

/// The display label of a colour, which names the swatches made from literals: "C=0 M=100 Y=0 K=0",
/// "R=255 G=0 B=0", "L=50 a=10 b=-3", "Gray=25", "[Registration]", "[None]".
QString colorLabel(const qv::core::ColorValue& color);

/// The swatch a colour argument names: a swatch id, a swatch name, "none", "paper", "black",
/// "registration" (also in brackets, any case) or a literal, which finds the swatch of its label or
/// adds one to `document` (inside the caller's undoable edit). 0 after writing the message.
qv::core::Id readColor(
    qv::model::Document& document, const QJsonValue& value, const QString& key, QString& error);

/// How answers name a swatch: its name; "[None]" for id 0; "#<id>" for an id the snapshot lacks.
QString swatchLabel(const qv::model::DocumentData& snapshot, qv::core::Id swatch);

} // namespace qv::headless
