#pragma once

#include "core/ParaFormat.h"
#include "core/TextEnums.h"
#include "text/linebreak/LineSlots.h"
#include "text/results/ComposedParagraph.h"

namespace qv::text {

class Hyphenator;
struct ShapedParagraph;

/// What the composer tells the line breaker beside the paragraph and its format.
struct BreakOptions
{
    bool rightHandPage = true;          ///< resolves the spine-relative alignments; true without a page
    double startBaseline = 0;           ///< `previousBaseline` of the first line request
    Hyphenator* hyphenator = nullptr;   ///< null: the process-wide `Hyphenator::shared`
};

/// Turns towardsSpine and awayFromSpine into left or right for the page side; other
/// alignments are returned unchanged.
qv::core::Alignment resolveAlignment(qv::core::Alignment alignment, bool rightHandPage);

/// What the breaker asks a line provider for line slot `slot` of lines of `metrics`, after a
/// line at `previousBaseline`: a composer asking a slot again asks it the same way.
LineRequest lineRequest(int slot, double previousBaseline, const SlotMetrics& metrics, bool alignToGrid,
                        bool probe = false);

/// Breaks a shaped paragraph into lines, asking `lines` where each line slot goes.
/// Never fails: lines that cannot fit are set overfull and flagged.
ComposedParagraph breakParagraph(const ShapedParagraph& paragraph, const qv::core::ParaFormat& format,
                                 const LineProvider& lines, const BreakOptions& options);

} // namespace qv::text
