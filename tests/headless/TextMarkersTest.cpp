// Story text as tools exchange it: markers both ways, the anchor that is never taken in, folded
// carriage returns, and braces that are only text.

#include "headless/codec/TextMarkers.h"

#include "core/SpecialCharacters.h"
#include "vocabulary/HelpSpec.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv::headless;

TEST(TextMarkers, MarkersRoundTrip)
{
    QString story;
    QString error;
    ASSERT_TRUE(textFromMarkers("Page {{page}} of {{last_page}}", story, error));
    EXPECT_EQ(story,
        QString("Page ") + QChar(qv::core::kMarkerPageNumber) + " of "
            + QChar(qv::core::kMarkerLastPageNumber));
    EXPECT_EQ(textWithMarkers(story), "Page {{page}} of {{last_page}}");

    // Every marker of the table reads back to its name.
    for (const TextMarker& marker : markerTable()) {
        const QString tool = "{{" + marker.name + "}}";
        ASSERT_TRUE(textFromMarkers(tool, story, error)) << qPrintable(tool);
        EXPECT_EQ(story, QString(marker.character)) << qPrintable(tool);
        EXPECT_EQ(textWithMarkers(story), tool);
    }
    EXPECT_EQ(markerTable().size(), 19);
}

TEST(TextMarkers, NamesIgnoreCaseAndBlanksAndLiteralTabsStay)
{
    QString story;
    QString error;
    ASSERT_TRUE(textFromMarkers("a{{TAB}}b{{ tab }}c\td", story, error));
    EXPECT_EQ(story, "a\tb\tc\td");
    EXPECT_EQ(textWithMarkers(story), "a{{tab}}b{{tab}}c{{tab}}d");
}

TEST(TextMarkers, StoryTextWritesSeparatorsAnchorsAndBracesAsTheyAre)
{
    const QString story = QString("One") + QChar(qv::core::kParagraphSeparator) + "Two"
        + QChar(qv::core::kObjectReplacement) + " {{page}} }} \r\n" + QChar(0x2028);
    EXPECT_EQ(textWithMarkers(story), "One\nTwo{{anchor}} {{page}} }} \r\n{{line_break}}");
    EXPECT_EQ(textWithMarkers(QString()), QString());
}

TEST(TextMarkers, RefusesTheAnchorAndUnknownMarkers)
{
    QString story;
    QString error;
    EXPECT_FALSE(textFromMarkers("before {{ Anchor }} after", story, error));
    EXPECT_EQ(error,
        "{{anchor}} stands for a table, a footnote or an inline object and cannot be written as text: "
        "use the tables and footnotes tools.");
    EXPECT_EQ(story, "before ");

    const QString markers
        = "{{page}}, {{next_page}}, {{previous_page}}, {{section}}, {{last_page}}, "
          "{{file_name}}, {{footnote_number}}, {{column_break}}, {{frame_break}}, "
          "{{page_break}}, {{odd_page_break}}, {{even_page_break}}, {{line_break}}, {{tab}}, "
          "{{right_indent_tab}}, {{indent_here}}, {{nbsp}}, {{discretionary_hyphen}}, "
          "{{nonbreaking_hyphen}}";
    EXPECT_FALSE(textFromMarkers("x{{Pages}}y", story, error));
    EXPECT_EQ(error, "Unknown marker \"{{Pages}}\". Markers: " + markers + ".");
    EXPECT_FALSE(textFromMarkers("x{{}}", story, error));
    EXPECT_EQ(error, "Unknown marker \"{{}}\". Markers: " + markers + ".");

    // Without a closing pair the message quotes at most 24 characters from the opening one.
    EXPECT_FALSE(textFromMarkers("x{{page and a long text without an end", story, error));
    EXPECT_EQ(error, "Unknown marker \"{{page and a long text w\". Markers: " + markers + ".");
    EXPECT_FALSE(textFromMarkers("x{{tab", story, error));
    EXPECT_EQ(error, "Unknown marker \"{{tab\". Markers: " + markers + ".");
}

TEST(TextMarkers, FoldsCarriageReturnsAndKeepsSingleBraces)
{
    QString story;
    QString error;
    ASSERT_TRUE(textFromMarkers("a\r\nb\rc\n{d} }} e{", story, error));
    EXPECT_EQ(story, "a\nb\nc\n{d} }} e{");
    ASSERT_TRUE(textFromMarkers("{{line_break}}\r", story, error));
    EXPECT_EQ(story, QString(QChar(0x2028)) + "\n");
    ASSERT_TRUE(textFromMarkers(QString(), story, error));
    EXPECT_TRUE(story.isEmpty());
}

TEST(TextMarkers, TheHelpNamesEveryMarkerAnAnswerCanHold)
{
    // Whatever get_text and the excerpts write, an agent reads in the help: every character story
    // text writes as a marker, the anchor of a table, footnote or inline object included.
    const QString help = qv::vocabulary::helpSpecText();
    QString everyCharacter;
    for (char16_t c = 0; c < 0xFFFF; ++c) {
        if (!QChar::isSurrogate(c)) // halves of a pair are no text a pattern may search
            everyCharacter += QChar(c);
    }
    const QString written = textWithMarkers(everyCharacter);
    static const QRegularExpression markerPattern(QStringLiteral("\\{\\{[a-z_]+\\}\\}"));
    QStringList markers;
    for (const QRegularExpressionMatch& match : markerPattern.globalMatch(written))
        markers.append(match.captured());
    EXPECT_EQ(markers.size(), int(markerTable().size()) + 1);
    for (const QString& marker : markers)
        EXPECT_TRUE(help.contains(marker)) << marker.toStdString();
}
