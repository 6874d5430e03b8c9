// Choosing where the lines of a paragraph end: the total-fit search and the single-line composer.

#include "text/linebreak/LineBreaker_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qv::text {

namespace {

/// Line keys kept per break when pruning.
constexpr int kMaxLineKeys = 3;
/// Emergency rebuilds of the break list per paragraph.
constexpr int kMaxEmergencyRetries = 3;
/// A line must be this much narrower than the last emergency width to rebuild again.
constexpr double kNarrowerTolerance = 0.01;
/// Two candidates at one break and line key whose totals differ by more than anything a
/// following line can add to one and not the other (a fitness jump; hyphen costs and the
/// ladder only weigh on the one with more hyphens): the worse one is never on the best path.
constexpr double kDominanceGap = kAdjacentFitnessDemerits;
/// Hyphen counts the candidate table holds directly.
constexpr int kHyphenSlots = 8;
/// Badness of lines with adjustment ratio 1 and 2 in size, as `score` works it out: lower
/// bounds for lines stretched or shrunk further.
constexpr double kStiffBadness = std::min(kMaxBadness, 100 * 1.0 * 1.0 * 1.0) + kLinePenalty;
constexpr double kLooseBadness = std::min(kMaxBadness, 100 * 2.0 * 2.0 * 2.0) + kLinePenalty;

/// A chosen line end and the node it follows, for reading the best path back.
struct Node
{
    int breakIndex = -1;
    int previous = -1;
};

/// A node lines may still start from, with what measuring those lines takes from its break
/// copied in, so that the search reads one array.
struct ActiveNode
{
    int node = 0; ///< index in the node list
    int breakIndex = -1;
    int line = 0;
    int hyphens = 0;
    int fitness = 1;
    int startItem = 0;   ///< first item of the line after the break
    int startTabs = 0;   ///< tab items before it
    double demerits = 0;
    double startWidth = 0; ///< a split item's tail in front of that item
    double natural = 0;  ///< prefix sums of the width model at `startItem`
    double stretch = 0;
    double shrink = 0;
};

struct Candidate
{
    int lineKey = 0;
    int line = 0;
    int fitness = 1;
    int hyphens = 0;
    double total = 0;
    int previous = -1;
};

/// The search's working lists, kept with their capacity between searches.
struct SearchScratch
{
    std::vector<Node> nodes;
    std::vector<ActiveNode> active;
    std::vector<Candidate> candidates, kept;
    std::vector<std::pair<double, int>> keyTotals;
    std::vector<int*> touched;
    bool busy = false; ///< a search uses it (a line provider may break another paragraph meanwhile)
};

/// Lends the thread's scratch lists to one search, or fresh ones when they are lent already.
class ScratchLease
{
public:
    ScratchLease()
    {
        thread_local SearchScratch kept;
        lent = kept.busy ? &own : &kept;
        lent->busy = true;
    }
    ~ScratchLease() { lent->busy = false; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    SearchScratch& operator*() const { return *lent; }

private:
    SearchScratch own;
    SearchScratch* lent = nullptr;
};

/// The last run of active nodes whose lines start at ever later items with nothing in front
/// of them: with widths that never shrink, each starts a line no wider and no more stretchable
/// than the one before. Nodes dropped from inside the run leave it a run.
struct LooseRun
{
    size_t from = 0;         ///< index of its first node in the active list
    int lastStart = INT_MIN; ///< at least the start item of its last node

