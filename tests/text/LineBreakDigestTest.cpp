// A digest of everything the line breaker decides, over prose paragraphs shaped with a real
// face and broken in many settings: reworking the breaker for speed must leave every line
// exactly as it was. Each group of cases has its own digest so that a change shows where
// it lies.

#include "LineBreakFixture.h"
#include "ProseCorpus.h"

#include "core/SpecialCharacters.h"

#include "text/linebreak/LineBreaker.h"
#include "text/shaping/ShapedParagraph.h"

#include <QCryptographicHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace qv;
using namespace qv::text;
using namespace Qt::StringLiterals;

namespace {

using test::Draw;

/// Paragraphs of this many words are used, as in the benchmark.
constexpr int kMinWords = 20;
constexpr int kMaxWords = 250;
/// Settings drawn for every paragraph of every group.
constexpr int kCasesPerParagraph = 3;

/// Part of the line-breaking benchmark's prose, in paragraphs of as many words.
const QStringList& prose()
{
    // Built on first use and kept, since all groups read the same paragraphs. An empty list makes
    // the test skip itself.
    static const QStringList list
        = test::proseParagraphs({test::kGpl3, test::kLgpl21, test::kApache2, test::kMpl2}, kMinWords, kMaxWords);
    return list;
}

/// How the prose is altered before it is shaped.
enum class Group { bench, plain, tabs, softHyphens, forcedBreaks, longWords, mixedFormats };

// Rewrites the words of one paragraph for its group; bench, plain and mixedFormats get the text
// back unchanged and use up no draws. The number and order of the draws are part of each case: one
// draw more or less changes everything drawn after it, and with it the group's digest.
QString altered(const QString& text, Group group, Draw& draw)
{
    QStringList words = text.split(u' ');
    switch (group) {
    case Group::tabs:
        // The step is 4 to 9 words, so several tabs can fall into one paragraph.
        for (int i = 3; i < words.size(); i += 4 + draw(6)) {
            const QString tab = draw(5) == 0 ? QString(QChar(core::kRightIndentTab)) : u"\t"_s;
            const QString number = draw(3) == 0 ? u"12.50\t"_s : QString();
            words[i] = tab + number + words[i];
        }
        break;
    case Group::softHyphens:
        for (QString& w : words) {
            if (w.size() >= 6 && draw(3) != 0)
                w.insert(w.size() / 2, draw(4) == 0 ? u"\u00AD\u00AD"_s : u"\u00AD"_s);
            // The size now includes soft hyphens inserted just above: a word of 8 letters that got
            // one counts as 9 and may get another after its second letter.
            if (w.size() >= 9 && draw(2) == 0)
                w.insert(2, QChar(0x00AD));
        }
        break;
    case Group::forcedBreaks: {
        static const char16_t kBreaks[] = {u'\n', 0x2028, core::kParagraphSeparator, core::kColumnBreak,
                                           core::kPageBreak};
        for (int i = 2; i < words.size(); i += 5 + draw(12))
            words[i] += QChar(kBreaks[draw(5)]);
        break;
    }
    case Group::longWords:
        for (int i = 0; i + 4 < words.size(); i += 6 + draw(10)) {
            // Four words become one. The loop condition keeps i + 3 inside the list, so the reads
            // and the removal of three words stay in range while the list shrinks.
            words[i] = words[i] + words[i + 1] + words[i + 2] + words[i + 3];
            words.remove(i + 1, 3);
        }
        // Splitting a string gives at least one element, so the bound passed to `draw` is never 0,
        // which would divide by zero.
        words.insert(draw(int(words.size())), u"Pneumonoultramicroscopicsilicovolcanoconiosis"_s);
        break;
    default:
        break;
    }
    return words.join(u' ');
}

core::CharFormat serif(double size = 10)
{
    core::CharFormat f;
    f.fontFamily = u"DejaVu Serif"_s;
    f.fontStyle = u"Book"_s;
    f.size = size;
    return f;
}

ShapeRequest requestFor(const QString& text, Group group, Draw& draw)
{
    ShapeRequest r;
    r.text = text;
    r.paragraphFormat = serif();
    // The group is tested first, so the other groups spend no draw here and their later draws do
    // not depend on the label.
    if (group == Group::plain && draw(5) == 0) {
        r.hasLabel = true;
        r.labelText = u"12.\t"_s;
        r.labelFormat = serif();
    }
    if (group == Group::mixedFormats) {
        // Runs start 20 to 99 units apart and are 5 to 34 long, so they may overlap: one at 0 with
        // length 34 reaches past a next one at 20.
        for (int at = draw(40); at < text.size(); at += 20 + draw(80)) {
            core::CharFormat f = serif(draw(3) == 0 ? 14 : 10);
            f.noBreak = draw(2) == 0;
            f.underline = draw(4) == 0;
            if (draw(5) == 0)
                f.language = draw(2) == 0 ? u"en-GB"_s : QString();
            f.tracking = draw(3) == 0 ? 40 : 0;
            const int length = 5 + draw(30);
            // The last run is cut at the end of the text, so no run reaches beyond it.
            r.runs.append({at, int(std::min<qsizetype>(length, text.size() - at)), f});
        }
    }
    return r;
}

core::ParaFormat paraFormatFor(Group group, Draw& draw)
{
    core::ParaFormat f;
    f.alignment = core::Alignment::justifyLeft;
    f.hyphenate = true;
    // The bench group returns before the first draw, so all its paragraphs share this one format.
    if (group == Group::bench)
        return f;
    // justifyLeft is listed twice and so comes up in two of eight draws.
    static const core::Alignment kAlignments[] = {core::Alignment::left,        core::Alignment::right,
                                                  core::Alignment::justifyLeft, core::Alignment::justifyAll,
                                                  core::Alignment::center,      core::Alignment::justifyCenter,
                                                  core::Alignment::justifyLeft, core::Alignment::towardsSpine};
    f.alignment = kAlignments[draw(8)];
    f.hyphenate = draw(4) != 0;
    f.hyphenLadderLimit = draw(4); // 0: unlimited
    f.hyphenationZone = draw(2) == 0 ? 36 : 12;
    f.hyphenateLastWord = draw(3) != 0;
    f.hyphenateCapitalized = draw(3) != 0;
    f.hyphenMinWordLength = 4 + draw(4);
    f.alignToBaselineGrid = draw(4) == 0;
    f.composer = draw(4) == 0 ? core::Composer::singleLine : core::Composer::paragraph;
    if (draw(3) == 0) {
        f.letterSpaceMin = -5;
        f.letterSpaceMax = 8;
        f.glyphScaleMin = 97;
        f.glyphScaleMax = 103;
    }
    if (draw(4) == 0) {
        f.wordSpaceMin = 90;
        f.wordSpaceMax = 110;
    }
    // A draw of 4 falls to the default and leaves the indents and the drop cap as they were, so at
    // most one of these shapes is set per case.
    switch (draw(5)) {
    case 0:
        f.firstLineIndent = 12;
        break;
    case 1:
        f.leftIndent = 18;
        // The negative indent takes back the left one: the first line starts at 18 - 18 = 0 and
        // the others at 18.
        f.firstLineIndent = -18; // hanging
        break;
    case 2:
        f.lastLineIndent = 20;
        f.rightIndent = 6;
        break;
    case 3:
        f.dropCapLines = 2 + draw(2);
        f.dropCapChars = 1 + draw(2);
        break;
    default:
        break;
    }
    if (group == Group::tabs) {
        // One stop of each alignment, in rising order. In the narrower columns some or all stops
        // lie beyond the right edge: at width 100 only the one at 40 is inside.
        f.tabs = {{40, core::TabAlignment::left, u'.', QString()},
                  {110, core::TabAlignment::center, u'.', u"."_s},
                  {170, core::TabAlignment::decimal, u'.', QString()},
                  {220, core::TabAlignment::right, u'.', u"-"_s}};
    }
    return f;
}

/// Widths from hairline to broad columns.
constexpr double kWidths[] = {15, 30, 60, 100, 160, 240, 320, 400};

/// A provider of varying kind; `finals` counts the placements it answered for good.
LineProvider providerFor(Group group, double width, Draw& draw, std::shared_ptr<int> finals)
{
    SimpleLineProvider simple;
    simple.width = width;
    if (group == Group::bench)
        return simple;
    switch (draw(6)) {
    case 1:
        // The width repeats every three lines: at 100 the lines get 100, 93, 86 and then 100
        // again.
        simple.widthFor = [width](int line) { return width - (line % 3) * 7; };
        return simple;
    case 2: // text wrap: two pieces on lines 2 to 5
        return [width](const LineRequest& r) {
            LinePlacement p;
            p.baseline = r.previousBaseline + r.leading;
            p.right = width;
            if (r.index >= 2 && r.index <= 5)
                p.intervals = {{0, width * 0.4}, {width * 0.55 + 3, width}};
            p.reusable = r.index > 5;
            return p;
        };
    case 3: // a slot whose width follows the line's own height, so probes can be wrong
        return [width](const LineRequest& r) {
            LinePlacement p;
            p.baseline = r.previousBaseline + r.leading;
            // The slot depends on the ascent in the request: at width 100 an ascent above 10 gets
            // 80, a lower one 100.
            p.right = r.ascent > 10 ? width * 0.8 : width;
            return p;
        };
    case 4: // a slot that keeps changing when asked again
        return [width, finals](const LineRequest& r) {
            LinePlacement p;
            p.baseline = r.previousBaseline + r.leading;
            p.left = 4;
            p.right = width - (r.probe || r.index != 1 ? 0 : 3 * ((*finals)++ % 4 + 1));
            p.column = r.index / 7;
            p.reusable = r.index > 2;
            return p;
        };
    case 5:
        simple.left = 10;
        simple.firstLineUsesAscent = true;
        // Baselines move down to the next multiple of 6: 13 becomes 18, while 12 stays.
        simple.snap = [](double y) { return std::ceil(y / 6) * 6; };
        return simple;
    default:
        return simple;
    }
}

/// Feeds the exact bits of every value into a hash.
struct Digest
{
    QCryptographicHash hash{QCryptographicHash::Sha256};
    // The bytes go in as they lie in memory, so the digest depends on the machine's byte order.
    // The callers cast to qint64 because a plain int would be ambiguous between this overload and
    // the one for double.
    void add(qint64 v) { hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v)); }
    // Comparing bits is stricter than comparing values: a change in the last digit counts, and 0.0
    // differs from -0.0.
    void add(double v) { add(std::bit_cast<qint64>(v)); }
    void add(const ComposedParagraph& p)
    {
        // List sizes are hashed as well as contents, so values that move from one list to the next
        // cannot give the same stream of numbers. The rules enter by their count alone.
        add(qint64(p.lines.size()));
        add(p.demerits);
        add(p.top);
        add(p.bottom);
        add(p.firstBaseline);
        add(p.lastBaseline);
        add(qint64(p.rules.size()));
        for (const ComposedLine& l : p.lines) {
            for (qint64 v : {qint64(l.start), qint64(l.end), qint64(l.slot), qint64(l.column), qint64(l.flags),
                             qint64(l.breakChar.unicode()), qint64(l.items.size()), qint64(l.runs.size()),
                             qint64(l.decorations.size())})
                add(v);
            for (double v : {l.baseline, l.left, l.right, l.x, l.width, l.naturalWidth, l.ascent, l.descent,
                             l.leading, l.wordSpacing, l.letterSpacing, l.glyphScaling, l.ratio})
                add(v);
            for (qsizetype i = 0; i < l.items.size(); ++i) {
                const PlacedItem& item = l.items.at(i);
                // The index of the item's run is hashed too, so a change in how items are grouped
                // into runs shows even if no item moves.
                for (qint64 v : {qint64(item.start), qint64(item.length), qint64(l.runOf(i)), qint64(item.kind)})
                    add(v);
                add(item.x);
                add(item.width);
            }
            for (const GlyphRun& run : l.runs) {
                add(qint64(run.flags));
                add(run.horizontalScale);
                add(qint64(run.glyphs.size()));
                for (quint32 g : run.glyphs)
                    add(qint64(g));
                // Positions are taken from the line, not the run, so the digest covers where each
                // glyph finally stands.
                for (const QPointF& at : l.glyphPositions(run)) {
                    add(at.x());
                    add(at.y());
                }
            }
            for (const TextDecoration& d : l.decorations) {
                add(d.x0);
                add(d.x1);
            }
        }
    }
};

