#pragma once

// The parts of an object description, shared by its two source files. Private to describe/.

#include "headless/describe/ObjectDescription.h"

#include <QJsonObject>

namespace qv::model {
struct PageObject;
} // namespace qv::model

namespace qv::headless::describe_detail {

/// Adds the keys of the detailed form: the outline in page coordinates, the frame's shape, the
/// polygon, the object style, every object property, the thread's neighbours and the image block.
void describeDetails(const qv::model::DocumentData& snapshot, const DocumentViews& views,
    const qv::model::PageObject& object, QJsonObject& json);

} // namespace qv::headless::describe_detail