    /// Files the node about to be appended at `index`.
    void append(size_t index, LineStart start, bool widthsNonNegative)
    {
        if (!widthsNonNegative || start.width != 0) {
            *this = {index + 1, INT_MIN};
            return;
        }
        if (start.item < lastStart)
            from = index;
        lastStart = start.item;
    }
};

bool isForced(const BreakPoint& b)
{
    return b.kind == BreakKind::forced || b.kind == BreakKind::end;
}

} // namespace

double LineBreaker::availableWidth(const LineSegment& segment, const BreakPoint& end) const
{
    return segment.right - segment.left - (end.kind == BreakKind::end ? format.lastLineIndent : 0);
}

QList<int> LineBreaker::searchBreaks(int& startBreak, int line, int hyphens)
{
    auto compose = [&]() {
        return format.composer == qv::core::Composer::singleLine ? findBreaksSingleLine(startBreak, line, hyphens)
                                                                  : findBreaks(startBreak, line, hyphens);
    };
    overfull = false;
    QList<int> result = compose();
    if (!overfull || emergencyRetries >= kMaxEmergencyRetries
        || narrowestWidth >= emergencyWidth - kNarrowerTolerance)
        return result;

    ++emergencyRetries;
    const bool hasStart = startBreak >= 0;
    const BreakPoint remembered = hasStart ? breaks[startBreak] : BreakPoint();
    const QList<HyphenFragment> oldFragments = fragments;
    collectBreaks(true);
    if (hasStart) {
        int found = -1;
        for (int i = 0; i < breaks.size(); ++i) {
            const BreakPoint& b = breaks[i];
            if (b.position == remembered.position && b.nextItem == remembered.nextItem && b.kind == remembered.kind) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            // The start break vanished from the new list: put it back, with its split item
            // found again among the new fragments.
            BreakPoint restored = remembered;
            if (restored.fragment >= 0) {
                const HyphenFragment& old = oldFragments[restored.fragment];
                restored.fragment = -1;
                for (int j = 0; j < fragments.size(); ++j) {
                    if (fragments[j].item == old.item && fragments[j].position == old.position)
                        restored.fragment = j;
                }
                if (restored.fragment < 0) {
                    restored.fragment = int(fragments.size());
                    fragments.append(old);
                }
            }
            auto at = std::upper_bound(breaks.begin(), breaks.end(), remembered.position,
                                       [](int position, const BreakPoint& b) { return position < b.position; });
            found = int(breaks.insert(at, restored) - breaks.begin());
        }
        startBreak = found;
    }
    overfull = false;
    return compose();
}

QList<int> LineBreaker::findBreaks(int start, int firstLine, int hyphens)
{
    const int count = int(breaks.size());
    const int ladder = format.hyphenLadderLimit;
    // Working lists kept for the thread's next paragraph: the search runs on every keystroke.
    const ScratchLease lease;
    SearchScratch& scratch = *lease;
    std::vector<Node>& nodes = scratch.nodes;
    std::vector<ActiveNode>& active = scratch.active;
    std::vector<Candidate>& candidates = scratch.candidates;
    std::vector<Candidate>& kept = scratch.kept;
    std::vector<std::pair<double, int>>& keyTotals = scratch.keyTotals;
    std::vector<int*>& touched = scratch.touched;
    nodes.clear();
    active.clear();
    touched.clear();
    LooseRun run;
    auto addNode = [&](int breakIndex, int line, int hyphenCount, int fitness, double demerits, int previous) {
        const LineStart from = startAfter(breakIndex);
        run.append(active.size(), from, widthsNonNegative);
        active.push_back({int(nodes.size()), breakIndex, line, hyphenCount, fitness, from.item, tabCount[from.item],
                          demerits, from.width, naturalSum[from.item], stretchSum[from.item],
                          shrinkSum[from.item]});
        nodes.push_back({breakIndex, previous});
    };
    addNode(start, firstLine, hyphens, 1, 0, -1);
    const Scoring rate = scoring();
    int slotTable[4][kHyphenSlots];
    std::fill(&slotTable[0][0], &slotTable[0][0] + 4 * kHyphenSlots, -1);

    for (int i = start + 1; i < count; ++i) {
        const BreakPoint& b = std::as_const(breaks)[i];
        const bool forced = isForced(b);
        const bool hyphenBreak = b.kind == BreakKind::hyphen;
        const double indent = b.kind == BreakKind::end ? format.lastLineIndent : 0;
        // The break's side of every line measured to it (see `measure`).
        const int endItem = b.endItem;
        const int endTabs = tabCount[endItem];
        const double endNatural = naturalSum[endItem];
        const double endStretch = stretchSum[endItem];
        const double endShrink = shrinkSum[endItem];
        const double endWidth = b.endWidth;
        const BreakKind kind = b.kind;
        const bool dropLetterSpace = endWidth == 0 && endItem > 0;
        const double lastLetterSpace = dropLetterSpace ? letterSpace[endItem - 1] : 0;
        const double lastLetterStretch = dropLetterSpace ? letterStretch[endItem - 1] : 0;
        const double lastLetterShrink = dropLetterSpace ? letterShrink[endItem - 1] : 0;
        int uniformFor = INT_MAX; // the uniform segment `uniformAvailable` was taken from
        double uniformAvailable = 0;

        // A candidate worse by more than kDominanceGap than the best one so far with the fewest
        // hyphens at the table's line key would be dropped as dominated. A line whose ratio is
        // at least 1 (or 2) in size costs at least these demerits, so such lines are not scored.
        const bool lastLine = isLastLine(b);
        const bool endBreak = kind == BreakKind::end;
        const bool canBeLoose = !lastLine && (rate.justified || !endBreak);
        const double penaltySquared = b.penalty * b.penalty;
        const double stiffDemerits = penaltySquared + kStiffBadness * kStiffBadness;
        const double looseDemerits = penaltySquared + kLooseBadness * kLooseBadness;
        const bool ladderStops = hyphenBreak && ladder > 0; // nodes with `ladder` hyphens end no line here
        const int fewestHyphens = hyphenBreak ? 1 : 0;
        double bestPlain = std::numeric_limits<double>::infinity(); // least total with fewestHyphens

        candidates.clear();
        for (int* slot : touched)
            *slot = -1;
        touched.clear();
        int tableKey = INT_MIN;
        bool hasBest = false; // bestNode is the node an overfull line would start from
        ActiveNode bestNode;
        double bestOverflow = 0;
        size_t stay = 0; // nodes that stay active move down to the front
        int uniformAt = uniformSegment; // changes only where segmentFor requests slots
        const size_t activeCount = active.size();
        size_t runFrom = run.from;
        // The loose run can be cut short only at a break no line is forced to end at, and
        // when what its measures and bounds below need holds for all of it.
        const bool runMaySkip = looseRunShortcut && canBeLoose && !forced && endWidth >= 0 && run.lastStart < endItem;
        LineSegment g; // the segment of lines before the uniform one; set where they are measured
        for (size_t k = 0; k < activeCount; ++k) {
            const ActiveNode& node = active[k];
            if (k == run.from)
                runFrom = stay;
            const auto keep = [&] { active[stay++] = node; };
            // Segments past the uniform one are all alike; asking for others may request slots.
            double available;
            const bool uniform = node.line >= uniformAt;
            if (uniform) {
                if (uniformFor != uniformAt) {
                    const LineSegment& u = std::as_const(segments)[uniformAt];
                    uniformAvailable = u.right - u.left - indent;
                    uniformFor = uniformAt;
                }
                available = uniformAvailable;
            } else {
                g = segmentFor(node.line);
                uniformAt = uniformSegment;
                available = g.right - g.left - indent;
            }
            LineMeasure m;
            if (endItem > node.startItem && endTabs == node.startTabs) {
                m = {endNatural - node.natural + node.startWidth + endWidth, endStretch - node.stretch,
                     endShrink - node.shrink};
                if (dropLetterSpace) {
                    m.natural -= lastLetterSpace;
                    m.stretch = std::max(0.0, m.stretch - lastLetterStretch);
                    m.shrink = std::max(0.0, m.shrink - lastLetterShrink);
                }
            } else {
                m = measure({node.startItem, node.startWidth}, b,
                            uniform ? std::as_const(segments)[uniformAt] : g);
            }
            if (runMaySkip && k >= run.from && tableKey == uniformAt && node.line >= uniformAt
                && node.startTabs == endTabs) {
                // Lines from the later nodes of the run are no wider and no more stretchable, so
                // at least as loose and as bad as a loose one from this node: nodes whose demerits
                // cannot make up for that file nothing (see below), and they stay.
                const double slack = available - m.natural;
                if (rate.justified ? slack >= kFitTolerance : slack > 0) {
                    const double r = rate.ratio(slack, m.stretch, m.shrink, false, endBreak);
                    const double badness = std::min(kMaxBadness, 100 * r * r * r) + kLinePenalty;
                    const double floor = penaltySquared + badness * badness;
                    const double bound = bestPlain + kDominanceGap;
                    size_t j = k;
                    while (j < activeCount && active[j].line >= uniformAt && active[j].demerits + floor > bound)
                        ++j;
                    if (j > k) {
                        if (stay != k)
                            std::copy(active.begin() + k, active.begin() + j, active.begin() + stay);
                        stay += j - k;
                        looseNodesPassed += qint64(j - k);
                        if (j == activeCount)
                            break;
                        k = j - 1;
                        continue;
                    }
                }
            }
            const double tightest = m.natural - m.shrink;
            const bool stays = !forced && !(tightest - endWidth > available + kFitTolerance);
            if (tightest > available + kFitTolerance) {
                if (!hasBest || node.breakIndex > bestNode.breakIndex
                    || (node.breakIndex == bestNode.breakIndex && node.demerits < bestNode.demerits)) {
                    hasBest = true;
                    bestNode = node;
                    bestOverflow = tightest - available;
                }
            } else if (!(ladderStops && node.hyphens >= ladder)) {
                const int lineKey = std::min(uniformAt, node.line + 1);
                const double slack = available - m.natural;
                if (lineKey == tableKey && node.demerits + stiffDemerits > bestPlain + kDominanceGap) {
                    // The slack shows those ratios without dividing (see Scoring::ratio).
                    const auto looserThan = [&](double ratio) {
                        return canBeLoose
                            && (rate.justified
                                    ? slack >= kFitTolerance
                                        && (m.stretch <= kMinAdjustable || slack >= ratio * m.stretch)
                                    : slack > 0 && slack >= ratio * rate.zone);
                    };
                    const bool fullyShrunk
                        = rate.justified && slack < 0 && (m.shrink <= kMinAdjustable || slack <= -m.shrink);
                    if (fullyShrunk || looserThan(1)
                        || (node.demerits + looseDemerits > bestPlain + kDominanceGap && looserThan(2))) {
                        if (stays)
                            keep();
                        continue;
                    }
                }
                const Score sc = rate.score(rate.ratio(slack, m.stretch, m.shrink, lastLine, endBreak),
                                            penaltySquared, kind, node.fitness, node.hyphens);
                const int hyphenCount = hyphenBreak ? node.hyphens + 1 : 0;
                const double total = sc.demerits + node.demerits;
                if (lineKey == tableKey && total > bestPlain + kDominanceGap) {
                    // Dominated by the best candidate with the fewest hyphens (see above): it
                    // would be dropped below, so it is not filed. Most lines tried end here.
                    if (stays)
                        keep();
                    continue;
                }
                if (hyphenCount == fewestHyphens && (tableKey == INT_MIN || lineKey == tableKey))
                    bestPlain = std::min(bestPlain, total);
                // Candidates of the break's first line key are found through a table by
                // fitness and hyphen count; any others by a search.
                if (tableKey == INT_MIN)
                    tableKey = lineKey;
                int* slot
                    = lineKey == tableKey && hyphenCount < kHyphenSlots ? &slotTable[sc.fitness][hyphenCount] : nullptr;
                Candidate* same = nullptr;
                if (slot) {
                    same = *slot >= 0 ? &candidates[*slot] : nullptr;
                } else {
                    auto it = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& o) {
                        return o.fitness == sc.fitness && o.hyphens == hyphenCount && o.lineKey == lineKey;
                    });
                    same = it == candidates.end() ? nullptr : &*it;
                }
                // Filled field by field where it lives: a candidate built aside and copied
                // in stalls on the copy.
                const auto fill = [&](Candidate& c) {
                    c.lineKey = lineKey;
                    c.line = node.line + 1;
                    c.fitness = sc.fitness;
                    c.hyphens = hyphenCount;
                    c.total = total;
                    c.previous = node.node;
                };
                if (!same) {
                    if (slot) {
                        *slot = int(candidates.size());
                        touched.push_back(slot);
                    }
                    fill(candidates.emplace_back());
                } else if (total < same->total) {
                    fill(*same);
                }
            }
            if (stays)
                keep();
        }
        active.resize(stay);
        run.from = run.from < activeCount ? runFrom : stay;

