#pragma once

#include "text/shaping/ShapedParagraph.h"

#include <QString>

#include <gtest/gtest.h>

#include <numeric>

namespace qv::test {

/// Families of the test fonts: Libertine has OpenType small capitals and an "fi"
/// ligature; DejaVu Sans has no small capitals; Liberation Sans kerns "AV".
inline const QString kLibertine = QStringLiteral("Linux Libertine O");
inline const QString kDejaVu = QStringLiteral("DejaVu Sans");
inline const QString kLiberation = QStringLiteral("Liberation Sans");

/// A regular format of a family at a size.
inline core::CharFormat charFormat(const QString& family, double size = 10)
{
    core::CharFormat f;
    f.fontFamily = family;
    f.fontStyle = QStringLiteral("Regular");
    f.size = size;
    return f;
}

/// A paragraph of one format throughout.
inline text::ShapeRequest request(const QString& text, const core::CharFormat& format)
{
    text::ShapeRequest r;
    r.text = text;
    r.paragraphFormat = format;
    return r;
}

/// Shapes with the default paragraph format.
inline text::ShapedParagraph shape(const text::ShapeRequest& r, const core::ParaFormat& paragraph = {})
{
    return text::shapeText(r, paragraph);
}

/// Shapes one format throughout.
inline text::ShapedParagraph shape(const QString& text, const core::CharFormat& format)
{
    return shape(request(text, format));
}

/// The variant of an item.
inline const text::Variant& variantOf(const text::ShapedParagraph& p, qsizetype item)
{
    return p.variants.at(p.items.at(item).variant);
}

/// Sum of the item widths.
inline double totalWidth(const text::ShapedParagraph& p)
{
    return std::accumulate(p.items.cbegin(), p.items.cend(), 0.0,
        [](double sum, const text::ShapedItem& item) { return sum + item.width; });
}

/// Expects two shaped paragraphs to be the same in everything line breaking reads.
inline void expectSameShaping(const text::ShapedParagraph& a, const text::ShapedParagraph& b)
{
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.formats, b.formats);
    EXPECT_EQ(a.variants, b.variants);
    EXPECT_EQ(a.items, b.items);
    EXPECT_EQ(a.glyphs, b.glyphs);
    EXPECT_EQ(a.charFormats, b.charFormats);
    EXPECT_EQ(a.labelItemCount, b.labelItemCount);
    EXPECT_EQ(a.dropCapItemCount, b.dropCapItemCount);
    EXPECT_EQ(a.dropCapWidth, b.dropCapWidth);
    EXPECT_EQ(a.emptyVariant, b.emptyVariant);
    EXPECT_EQ(a.substitutedFonts, b.substitutedFonts);
}

} // namespace qv::test
