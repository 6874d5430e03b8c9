// The key table: its entries and order, accepted keys through includes, the nested-key messages
// and the list helpers.

#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/ToolDefinitions.h"
#include "vocabulary/VocabularyHelpers.h"

#include "io/pdf/options/PdfPresetFiles.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

// entryName must be in the table: the pointer from findKeyEntry is followed without a check, and
// that call gives null for an unknown name. The result holds just the entry's own keys, without
// those its includes bring in.
QStringList ownKeys(const char* entryName)
{
    QStringList keys;
    for (const KeyPair& pair : findKeyEntry(QLatin1String(entryName))->keys)
        keys.append(pair.key);
    return keys;
}

// True when following includes from `name` comes back to an entry already on the way.
bool reachesCycle(const QString& name, QStringList& path)
{
    // path holds the chain from the start down to here, not every entry seen so far. If A includes
    // B and C, and both include D, then D and B are taken off again before C is entered, so
    // meeting D twice is no cycle.
    if (path.contains(name))
        return true;
    const KeyEntry* entry = findKeyEntry(name);
    // An include that names no entry ends this branch without a cycle; the test below reports such
    // names by its own check.
    if (!entry)
        return false;
    path.append(name);
    for (const QString& include : entry->includes) {
        if (reachesCycle(include, path))
            return true;
    }
    // Taken off only when nothing was found. After a true result path still holds the chain, so a
    // caller starts each search with an empty list.
    path.removeLast();
    return false;
}

} // namespace

TEST(KeyTable, ToolEntriesThenTheFixedEntriesInOrder)
{
    const QList<KeyEntry>& table = toolKeyTable();
    const QList<ToolDefinition>& tools = toolDefinitions();
    // The loop indexes the table by tool number, so a wrong size has to end the test here. The 48
    // are the fixed entries after the tools: object.common is the first of them and script.call,
    // at tools.size() + 47, the last.
    ASSERT_EQ(table.size(), tools.size() + 48);
    for (qsizetype i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(table[i].name, "tool:" + tools[i].name);
        EXPECT_EQ(table[i].title, tools[i].description);
        ASSERT_EQ(table[i].keys.size(), tools[i].arguments.size());
        for (qsizetype k = 0; k < table[i].keys.size(); ++k) {
            EXPECT_EQ(table[i].keys[k].key, tools[i].arguments[k].name);
            EXPECT_EQ(table[i].keys[k].description, tools[i].arguments[k].description);
        }
    }
    EXPECT_EQ(table[tools.size()].name, "object.common");
    EXPECT_EQ(table[tools.size() + 19].name, "text_frame_options");
    EXPECT_EQ(table[tools.size() + 20].name, "text");
    EXPECT_EQ(table.last().name, "script.call");
    // Compares addresses, not contents: a second call has to give the same table object and not an
    // equal copy.
    EXPECT_EQ(&toolKeyTable(), &table);
}

TEST(KeyTable, NamesAreUniqueAndIncludesResolveWithoutCycle)
{
    QSet<QString> names;
    for (const KeyEntry& entry : toolKeyTable()) {
        EXPECT_FALSE(names.contains(entry.name)) << qPrintable(entry.name);
        names.insert(entry.name);
        for (const QString& include : entry.includes)
            EXPECT_NE(findKeyEntry(include), nullptr) << qPrintable(entry.name + " -> " + include);
        QStringList path;
        EXPECT_FALSE(reachesCycle(entry.name, path)) << qPrintable(entry.name);
    }
    // Names are looked up with their case, and an unknown name gives null.
    EXPECT_EQ(findKeyEntry("Object.common"), nullptr);
    EXPECT_EQ(findKeyEntry("nothing"), nullptr);
}

