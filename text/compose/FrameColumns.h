#pragma once

// How a text frame's width is divided into columns: one rule for the composer and for every
// reader that shows a frame's columns.

#include "core/Id.h"

namespace qv::model {
class DocumentData;
struct TextFrameOptions;
}

namespace qv::text {

/// The columns of a frame: how many, how wide each, and the gutter between them, in points.
struct FrameColumns
{
    int count = 1;
    double width = 0;
    double gutter = 0;
};

/// The columns `options` divide an inner width (the frame's width less its left and right insets)
/// into: as many fixed-width columns as fit, or the asked-for count sharing the width; a width too
/// narrow for its columns gets one. The inner width is taken as at least 1 point.
FrameColumns frameColumns(const qv::model::TextFrameOptions& options, double innerWidth);

/// The width of one column of the object `frame` of `document` as its resolved text frame
/// options divide its width; 0 for an id that names no object.
double frameColumnWidth(const qv::model::DocumentData& document, qv::core::Id frame);

} // namespace qv::text
