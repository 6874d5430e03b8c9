#include "ProseCorpus.h"
#include "ShapingTestSupport.h"

#include "text/fonts/FaceMetrics.h"
#include "text/fonts/SharedAdvances.h"
#include "text/shaping/ShapeCache.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>
#include <vector>

namespace {

using qv::text::CachedGlyph;
using qv::text::FaceKey;
using qv::text::ShapingFlags;

/// A face and the switches of a shaping font made from it.
struct ShapingCase
{
    FaceKey face;
    ShapingFlags flags;
};

/// One word shaped: its glyphs with their faces named, and its width.
struct WordShape
{
    std::vector<CachedGlyph> glyphs;
    std::vector<FaceKey> faces;
    double width = 0;

    friend bool operator==(const WordShape&, const WordShape&) = default;
};

/// Words that take each path of the shaper: ligatures, kerning pairs, marks on bases (precomposed
/// and not), right-to-left letters and digits among them, and characters a face lacks, which Qt
/// takes from another face.
const QStringList kHardWords = {
    QStringLiteral("fi"), QStringLiteral("ffl"), QStringLiteral("office"), QStringLiteral("AV"),
    QStringLiteral("To"), QStringLiteral("Wavy"), QStringLiteral("e\u0301te\u0301"), QStringLiteral("\u00e9t\u00e9"),
    QStringLiteral("a\u0308\u0323"), QStringLiteral("\u05e9\u05b8\u05dc\u05d5\u05b9\u05dd"),
    QStringLiteral("\u0645\u0631\u062d\u0628\u0627"), QStringLiteral("\u0639\u0627\u0645 2027"),
    QStringLiteral("\u2192\u2603"), QStringLiteral("x\u2603y"), QStringLiteral("Stra\u00dfe"),
    QStringLiteral("\u00bd\u2026"), QStringLiteral(" "), QStringLiteral("a b"),
};

/// Every distinct word of the licence texts the benchmark books are made of, and the hard words.
QStringList corpusWords()
{
    QSet<QString> seen;
    QStringList words;
    const QStringList paragraphs = qv::test::proseParagraphs(
        {qv::test::kGpl3, qv::test::kLgpl21, qv::test::kApache2, qv::test::kMpl2}, 1, 100000);
    for (const QString& paragraph : paragraphs) {
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // With the pairs a word makes with the spaces around it, which the shaper measures
            // for their kerning.
            for (const QString& piece : QStringList{word, word.right(1) + u' ', u' ' + word.left(1)}) {
                if (!seen.contains(piece)) {
                    seen.insert(piece);
                    words.append(piece);
                }
            }
        }
    }
    words.append(kHardWords);
    return words;
}

/// Shapes every word in every case on a thread of its own, whose fonts are made afresh, with the
/// shaping shortcuts on or off, `passes` times over; the last pass's results. `fontsShared` tells
/// whether every font's advances were shared.
std::vector<WordShape> shapeOnNewThread(const std::vector<ShapingCase>& cases, const QStringList& words,
    bool shortcuts, int passes, bool& fontsShared)
{
    std::vector<WordShape> out;
    std::thread thread([&] {
        qv::text::setShapingShortcuts(shortcuts);
        fontsShared = true;
        for (int pass = 0; pass < passes; ++pass) {
            out.clear();
            for (const ShapingCase& c : cases) {
                const QFont font = qv::text::shapingFont(c.face, c.flags);
                fontsShared = fontsShared && qv::text::sharesGlyphAdvances(font);
                for (const QString& word : words) {
                    WordShape& shape = out.emplace_back();
                    qv::text::shapeWithTextLayout(word, font, c.face, shape.glyphs, shape.faces, shape.width);
                }
            }
        }
    });
    thread.join();
    return out;
}

// The shortcuts (shared advances, a word's layout shaped once) give every glyph, position, cluster,
// face and width Qt's own way gives, for every word of the books' texts and the hard words, in the
// test faces and the books' face with each of their OpenType switches; the second time with the
// advances another thread read.
TEST(ShapingShortcuts, ShapeEveryWordAsQtDoes)
{
    const QString regular = QStringLiteral("Regular");
    const std::vector<ShapingCase> cases = {
        {{QStringLiteral("DejaVu Serif"), QStringLiteral("Book")}, {}},
        {{QStringLiteral("DejaVu Serif"), QStringLiteral("Bold")}, {}},
        {{QStringLiteral("DejaVu Serif"), QStringLiteral("Italic")}, {false, false}},
        {{qv::test::kDejaVu, QStringLiteral("Book")}, {}},
        {{qv::test::kLiberation, regular}, {}},
        {{qv::test::kLibertine, regular}, {}},
        {{qv::test::kLibertine, regular}, {false, true}},
    };
    const QStringList words = corpusWords();
    ASSERT_GT(words.size(), 2000) << "the licence texts were not found";

    bool qtShared = true;
    bool sharedFilled = false;
    bool sharedRead = false;
    const std::vector<WordShape> qt = shapeOnNewThread(cases, words, false, 1, qtShared);
    const std::vector<WordShape> filled = shapeOnNewThread(cases, words, true, 1, sharedFilled);
    const std::vector<WordShape> read = shapeOnNewThread(cases, words, true, 2, sharedRead);
    ASSERT_FALSE(qtShared);
    ASSERT_TRUE(sharedFilled);
    ASSERT_TRUE(sharedRead);
    ASSERT_EQ(qt.size(), filled.size());
    ASSERT_EQ(qt.size(), read.size());

    int differing = 0;
    for (std::size_t i = 0; i < qt.size(); ++i) {
        const QString& word = words.at(qsizetype(i % std::size_t(words.size())));
        if (qt[i] != filled[i] || qt[i] != read[i]) {
            ++differing;
            ADD_FAILURE() << "\"" << word.toStdString() << "\" in case " << i / std::size_t(words.size())
                          << " is shaped otherwise";
            if (differing > 10)
                break;
        }
    }
    // The hard words did go through every path.
    const auto shapeOf = [&](const QString& word, std::size_t caseIndex) {
        return qt[caseIndex * std::size_t(words.size()) + std::size_t(words.indexOf(word))];
    };
    EXPECT_EQ(shapeOf(QStringLiteral("fi"), 5).glyphs.size(), 1U);
    EXPECT_EQ(shapeOf(QStringLiteral("x\u2603y"), 5).faces.size(), 2U);
}

} // namespace
