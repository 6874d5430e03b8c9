// The document_settings tool: reading, changing exactly what is named as one step, and refusing
// before anything changes.

#include "HeadlessSessionFixture.h"

using namespace qv::headless;

// GoogleTest builds a new fixture for each test, so every test starts with its own new document
// and no undo steps or settings left by another.
class DocumentSettingsTest : public HeadlessTest
{
protected:
    // The base fixture is fully constructed before this body runs, so the session is ready to open
    // a document.
    DocumentSettingsTest() { openNew(); }

    /// The settings after a call that must succeed.
    QJsonObject change(const char* args)
    {
        // A failed call is reported together with its arguments, but the test goes on with
        // whatever data came back.
        const Result result = call("document_settings", args);
        EXPECT_TRUE(result.ok()) << args << ": " << result.error.toStdString();
        return result.data;
    }
    // Looks the settings up anew on each use, because an edit puts a new snapshot in place. A
    // reference kept across a change would not show the new values.
    const qv::model::DocumentSettings& settings() const { return doc().data()->settings; }
};

TEST_F(DocumentSettingsTest, ReadingChangesNothingAndAChangeIsOneStep)
{
    // Keeps the snapshot and the undo labels from before, so a later comparison covers both the
    // content and the undo history.
    const DocumentState before(doc());
    // Called without arguments the tool only reads, and it gives the same JSON as the settings
    // writer.
    const Result read = call("document_settings");
    EXPECT_EQ(read.data, HeadlessSession::settingsToJson(*doc().data()));
    EXPECT_TRUE(before.unchangedIn(doc()));

    const QJsonObject changed = change(R"({"title": "Spring"})");
    EXPECT_EQ(changed.value("title").toString(), "Spring");
    // A copy of the old settings with one field altered. Comparing the whole structure shows that
    // nothing besides the title changed.
    qv::model::DocumentSettings expected = before.snapshot->settings;
    expected.title = "Spring";
    EXPECT_TRUE(settings() == expected);
    EXPECT_EQ(doc().undoLabels().size(), before.undoLabels.size() + 1);
    EXPECT_EQ(doc().undoText(), "Document Setup");
}

