#pragma once

// What the check steps of one run share: their input, the findings per rule, and the placing of a
// finding on its page, object or text.

#include "services/preflight/checks/PreflightCheck.h"

#include "core/Id.h"

#include <QString>

#include <atomic>

namespace qv::model {
class DocumentData;
}

namespace qv::services::preflight {

/// Most findings kept per rule; later ones are dropped.
inline constexpr int kMaxFindingsPerRule = 500;

/// The state of one run, handed to each check step in turn.
class Collector
{
public:
    /// A run over `checked` (which must have a snapshot), stopped early by `cancel` (may be null).
    Collector(const PreflightCheckInput& checked, const std::atomic<bool>* cancel);

    const PreflightCheckInput& input;
    const qv::model::DocumentData& data; ///< the snapshot checked
    const LayoutView* layout; ///< null without a layout view
    const PreflightProfile& profile;
    PreflightFindings findings; ///< by rule, in the order found
    bool rgbTextFound = false; ///< the text step reported RGB text; the colour step reads it

    /// True once a newer check is wanted.
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    /// True when the profile checks `rule`.
    bool isOn(int rule) const { return profile.rules[rule].on; }

    /// A finding of `rule` with the rule's severity in the profile and the two texts.
    PreflightIssue makeIssue(int rule, const QString& message, const QString& detail = {}) const;
    /// Keeps `issue` unless its rule holds kMaxFindingsPerRule findings already.
    void add(const PreflightIssue& issue);
    /// True when `rule` holds kMaxFindingsPerRule findings.
    bool isFull(int rule) const { return findings[rule].size() >= kMaxFindingsPerRule; }

    /// Sets the page, with its index (-1 for a master page) and label; 0 clears them.
    void setPage(PreflightIssue& issue, qv::core::Id page) const;
    /// Sets the object and its page: an inline object's is that of its story's first frame.
    void locateObject(PreflightIssue& issue, qv::core::Id object) const;
    /// Sets the text range and where it lies: the frame that shows its start, else the story's
    /// frame (its last for overset text, its first otherwise) or a text path's owner.
    void locateText(PreflightIssue& issue, qv::core::Id story, int start, int length) const;

private:
    const std::atomic<bool>* m_cancel;
};

/// The check steps, run in this order; each does the work of its rules that the profile has on.
void checkLinks(Collector& run); ///< missing and modified links, image resolution, RGB and alpha images
void checkOverset(Collector& run); ///< overset text
void checkHyperlinksAndJustification(Collector& run); ///< hyperlinks, vertical justification not applied
void checkText(Collector& run); ///< RGB text, missing and non-embeddable fonts, small text
void checkColors(Collector& run); ///< RGB swatches, spot colour count
void checkObjects(Collector& run); ///< hairlines, transparency, bleed, objects off the pages

} // namespace qv::services::preflight