        if (candidates.empty() && hasBest && (forced || active.empty())) {
            const ActiveNode& m = bestNode;
            Candidate c;
            c.line = m.line + 1;
            c.lineKey = std::min(uniformSegment, c.line);
            c.fitness = 1;
            c.hyphens = b.kind == BreakKind::hyphen ? m.hyphens + 1 : 0;
            c.total = (bestOverflow + 1) * kOverfullDemerits + m.demerits;
            c.previous = m.node;
            candidates.push_back(c);
            overfull = true;
        }

        if (int(candidates.size()) > kMaxLineKeys) {
            keyTotals.clear();
            for (const Candidate& c : candidates) {
                auto it = std::find_if(keyTotals.begin(), keyTotals.end(),
                                       [&](const auto& k) { return k.second == c.lineKey; });
                if (it == keyTotals.end())
                    keyTotals.emplace_back(c.total, c.lineKey);
                else
                    it->first = std::min(it->first, c.total);
            }
            if (int(keyTotals.size()) > kMaxLineKeys) {
                std::stable_sort(keyTotals.begin(), keyTotals.end(),
                                 [](const auto& x, const auto& y) { return x.first < y.first; });
                keyTotals.resize(kMaxLineKeys);
                std::erase_if(candidates, [&](const Candidate& c) {
                    return std::none_of(keyTotals.begin(), keyTotals.end(),
                                        [&](const auto& k) { return k.second == c.lineKey; });
                });
            }
        }

