#pragma once

// The options of a text frame in tool JSON ("text_frame_options"): columns, insets, vertical
// justification, first baseline and auto-sizing, given as an object merged onto the options the
// property set already has.

#include "model/PropertyValues.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::headless {

/// Most columns a text frame takes.
inline constexpr int kMaxFrameColumns = 40;

/// Reads a "text_frame_options" object onto `options` (the current options, or the defaults);
/// members it leaves out keep their values. False with the message of the first bad member;
/// `options` may then hold members read before it.
bool readTextFrameOptions(const QJsonValue& value, qv::model::TextFrameOptions& options, QString& error);

/// The options with all thirteen members, lengths rounded, insets as an object of sides.
QJsonObject textFrameOptionsToJson(const qv::model::TextFrameOptions& options);

} // namespace qv::headless