// The changes build on one another in a single document, so their order matters: the left margin
// is set on top of the 20 points given to every side, and the rule's weight has to outlast
// switching it off.
TEST_F(DocumentSettingsTest, PageSizeSidesGridsAndNotes)
{
    // 12 points is the smallest size accepted; 11 is refused in the refusals test below.
    EXPECT_EQ(change(R"({"width": 12})").value("width").toDouble(), 12);
    // The largest size: 216 in * 72 = 15552 points. Text may carry a unit and surrounding blanks.
    EXPECT_EQ(change(R"({"width": "216in", "height": " 210mm "})").value("width").toDouble(), 15552);
    // The stored height is the full value, about 595.2756, compared as a double; the rounding to
    // four decimals happens only when settings are written to JSON.
    EXPECT_DOUBLE_EQ(settings().pageSize.height(), 210 * 72 / 25.4);
    // A single number sets all four sides, while an object changes only the sides it names. The
    // order in Sides is top, bottom, left, right, so "1in" for the left shows up as 72 in third
    // place.
    change(R"({"margins": 20})");
    EXPECT_TRUE(settings().margins == (qv::core::Sides { 20, 20, 20, 20 }));
    change(R"({"margins": {"left": "1in"}})");
    EXPECT_TRUE(settings().margins == (qv::core::Sides { 20, 20, 72, 20 }));

    change(R"({"footnotes": {"rule": false}})");
    EXPECT_FALSE(settings().footnotes.ruleOn);
    // Giving the rule as an object switches it on, even without "on" among its keys.
    change(R"({"footnotes": {"rule": {"weight": 3}}})");
    EXPECT_TRUE(settings().footnotes.ruleOn);
    EXPECT_EQ(settings().footnotes.ruleWeight, 3);
    // Switching the rule off keeps its other values, so it comes back with weight 3.
    change(R"({"footnotes": {"rule": false}})");
    EXPECT_EQ(settings().footnotes.ruleWeight, 3);
    // Even an empty object switches the rule on. Names of choices match whatever their letter
    // case, and with underscores or spaces between their words: "Lower_Roman" is lowerRoman and
    // "each page" is eachPage.
    change(R"({"footnotes": {"rule": {}, "style": "Lower_Roman", "restart": "each page"}})");
    EXPECT_TRUE(settings().footnotes.ruleOn);
    EXPECT_EQ(settings().footnotes.style, qv::core::NumberStyle::lowerRoman);
    EXPECT_EQ(settings().footnotes.restart, qv::model::FootnoteRestart::eachPage);

    change(R"({"intent": "DIGITAL", "color": {"intent": "absolute_colorimetric"}})");
    EXPECT_EQ(settings().intent, qv::model::DocumentIntent::digital);
    EXPECT_EQ(settings().color.intent, qv::model::RenderingIntent::absoluteColorimetric);
    change(R"({"baseline_grid": {"relative_to": "top margin", "increment": 14}, "guide_color": "#102030"})");
    EXPECT_EQ(settings().grid.baselineRelativeTo, qv::model::BaselineOrigin::topMargin);
    EXPECT_EQ(settings().guideColor, QColor("#102030"));

    // Profiles are found whatever their letter case and stored as they are spelled; "on" alone
    // looks no profile up.
    change(R"j({"preflight": {"profile": "print (STRICT)"}})j");
    EXPECT_EQ(settings().preflight.profile, "Print (strict)");
    change(R"({"preflight": {"on": false}})");
    EXPECT_FALSE(settings().preflight.on);
    // The profile chosen earlier stays in place while preflight is off.
    EXPECT_EQ(settings().preflight.profile, "Print (strict)");
}

// Words are compared without regard to letter case or the "~" marks, which only show where a word
// may break. "data~base", "Da~ta~Base" and "database" are therefore one word.
TEST_F(DocumentSettingsTest, HyphenationExceptions)
{
    change(R"({"hyphenation_exceptions": ["data~base"]})");
    EXPECT_EQ(settings().hyphenationExceptions, QStringList { "data~base" });
    // A single word may be given as plain text and is trimmed. It is the word already listed, so
    // the new spelling takes the place of the old one and the list still has one entry.
    change(R"({"add_hyphenation_exceptions": " Da~ta~Base "})");
    EXPECT_EQ(settings().hyphenationExceptions, QStringList { "Da~ta~Base" });
    change(R"({"add_hyphenation_exceptions": ["tab~le", "chair"]})");
    // The list holds Da~ta~Base, tab~le and chair at this point. "database" removes the first and
    // "CHAIR" the last, which leaves tab~le.
    change(R"({"remove_hyphenation_exceptions": ["database", "CHAIR"]})");
    EXPECT_EQ(settings().hyphenationExceptions, QStringList { "tab~le" });
    change(R"({"hyphenation_exceptions": []})");
    EXPECT_TRUE(settings().hyphenationExceptions.isEmpty());
}

// Several rows hold two faults to fix which one is reported. The order is the tool's own: Qt sorts
// JSON keys, which puts "columns" ahead of "title", yet "title" is the one named.
TEST_F(DocumentSettingsTest, RefusalsNameTheFirstBadArgumentAndChangeNothing)
{
    const DocumentState before(doc());
    const struct
    {
        const char* args;
        const char* error;
    } cases[] = {
        { R"({"title": 5, "columns": 0})", "\"title\" must be text." },
        { R"({"columns": 0, "guide_color": "blue-ish"})", "\"columns\" must be a whole number from 1 to 216." },
        { R"({"width": 11})", "The page must be between 12 pt and 216 in wide and high." },
        { R"({"height": "217in"})", "The page must be between 12 pt and 216 in wide and high." },
        { R"({"margins": {"top": -1}})", "Margins cannot be negative." },
        { R"({"column_gutter": -2})", "The gutter cannot be negative." },
        { R"({"bleed": -1})", "Bleed and slug must be between 0 and 6 in." },
        { R"({"slug": {"left": "7in"}})", "Bleed and slug must be between 0 and 6 in." },
        { R"({"margins": {"top": 1, "inside": 2}})",
            "Unknown key \"inside\" in \"margins\". Accepted keys: top, bottom, left, right." },
        { R"({"guide_color": "blue-ish"})", "\"guide_color\" must be a color written \"#rrggbb\"." },
        { R"({"document_grid": {"every_h": 0}})", "\"document_grid\": every_h and every_v must be greater than 0." },
        { R"({"document_grid": 12})",
            "\"document_grid\" must be an object. Keys: every_h, every_v, subdivisions_h, subdivisions_v, color." },
        { R"({"document_grid": {"color": "nope"}})", "\"document_grid.color\" must be a color written \"#rrggbb\"." },
        { R"({"baseline_grid": {"increment": 0}})", "\"baseline_grid.increment\" must be greater than 0." },
        { R"({"baseline_grid": {"view_threshold": 7000}})", "\"view_threshold\" must be a number from 0 to 6400." },
        { R"({"color": {"intent": "vivid"}})",
            "\"color.intent\" must be one of: perceptual, relativeColorimetric, saturation, absoluteColorimetric." },
        { R"({"footnotes": {"start_at": 0, "rule": {"tint": 101}}})", "\"tint\" must be a number from 0 to 100." },
        { R"({"footnotes": {"start_at": 0}})", "\"start_at\" must be a whole number from 1 to 100000." },
        { R"({"footnotes": {"rule": {"offset": 1, "dashes": 2}}})",
            "Unknown key \"dashes\" in \"footnotes.rule\". Accepted keys: on, weight, color, tint, width, "
            "left_indent, offset." },
        { R"({"footnotes": {"marker_position": "above"}})",
            "\"footnotes.marker_position\" must be one of: normal, superscript, subscript." },
        { R"({"hyphenation_exceptions": "data~base"})",
            "\"hyphenation_exceptions\" is a list of words such as \"data~base\"." },
        { R"({"hyphenation_exceptions": ["ok", 3]})",
            "\"hyphenation_exceptions\" is a list of words such as \"data~base\"." },
        { R"({"add_hyphenation_exceptions": ["ok", "   "]})",
            "\"add_hyphenation_exceptions\" is a list of words such as \"data~base\"." },
        { R"({"intent": "web"})", "\"intent\" must be one of: print, digital." },
    };
    // One saved state serves all rows, since none of them may change anything. If a row did, the
    // rows after it would fail as well.
    for (const auto& c : cases) {
        EXPECT_EQ(call("document_settings", c.args).error, QString::fromUtf8(c.error)) << c.args;
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args;
    }

    const Result unknownProfile = call("document_settings", R"({"preflight": {"profile": "Glossy"}})");
    // The message goes on with the profiles available, so only its start and one entry are
    // checked.
    EXPECT_TRUE(unknownProfile.error.startsWith("There is no preflight profile \"Glossy\". Profiles: "));
    EXPECT_TRUE(unknownProfile.error.contains("[Basic]"));
    const Result unknownStyle = call("document_settings", R"({"footnotes": {"paragraph_style": "Notes"}})");
    EXPECT_TRUE(unknownStyle.error.startsWith("\"footnotes.paragraph_style\": there is no paragraph style"))
        << unknownStyle.error.toStdString();
    EXPECT_TRUE(before.unchangedIn(doc()));
}

TEST_F(DocumentSettingsTest, AColourLiteralAddsOneSwatchOnlyWhenTheCallSucceeds)
{
    const qsizetype swatches = swatchCount(doc());
    // The colour is valid and would need a new swatch, but the paragraph style does not exist. The
    // refusal has to come before the swatch is added. The raw string uses the delimiter j because
    // the )" inside the JSON would end a plain one.
    EXPECT_FALSE(call("document_settings",
        R"j({"footnotes": {"rule": {"color": "cmyk(0,100,0,0)"}, "paragraph_style": "Nothing"}})j")
                     .ok());
    EXPECT_EQ(swatchCount(doc()), swatches);
    const QJsonObject done = change(R"({"footnotes": {"rule": {"color": "#123456"}}})");
    EXPECT_EQ(swatchCount(doc()), swatches + 1);
    // The new swatch is named after its values in decimal: 0x12 = 18, 0x34 = 52, 0x56 = 86.
    EXPECT_EQ(done.value("footnotes").toObject().value("rule").toObject().value("color").toString(), "R=18 G=52 B=86");
    // The last undo step bears the settings' label, not one of its own for the swatch.
    EXPECT_EQ(doc().undoText(), "Document Setup");
}

TEST_F(DocumentSettingsTest, ABatchIsOneStepOrNothing)
{
    const DocumentState before(doc());
    // The first two steps are valid, and the second needs a new swatch. The third fails, so the
    // title and the swatch must both be gone again.
    const Result failed = call("batch", R"({"operations": [
        {"tool": "document_settings", "arguments": {"title": "One"}},
        {"tool": "document_settings", "arguments": {"footnotes": {"rule": {"color": "#00ff00"}}}},
        {"tool": "document_settings", "arguments": {"columns": 300}}]})");
    EXPECT_EQ(failed.error,
        "Step 3 (document_settings) failed, so nothing was changed: \"columns\" must be a whole number from 1 "
        "to 216.");
    // The results of the steps that had succeeded are not handed back, since their changes no
    // longer exist.
    EXPECT_TRUE(failed.data.isEmpty());
    EXPECT_TRUE(before.unchangedIn(doc()));

    // The second step has no arguments and only reads. The batch name is trimmed and becomes the
    // label of the undo step.
    const Result done = call("batch", R"({"name": "  Set up  ", "operations": [
        {"tool": "document_settings", "arguments": {"title": "One"}},
        {"tool": "document_settings"},
        {"tool": "document_settings", "arguments": {"columns": 3}}]})");
    ASSERT_TRUE(done.ok()) << done.error.toStdString();
    EXPECT_EQ(done.data.value("batch").toString(), "done as one undo step");
    const QJsonArray steps = done.data.value("steps").toArray();
    ASSERT_EQ(steps.size(), 3);
    // The reading step sees the title set by the step before it, so steps work on each other's
    // results before the batch is finished.
    EXPECT_EQ(steps.at(1).toObject().value("result").toObject().value("title").toString(), "One");
    EXPECT_EQ(steps.at(2).toObject().value("tool").toString(), "document_settings");
    // Two changes and a reading add one label. The state saved at the top still serves, because
    // the failed batch left nothing behind.
    EXPECT_EQ(doc().undoLabels().size(), before.undoLabels.size() + 1);
    EXPECT_EQ(compactJson(call("undo").data.value("undone")), R"(["Set up"])");
    // One undo takes back both the title and the columns.
    EXPECT_TRUE(doc().data()->settings == before.snapshot->settings);
}