TEST(AcceptedKeys, ObjectSpecsByType)
{
    const QStringList common = acceptedKeys("object.common");
    ASSERT_EQ(common.size(), 40);
    EXPECT_EQ(common.first(), "type");
    EXPECT_EQ(common[16], "path_text");
    EXPECT_EQ(common[17], "fill");
    EXPECT_EQ(common.last(), "default_paragraph_style");
    EXPECT_EQ(acceptedKeys("object.rectangle"), common);
    EXPECT_EQ(acceptedKeys("object.ellipse"), common);

    // Each count is the 40 common keys plus what the type adds: 1 for a group, 2 for a polygon or
    // a path, 4 for a line, 8 for a text frame and 10 for a graphic frame. A key added to
    // object.common moves all of these numbers, and the 40s below too.
    const struct
    {
        const char* type;
        int count;
    } counts[] = { { "group", 41 }, { "polygon", 42 }, { "path", 42 }, { "line", 44 }, { "text_frame", 48 },
        { "graphic_frame", 50 } };
    for (const auto& c : counts) {
        const QString entry = QStringLiteral("object.") + QLatin1String(c.type);
        const QStringList keys = acceptedKeys(entry);
        EXPECT_EQ(keys.size(), c.count) << c.type;
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << c.type;
        // Own keys first, then every key of the common spec in its order; none repeats a common key.
        const QStringList own = ownKeys(qPrintable(entry));
        EXPECT_EQ(keys.mid(0, own.size()), own) << c.type;
        EXPECT_EQ(keys.mid(own.size(), 40), common) << c.type;
    }
    // These three sit at 45 to 47, the end of the 48, so they follow the common block. That block
    // therefore ends by 45, which leaves at most five keys ahead of it.
    EXPECT_EQ(acceptedKeys("object.text_frame").mid(45), (QStringList { "text", "runs", "paragraphs" }));
    EXPECT_FALSE(acceptedKeys("object.rectangle").contains("sides"));
    EXPECT_TRUE(acceptedKeys("object.polygon").contains("sides"));
}

TEST(AcceptedKeys, IncludesAddTheirKeysAfterTheOwnOnesOnce)
{
    // The order is part of what is checked, since the error messages list the accepted keys in
    // this same order.
    EXPECT_EQ(acceptedKeys("text_wrap"),
        (QStringList { "mode", "offset", "side", "invert", "top", "bottom", "left", "right" }));
    EXPECT_EQ(acceptedKeys("path_text"),
        (QStringList { "start", "end", "flip", "align", "spacing", "text", "runs", "paragraphs" }));
    EXPECT_EQ(acceptedKeys("text"), (QStringList { "text", "runs", "paragraphs" }));

    // A paragraph: its own three, every paragraph key, then the character keys not listed yet.
    const QStringList paragraph = acceptedKeys("text.paragraph");
    EXPECT_EQ(paragraph.mid(0, 4), (QStringList { "text", "runs", "style", "alignment" }));
    EXPECT_EQ(paragraph.size(), 3 + 53 + 34);
    // The 53 paragraph keys fill the places 3 to 55. rule_below is the last of them at 55, and the
    // character keys start with font_family at 56.
    EXPECT_EQ(paragraph.indexOf("rule_below"), 3 + 52);
    EXPECT_EQ(paragraph[56], "font_family");
    EXPECT_EQ(paragraph.count("text"), 1);
    EXPECT_EQ(acceptedKeys("text.run").mid(0, 3), (QStringList { "text", "style", "font_family" }));
    EXPECT_EQ(acceptedKeys("text.run").size(), 2 + 34);

    EXPECT_EQ(acceptedKeys("batch.operation"), (QStringList { "tool", "arguments" }));
    EXPECT_EQ(acceptedKeys("script.call"), (QStringList { "tool", "arguments", "save" }));
    // An unknown entry gives an empty list, which unknownKeyErrorFor below turns into a refusal of
    // any key.
    EXPECT_TRUE(acceptedKeys("no.such.entry").isEmpty());
}