        // Drop candidates that a better one at the same line key dominates.
        if (candidates.size() > 1) {
            kept.clear();
            for (const Candidate& c : candidates) {
                const bool dominated = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& o) {
                    return o.lineKey == c.lineKey && o.hyphens <= c.hyphens && o.total + kDominanceGap < c.total;
                });
                if (!dominated)
                    kept.push_back(c);
            }
            candidates.swap(kept);
        }

        for (const Candidate& c : candidates)
            addNode(i, c.line, c.hyphens, c.fitness, c.total, c.previous);
    }

    const ActiveNode* winner = nullptr;
    for (const ActiveNode& node : active) {
        if (node.breakIndex == count - 1 && (!winner || node.demerits < winner->demerits))
            winner = &node;
    }
    if (!winner)
        return findBreaksSingleLine(start, firstLine, hyphens);
    QList<int> result;
    for (int n = winner->node; n >= 0 && nodes[n].previous >= 0; n = nodes[n].previous)
        result.append(nodes[n].breakIndex);
    std::reverse(result.begin(), result.end());
    return result;
}

QList<int> LineBreaker::findBreaksSingleLine(int start, int line, int hyphens)
{
    QList<int> result;
    const int last = int(breaks.size()) - 1;
    while (start < last) {
        start = nextBreak(start, line, hyphens);
        result.append(start);
        ++line;
        hyphens = breaks[start].kind == BreakKind::hyphen ? hyphens + 1 : 0;
    }
    return result;
}