struct GroupCase
{
    Group group;
    const char* name;
    const char* expected; ///< the digest of the breaker before its speed work
};

TEST(LineBreakDigest, EveryLineOfTheCorpusStaysTheSame)
{
    const QStringList& paragraphs = prose();
    if (paragraphs.isEmpty())
        GTEST_SKIP() << "no prose found";

    // Digests of the breaker as it was before its speed work. A change meant to alter lines (in
    // the breaker, the shaping, the hyphenation patterns or the fonts) records the new ones
    // this test prints.
    const GroupCase groups[] = {
        {Group::bench, "bench",
         "a590b1b2fb1d382d54d6eaaaef40fefc0357bd7df13a075cf5fe8789415e48de"},
        {Group::plain, "plain",
         "bae5c33e4e693da5f355370d7db145732f020b540b9802400c23b31c0116f93b"},
        {Group::tabs, "tabs",
         "4505a31348bb59c724204107e91e4581de1b642ebcc5b34b7a4eb9a1618ede08"},
        {Group::softHyphens, "softHyphens",
         "1ea20394ee12bb4918edef45409e52d6c0b5cf3df00844842399430a316ff55a"},
        {Group::forcedBreaks, "forcedBreaks",
         "e815768b1746742317a60d2634adc8799102e221846255d08d4f2efcc0348b06"},
        {Group::longWords, "longWords",
         "4a1717a415886614f41d744f692508f6485841770d1f5ab2d979d042527d3e6e"},
        {Group::mixedFormats, "mixedFormats",
         "f27031aac604a3e5e505652b56f390801ab1279e6a2bfce15e7270a540674072"},
    };
    for (const GroupCase& g : groups) {
        SCOPED_TRACE(g.name);
        Digest digest;
        // The line count and the ratio sum are printed but not checked. They help to judge a
        // change: the same count with another sum means that spacing moved while the number of
        // lines stayed.
        qint64 lines = 0;
        double ratios = 0;
        for (int i = 0; i < paragraphs.size(); ++i) {
            const int cases = g.group == Group::bench ? 1 : kCasesPerParagraph;
            for (int k = 0; k < cases; ++k) {
                // Every case has its own seed, made from paragraph, case and group, so a change in
                // the draws of one case leaves the others alone. The group enters by its enum
                // value: reordering `Group` or inserting into it gives the groups that move new
                // cases and new digests.
                Draw draw{quint64(i) * 7919 + quint64(k) * 104729 + quint64(g.group) * 15485863};
                // From here down `draw` is passed by reference through text, format, request,
                // width, options and provider. The order of these statements therefore decides
                // what each one gets and must stay as it is.
                const QString text = altered(paragraphs[i], g.group, draw);
                const core::ParaFormat format = paraFormatFor(g.group, draw);
                const ShapedParagraph shaped = shapeText(requestFor(text, g.group, draw), format);
                const double width = g.group == Group::bench ? 240 : kWidths[draw(8)];
                // A fresh counter for every case, so the slot that keeps changing starts again
                // from its first answer.
                auto finals = std::make_shared<int>(0);
                BreakOptions options;
                options.rightHandPage = draw(2) == 0;
                // The paragraph starts at 0, 5.5 or 11. The bench group draws this and the page
                // side too, though its format and width are fixed.
                options.startBaseline = draw(3) * 5.5;
                const ComposedParagraph result
                    = breakParagraph(shaped, format, providerFor(g.group, width, draw, finals), options);
                digest.add(result);
                lines += result.lines.size();
                for (const ComposedLine& l : result.lines)
                    ratios += l.ratio;
            }
        }
        const QByteArray hex = digest.hash.result().toHex();
        // Printed before the check, so the digest can be read whether the test passes or fails.
        // Seventeen significant digits are enough to give back the exact double.
        std::printf("%-13s %s  lines %lld  ratio sum %.17g\n", g.name, hex.constData(), static_cast<long long>(lines),
                    ratios);
        // A mismatch does not stop the loop, so one run reports every group that changed.
        EXPECT_EQ(hex, QByteArray(g.expected));
    }
}

} // namespace