TEST(AcceptedKeys, ListsTakenFromOtherPartsOfTheSystem)
{
    const QStringList rules = acceptedKeys("preflight.rules");
    ASSERT_EQ(rules.size(), 16);
    EXPECT_EQ(rules.first(), "missingLink");
    EXPECT_EQ(rules.last(), "verticalJustifyFallback");
    // The rule names are accepted just as they are spelled in their own list, not with underscores
    // like the other keys.
    EXPECT_FALSE(rules.contains("missing_link"));

    // The options object of export_pdf takes the top-level members of a saved preset: the list
    // follows the preset writer, sorted.
    const QStringList pdf = acceptedKeys("pdf.options");
    // A member added to the preset writer becomes an accepted key by itself, and this count then
    // has to follow.
    EXPECT_EQ(pdf.size(), 32);
    EXPECT_EQ(pdf, qv::io::writePdfPreset(qv::io::PdfExportOptions()).keys());
    for (const KeyPair& pair : pdfOptionKeys())
        EXPECT_TRUE(pair.description.isEmpty());
}

TEST(NestedKeyCheck, NamesTheKeyTheLabelAndEveryAcceptedKey)
{
    const QJsonObject shadow { { "blur", 4 }, { "blurr", 4 } };
    EXPECT_EQ(unknownKeyErrorFor(shadow, "shadow", "\"shadow\""),
        "Unknown key \"blurr\" in \"shadow\". Accepted keys: on, color, tint, opacity, x, y, blur, spread, "
        "blend_mode.");
    // Case matters here too: "fill" is a common key, "Fill" is not. The label is printed as it was
    // passed, so the quotes around "shadow" above came from the caller. Cutting at 35 characters
    // leaves the long key list out.
    EXPECT_EQ(unknownKeyErrorFor({ { "Fill", "red" } }, "object.rectangle", "rect").left(35),
        "Unknown key \"Fill\" in rect. Accepte");
    // Values are never looked at: only the presence of keys matters.
    EXPECT_EQ(
        unknownKeyErrorFor({ { "top", QJsonArray() }, { "left", "x" } }, "sides", "\"margins\""), QString());
    // An empty string means that no unknown key was found, so an object without keys passes.
    EXPECT_EQ(unknownKeyErrorFor({}, "sides", "\"margins\""), QString());
    EXPECT_EQ(
        unknownKeyErrorFor({ { "a", 1 } }, "no.such.entry", "x"), "Unknown key \"a\" in x. Accepted keys: .");
    EXPECT_EQ(unknownKeyErrorFor({ { "rule", true } }, "footnote_options", "\"footnotes\""), QString());
}

TEST(ListText, JoinAndWrap)
{
    EXPECT_EQ(joinWithCommas({}), QString());
    EXPECT_EQ(joinWithCommas({ "one" }), "one");
    EXPECT_EQ(joinWithCommas({ "a", "b" }), "a, b");

    // No items give no text at all, not even the indent or a line feed.
    EXPECT_EQ(wrapList({}, "   "), QString());
    EXPECT_EQ(wrapList({ "x" }, "  "), "  x\n");
    // Six spaces and eleven pieces of ten characters ("aaaaaaaa, "): 6 + 11 * 10 = 116 fits; a
    // twelfth piece would make 126 and starts the next line, which keeps the ending ", ".
    const QStringList items(12, QStringLiteral("aaaaaaaa"));
    const QString wrapped = wrapList(items, "      ");
    const QStringList lines = wrapped.split('\n');
    // Two lines of text, and the empty rest after the line feed that ends the last one.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 116);
    EXPECT_TRUE(lines[0].endsWith(", "));
    EXPECT_EQ(lines[1], "      aaaaaaaa");
    EXPECT_EQ(lines[2], QString());
    // A piece longer than the line stands alone and is not cut.
    const QString longItem(200, 'b');
    // The long item makes a line of 2 + 200 + 2 = 204 characters. The line before it is closed
    // early, and "c" has to start a new one.
    EXPECT_EQ(wrapList({ "a", longItem, "c" }, "  "), "  a, \n  " + longItem + ", \n  c\n");
}