int LineBreaker::nextBreak(int start, int line, int hyphens)
{
    const int count = int(breaks.size());
    const int ladder = format.hyphenLadderLimit;
    const LineSegment g = segmentFor(line);
    const LineStart from = startAfter(start);
    int lastEmergency = -1, lastHyphen = -1, lastNormal = -1, bestScored = -1;
    double normalRoom = 0, bestDemerits = 0;
    for (int i = start + 1; i < count; ++i) {
        const BreakPoint& b = breaks[i];
        const double available = availableWidth(g, b);
        const LineMeasure m = measure(from, b, g);
        if (m.natural - m.shrink > available + kFitTolerance) {
            if (isForced(b) || m.natural - b.endWidth - m.shrink > available + kFitTolerance)
                break;
            continue;
        }
        if (isForced(b))
            return i;
        if (b.kind == BreakKind::emergency) {
            lastEmergency = i;
            continue;
        }
        if (b.kind == BreakKind::hyphen) {
            if (ladder > 0 && hyphens >= ladder)
                continue;
            lastHyphen = i;
        } else {
            lastNormal = i;
            normalRoom = available - m.natural;
        }
        if (justified) {
            const Score s = score(adjustmentRatio(m, available, b), b, 1, hyphens);
            if (bestScored < 0 || s.demerits <= bestDemerits) {
                bestScored = i;
                bestDemerits = s.demerits;
            }
        }
    }
    if (justified && bestScored >= 0)
        return bestScored;
    if (lastNormal >= 0)
        return lastHyphen > lastNormal && normalRoom > format.hyphenationZone ? lastHyphen : lastNormal;
    if (lastHyphen >= 0)
        return lastHyphen;
    if (lastEmergency >= 0)
        return lastEmergency;
    overfull = true;
    return std::min(start + 1, count - 1);
}

} // namespace qv::text
