// The kerning before a hyphen, which the line breaker keeps per thread across paragraphs.

#include "LineBreakFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using namespace qv::text;
using namespace Qt::StringLiterals;
using qv::test::ParaBuilder;

namespace {

/// A letter the test face kerns against a hyphen, so that a value taken for the wrong face
/// shows; null when there is none.
QChar kernedLetter()
{
    const ShapedParagraph probe = ParaBuilder().build(u"x"_s);
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        if (std::abs(pairKerning(probe, 0, QChar(c), QChar(u'-'))) > 1e-6)
            return QChar(c);
    }
    return {};
}

/// A breaker over the letter, a discretionary hyphen and two more letters, at a size.
test::Breaker breakerAt(QChar letter, double size)
{
    ShapedParagraph p = ParaBuilder().build(QString(letter) + u"\u00ADab"_s);
    p.variants[0].size = size;
    return test::Breaker(p, test::plainFormat(), 100);
}

TEST(HyphenKerning, EachSizeKeepsItsOwnAndAFreshStartVoidsHeldKeys)
{
    const QChar letter = kernedLetter();
    if (letter.isNull())
        GTEST_SKIP() << "the test face kerns no capital against a hyphen";

    test::Breaker small = breakerAt(letter, 10);
    test::Breaker large = breakerAt(letter, 20);
    small->collectBreaks(false);
    large->collectBreaks(false);
    const double smallKerning = pairKerning(small.paragraph, 0, letter, QChar(u'-'));
    ASSERT_EQ(small->breaks[0].kind, BreakKind::hyphen);
    EXPECT_EQ(small->breaks[0].hyphenKerning, smallKerning);
    EXPECT_EQ(large->breaks[0].hyphenKerning, pairKerning(large.paragraph, 0, letter, QChar(u'-')));
    EXPECT_NE(large->breaks[0].hyphenKerning, smallKerning);

    // As many other faces as the cache holds start it afresh; the keys the breaker took
    // before now name other faces (or none yet) and must not be used, nor filled.
    HyphenKerningCache& cache = HyphenKerningCache::forThread();
    const int generation = cache.generation;
    Variant other = ParaBuilder::baseVariant();
    constexpr double kFirstOtherSize = 100;
    for (size_t i = 0; i < HyphenKerningCache::kMaxFaces; ++i) {
        other.size = kFirstOtherSize + double(i);
        cache.faceOf(other);
    }
    ASSERT_NE(cache.generation, generation);
    small->collectBreaks(false);
    EXPECT_EQ(small->breaks[0].hyphenKerning, smallKerning);
    for (size_t i = 0; i < HyphenKerningCache::kMaxFaces; ++i) {
        SCOPED_TRACE(i);
        test::Breaker b = breakerAt(letter, kFirstOtherSize + double(i));
        b->collectBreaks(false);
        ASSERT_EQ(b->breaks[0].hyphenKerning, pairKerning(b.paragraph, 0, letter, QChar(u'-')));
    }
}

} // namespace
