#pragma once

// The text wrap of an object in tool JSON ("text_wrap"): a mode name alone, or an object of wrap
// settings merged onto the wrap the property set already has.

#include "model/PropertyValues.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::headless {

/// Reads a "text_wrap" value onto `wrap` (the current wrap, or the default one): a mode name, or
/// { mode , offset , top , bottom , left , right , side , invert } where "offset" sets all four
/// offsets and a side given beside it overrides it. False with the message of the first bad member;
/// `wrap` may then hold members read before it.
bool readTextWrap(const QJsonValue& value, qv::model::TextWrap& wrap, QString& error);

/// The wrap with all seven members: "mode", "top", "bottom", "left", "right", "side", "invert".
QJsonObject textWrapToJson(const qv::model::TextWrap& wrap);

} // namespace qv::headless
