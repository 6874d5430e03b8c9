// Choosing where the lines of a paragraph end: the total-fit search and the single-line composer.

#include "text/linebreak/LineBreaker_p.h"

#include <algorithm>
#include <cmath>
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

struct Node
{
    int breakIndex = -1;
    int line = 0;
    int hyphens = 0;
    int fitness = 1;
    double demerits = 0;
    int previous = -1;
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
            breaks.insert(at, restored);
            for (int i = 0; i < breaks.size(); ++i) {
                if (breaks[i].position == remembered.position && breaks[i].kind == remembered.kind)
                    found = i;
            }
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
    std::vector<Node> nodes;
    nodes.push_back({start, firstLine, hyphens, 1, 0, -1});
    std::vector<int> active{0};
    std::vector<int> stillActive;
    std::vector<Candidate> candidates, kept;
    std::vector<std::pair<double, int>> keyTotals;
    int slotTable[4][kHyphenSlots];
    std::fill(&slotTable[0][0], &slotTable[0][0] + 4 * kHyphenSlots, -1);
    std::vector<int*> touched;

    for (int i = start + 1; i < count; ++i) {
        const BreakPoint& b = std::as_const(breaks)[i];
        const bool forced = isForced(b);
        const bool hyphenBreak = b.kind == BreakKind::hyphen;
        const double indent = b.kind == BreakKind::end ? format.lastLineIndent : 0;
        candidates.clear();
        stillActive.clear();
        for (int* slot : touched)
            *slot = -1;
        touched.clear();
        int tableKey = INT_MIN;
        int best = -1;
        double bestOverflow = 0;
        for (int n : active) {
            const Node& node = nodes[n];
            const LineSegment g = node.line >= uniformSegment ? std::as_const(segments)[uniformSegment]
                                                              : segmentFor(node.line);
            const double available = g.right - g.left - indent;
            const LineMeasure m = measure(startAfter(node.breakIndex), b, g);
            const double tightest = m.natural - m.shrink;
            if (tightest > available + kFitTolerance) {
                const Node* bestNode = best >= 0 ? &nodes[best] : nullptr;
                if (!bestNode || node.breakIndex > bestNode->breakIndex
                    || (node.breakIndex == bestNode->breakIndex && node.demerits < bestNode->demerits)) {
                    best = n;
                    bestOverflow = tightest - available;
                }
            } else if (!(hyphenBreak && ladder > 0 && node.hyphens >= ladder)) {
                const Score s = score(adjustmentRatio(m, available, b), b, node.fitness, node.hyphens);
                Candidate c;
                c.line = node.line + 1;
                c.lineKey = std::min(uniformSegment, c.line);
                c.fitness = s.fitness;
                c.hyphens = hyphenBreak ? node.hyphens + 1 : 0;
                c.total = s.demerits + node.demerits;
                c.previous = n;
                // Candidates of the break's first line key are found through a table by
                // fitness and hyphen count; any others by a search.
                if (tableKey == INT_MIN)
                    tableKey = c.lineKey;
                int* slot = c.lineKey == tableKey && c.hyphens < kHyphenSlots ? &slotTable[c.fitness][c.hyphens]
                                                                               : nullptr;
                Candidate* same = nullptr;
                if (slot) {
                    same = *slot >= 0 ? &candidates[*slot] : nullptr;
                } else {
                    auto it = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& o) {
                        return o.fitness == c.fitness && o.hyphens == c.hyphens && o.lineKey == c.lineKey;
                    });
                    same = it == candidates.end() ? nullptr : &*it;
                }
                if (!same) {
                    if (slot) {
                        *slot = int(candidates.size());
                        touched.push_back(slot);
                    }
                    candidates.push_back(c);
                } else if (c.total < same->total) {
                    *same = c;
                }
            }
            if (!forced && !(tightest - b.endWidth > available + kFitTolerance))
                stillActive.push_back(n);
        }

        if (candidates.empty() && best >= 0 && (forced || stillActive.empty())) {
            const Node& m = nodes[best];
            Candidate c;
            c.line = m.line + 1;
            c.lineKey = std::min(uniformSegment, c.line);
            c.fitness = 1;
            c.hyphens = b.kind == BreakKind::hyphen ? m.hyphens + 1 : 0;
            c.total = (bestOverflow + 1) * kOverfullDemerits + m.demerits;
            c.previous = best;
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

        active.swap(stillActive);
        for (const Candidate& c : candidates) {
            active.push_back(int(nodes.size()));
            nodes.push_back({i, c.line, c.hyphens, c.fitness, c.total, c.previous});
        }
    }

    int winner = -1;
    for (int n : active) {
        if (nodes[n].breakIndex == count - 1 && (winner < 0 || nodes[n].demerits < nodes[winner].demerits))
            winner = n;
    }
    if (winner < 0)
        return findBreaksSingleLine(start, firstLine, hyphens);
    QList<int> result;
    for (int n = winner; n >= 0 && nodes[n].previous >= 0; n = nodes[n].previous)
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
