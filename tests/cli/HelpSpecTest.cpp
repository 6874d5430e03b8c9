// The printed vocabulary: its sections, the tools with their arguments and the entries with their keys.

#include "vocabulary/HelpSpec.h"
#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/ToolDefinitions.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

const QString& vocabularyText()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every test.
    static const QString text = toolVocabularyText();
    return text;
}

} // namespace

TEST(HelpSpec, SectionsOnceAndInOrder)
{
    const QString& text = vocabularyText();
    EXPECT_TRUE(text.startsWith("SELLEVON HEADLESS VOCABULARY\n"));
    qsizetype last = -1;
    for (const char* heading : { "\nTOOLS\n",
             "\nOBJECT SPEC (create_objects, modify_objects) - keys by type\n", "\nNESTED OBJECTS\n" }) {
        // The line breaks around each heading make it match a whole line, not the same words
        // inside a description.
        EXPECT_EQ(text.count(QLatin1String(heading)), 1) << heading;
        const qsizetype at = text.indexOf(QLatin1String(heading));
        EXPECT_GT(at, last) << heading;
        last = at;
    }
    // The nested objects start after the common object spec and before "inline".
    EXPECT_LT(
        text.indexOf("\n  Every object  [+ the keys of: Appearance]\n"), text.indexOf("\nNESTED OBJECTS\n"));
    // indexOf gives -1 for an entry that is not there, so a lost entry fails this check as well.
    EXPECT_GT(text.indexOf("\n  inline (an object anchored"), text.indexOf("\nNESTED OBJECTS\n"));
    EXPECT_GT(
        text.indexOf("\n  rectangle  [+ the keys of: Every object]\n"), text.indexOf("\nNESTED OBJECTS\n"));
    // Matching the end of the text also keeps the script step as the last entry: anything printed
    // after it fails here.
    EXPECT_TRUE(text.endsWith(
        "\n  A step of a `sellevon-cli run` script\n"
        "      tool (tool name), arguments (its arguments; \"${name}\" is replaced by --set "
        "name=value or a saved result), \n"
        "      save ({ name : \"path.in.result\" }: remember values of the result as variables, e.g. "
        "{ \"frame\": \"created.0.id\" })\n"));
}

TEST(HelpSpec, EveryToolWithItsArgumentsInTableOrder)
{
    const QString& text = vocabularyText();
    // Starting from the TOOLS heading makes the first tool come after it, and each later tool
    // after the one before.
    qsizetype last = text.indexOf("\nTOOLS\n");
    for (const ToolDefinition& tool : toolDefinitions()) {
        // All three strings go into one arg() call, so a "%1" inside a description stays plain
        // text; chained calls would replace it.
        const QString heading = QStringLiteral("\n  %1 { %2 }\n      %3\n")
                                    .arg(tool.name, tool.argumentNames().join(" , "), tool.description);
        EXPECT_EQ(text.count(heading), 1) << qPrintable(tool.name);
        const qsizetype at = text.indexOf(heading);
        EXPECT_GT(at, last) << qPrintable(tool.name);
        last = at;
    }
    // With no arguments the joined names are empty, which leaves the two spaces of the pattern
    // between the braces.
    EXPECT_EQ(text.count("\n  document_info {  }\n"), 1);
    // An argument without a description is named between the braces only.
    const qsizetype settings = text.indexOf("\n  document_settings {");
    // The pages entry marks where the document_settings entry ends, so the checks below cannot
    // match a title or width line of some later tool.
    const qsizetype pages = text.indexOf("\n  pages {");
    const QString settingsSection = text.mid(settings, pages - settings);
    EXPECT_TRUE(settingsSection.contains("{ title , width ,"));
    // title is listed between the braces, but has no line of its own because it has no
    // description.
    EXPECT_FALSE(settingsSection.contains("      title:"));
    EXPECT_TRUE(settingsSection.contains("\n      width: Page width (length).\n"));
}

TEST(HelpSpec, EntriesShowIncludesAndBareUndescribedKeys)
{
    const QString& text = vocabularyText();
    EXPECT_TRUE(text.contains("\n  text_frame  [+ the keys of: Every object; TEXT]\n"));
    EXPECT_TRUE(text.contains("\n  PARAGRAPH  [+ the keys of: PARAGRAPH KEYS; CHARACTER KEYS]\n"));
    // An entry without includes has no bracket after its name. A described key carries its text in
    // parentheses, so x reads "x (offset (length))", while on and y stand bare.
    EXPECT_TRUE(
        text.contains("\n  shadow\n      on, color, tint, opacity (percent), x (offset (length)), y,"));
    // PDF option keys have no description: names alone.
    EXPECT_TRUE(
        text.contains("\n  PDF OPTIONS (export_pdf options: overrides of the preset, as in a saved preset)\n"
                      "      author, bleed, bookmarks, colorImages,"));
}

TEST(HelpSpec, BuiltOnceAndShared)
{
    // Both strings stay alive until their addresses are compared. If the first were freed earlier,
    // a rebuilt text could land at the same address and pass. constData() is used because it does
    // not detach a shared string.
    const QString first = helpSpecText();
    const QString second = helpSpecText();
    EXPECT_EQ(first, vocabularyText());
    // The same buffer: the second call copied the kept text instead of building it again.
    EXPECT_EQ(first.constData(), second.constData());
}
