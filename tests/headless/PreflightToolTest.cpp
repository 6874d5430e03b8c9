// preflight, presets and package: profiles found by name, this call's rule and threshold changes,
// the report tree, saved presets and profiles used by name, and package folders.

#include "OutputToolsTestSupport.h"

#include "headless/tools/PreflightReport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace {

/// The rule keys of every group of a report, in order.
QStringList reportedRules(const QJsonObject& report)
{
    // Walks categories and then their groups, keeping report order. A missing or non-array value
    // reads as an empty array, so a report without findings gives an empty list instead of
    // failing.
    QStringList rules;
    for (const QJsonValue& category : report.value("categories").toArray()) {
        for (const QJsonValue& group : category.toObject().value("groups").toArray())
            rules.append(group.toObject().value("rule").toString());
    }
    return rules;
}

} // namespace

// Runs one document through three states: without findings, with one missing image, and with that
// image judged under changed rules. The later calls depend on the image added in the middle, so
// the order of the steps matters.
TEST_F(OutputToolsTest, PreflightReportsTheTreeOfFindings)
{
    newDocumentWithShape();
    const Result clean = call("preflight");
    ASSERT_TRUE(clean.ok()) << clean.error.toStdString();
    // Compares the whole object, so a key added to the report or dropped from it fails here too.
    // Key order in the literal is irrelevant, since QJsonObject keeps its keys sorted.
    EXPECT_EQ(clean.data,
        jsonObject(R"({"profile": "[Basic]", "clean": true, "errors": 0, "warnings": 0, "infos": 0,
            "layout_complete": true, "categories": []})"));

    addMissingImage("gone.png");
    const Result missing = call("preflight");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.data.value("clean").toBool());
    EXPECT_EQ(missing.data.value("errors").toInt(), 1);
    // The list must hold exactly one entry, so the missing file may not bring up a second group
    // under another rule.
    EXPECT_EQ(reportedRules(missing.data), QStringList { "missingLink" });
    // Taking index 0 of an empty array gives an undefined value, not a crash. A report without
    // findings therefore fails the expectations below with readable values.
    const QJsonObject links = missing.data.value("categories").toArray().at(0).toObject();
    EXPECT_EQ(links.value("title").toString(), "Links");
    EXPECT_EQ(links.value("issue_count").toInt(), 1);
    const QJsonObject group = links.value("groups").toArray().at(0).toObject();
    EXPECT_EQ(group.value("severity").toString(), "error");
    const QJsonObject issue = group.value("issues").toArray().at(0).toObject();
    EXPECT_EQ(issue.value("page").toInt(), 1);
    EXPECT_EQ(issue.value("page_label").toString(), "1");
    // Tests just that the key is there, because this test does not fix the value that identifies
    // the object.
    EXPECT_TRUE(issue.contains("object"));

    // Changes for this call only: the name says so, and infos leave the document clean.
    const Result off = call("preflight", R"({"rules": {"missingLink": "off"}})");
    // Turning the rule off must remove its group from the tree altogether, not leave a group with
    // no issues in it.
    EXPECT_EQ(off.data.value("profile").toString(), "[Basic] (adjusted)");
    EXPECT_TRUE(reportedRules(off.data).isEmpty());
    // The same finding at a lower severity is still counted, now under "infos", while "clean"
    // turns true. Before, as an error, it made "clean" false.
    const Result info = call("preflight", R"({"rules": {"missingLink": "info"}})");
    EXPECT_TRUE(info.data.value("clean").toBool());
    EXPECT_EQ(info.data.value("infos").toInt(), 1);
    // An empty "rules" object changes no rule and still marks the profile as adjusted, so the
    // suffix follows from the argument being given, not from a difference in the result.
    EXPECT_EQ(call("preflight", R"({"rules": {}})").data.value("profile").toString(), "[Basic] (adjusted)");
    // A plain call after the adjusted ones must report the error again. This would fail if a rule
    // change stayed behind in the built-in profile.
    EXPECT_EQ(call("preflight").data.value("errors").toInt(), 1);
    // The lookup accepts "print strict" for "Print (strict)", without the capital and the
    // parentheses. The answer gives the display name, with no suffix since nothing was overridden.
    EXPECT_EQ(call("preflight", R"({"profile": "print strict"})").data.value("profile").toString(), "Print (strict)");
}

TEST_F(OutputToolsTest, PreflightRefusesBadProfilesRulesAndThresholds)
{
    newDocumentWithShape();
    // The rows hold full messages, so rewording one or adding a rule key means editing this table.
    // "print" alone finds nothing: part of a profile name is not enough. In the last row both
    // thresholds are bad and min_color_ppi is the one named, although max_spot_colors sorts first
    // in a QJsonObject, so the checks do not follow key order.
    const struct
    {
        const char* args;
        const char* error;
    } cases[] = {
        { R"({"profile": 1})", "\"profile\" must be text." },
        { R"({"profile": "print"})", "There is no preflight profile \"print\". Profiles: [Basic], Print (strict)." },
        { R"({"rules": []})", "\"rules\" must be an object: { rule : \"error\" | \"warning\" | \"info\" | \"off\" }." },
        { R"({"rules": {"missing_link": "off"}})",
            "Unknown key \"missing_link\" in \"rules\". Accepted keys: missingLink, modifiedLink, oversetText, "
            "missingFont, fontNotEmbeddable, imageResolution, rgbImage, rgbColor, spotColorCount, hairline, "
            "smallText, missingBleed, offPage, transparency, hyperlinkDropped, verticalJustifyFallback." },
        { R"({"rules": {"oversetText": "fatal"}})", "\"rules.oversetText\" must be one of: info, warning, error, off." },
        { R"({"thresholds": 3})", "\"thresholds\" must be an object." },
        { R"({"thresholds": {"min_color_ppi": -1, "max_spot_colors": 2.5}})",
            "\"min_color_ppi\" must be a number from 0 to 100000." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("preflight", c.args).error, QString::fromUtf8(c.error)) << c.args;

    // The tool's answer does not show threshold values in these tests, so the override function is
    // called directly and the profile it fills is inspected.
    qv::services::PreflightProfile profile;
    ASSERT_TRUE(qv::headless::applyPreflightOverrides(jsonObject(R"({"thresholds": {"min_bleed": "3mm"}})"),
        profile, nullptr, nullptr));
    // Lengths are stored in points: 3 mm is 3 * 72 / 25.4, about 8.504. The tolerance allows for
    // rounding in the conversion.
    EXPECT_NEAR(profile.minBleed, 3 * 72 / 25.4, 1e-9);
}

TEST_F(OutputToolsTest, PresetsAreListedSavedAndDeleted)
{
    // No document is needed.
    const Result listed = call("presets", R"({"op": "list"})");
    ASSERT_TRUE(listed.ok()) << listed.error.toStdString();
    // The later checks count from these five built-in presets: they take indexes 0 to 4, so index
    // 5 is the first user preset.
    EXPECT_EQ(listed.data.value("pdf_presets").toArray().size(), 5);
    EXPECT_EQ(listed.data.value("pdf_presets").toArray().at(3).toObject().value("standard").toString(), "PDF/X-1a:2001");

    // The spaces around the name are dropped before saving. With no "based_on" the new preset
    // starts from [High Quality Print], and the description is made up from that base.
    const Result web = call("presets", R"({"op": "save_pdf", "name": "  Web  "})");
    ASSERT_TRUE(web.ok()) << web.error.toStdString();
    EXPECT_EQ(web.data.value("saved").toString(), "Web");
    EXPECT_EQ(web.data.value("pdf_presets").toArray().at(5).toObject(),
        jsonObject(R"({"name": "Web", "built_in": false, "description": "Based on [High Quality Print]", "standard": ""})"));
    // "smallest" is enough to find [Smallest File Size] as the base. Small now stands at index 5,
    // where Web stood a moment ago, so a new user preset is not simply appended to the list.
    const Result small = call("presets",
        R"({"op": "save_pdf", "name": "Small", "based_on": "smallest", "options": {"standard": "pdfx4"}})");
    ASSERT_TRUE(small.ok()) << small.error.toStdString();
    EXPECT_EQ(small.data.value("pdf_presets").toArray().at(5).toObject().value("description").toString(),
        "Based on [Smallest File Size]");

    // A user profile named like a built-in one's key is the one its exact name finds.
    ASSERT_TRUE(call("presets", R"({"op": "save_preflight", "name": "Basic", "rules": {"missingLink": "warning"}})").ok());
    newDocumentWithShape();
    addMissingImage("gone.png");
    // The saved profile lowers missingLink to a warning, so the warning count proves that its
    // rules were applied and not just its name reported.
    const Result user = call("preflight", R"({"profile": "Basic"})");
    EXPECT_EQ(user.data.value("profile").toString(), "Basic");
    EXPECT_EQ(user.data.value("warnings").toInt(), 1);
    // Differing in case, "basic" is no exact match for the user profile "Basic", so it goes to the
    // built-in one.
    EXPECT_EQ(call("preflight", R"({"profile": "basic"})").data.value("profile").toString(), "[Basic]");

    // Two rows use the raw string delimiter ~ because their JSON contains )" after "strict", which
    // would end a plain R"( literal early. The delete_pdf row with a description names the
    // existing preset Web: it must be refused before anything is deleted, as Web is still needed
    // below.
    const struct
    {
        const char* args;
        const char* error;
    } cases[] = {
        { R"({"op": "list", "name": "x"})", "presets op list takes no other arguments." },
        { R"({"op": "save_pdf"})", "presets op save_pdf needs \"name\"." },
        { R"({"op": "save_pdf", "name": "[Mine]"})",
            "\"name\" cannot start with [ (the built-in ones do) or hold any of \\ / : * ? \" < > |." },
        { R"({"op": "save_pdf", "name": "a/b"})",
            "\"name\" cannot start with [ (the built-in ones do) or hold any of \\ / : * ? \" < > |." },
        { R"({"op": "save_pdf", "name": "x", "rules": {}})", "\"rules\" does not go with op save_pdf." },
        { R"~({"op": "save_preflight", "name": "Print (strict)"})~",
            "\"Print (strict)\" is a built-in profile. Save it under another name." },
        { R"~({"op": "delete_preflight", "name": "Print (strict)"})~", "Built-in profiles cannot be deleted." },
        { R"({"op": "delete_pdf", "name": "Web", "description": "d"})",
            "\"based_on\" and \"description\" go with the save ops." },
        { R"({"op": "delete_pdf", "name": "Nothing"})", "There is no user PDF preset \"Nothing\"." },
        { R"({"op": "drop"})", "\"op\" must be one of: list, save_pdf, delete_pdf, save_preflight, delete_preflight." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("presets", c.args).error, QString::fromUtf8(c.error)) << c.args;

    const Result deleted = call("presets", R"({"op": "delete_pdf", "name": "Web"})");
    ASSERT_TRUE(deleted.ok()) << deleted.error.toStdString();
    EXPECT_EQ(deleted.data.value("deleted").toString(), "Web");
    // Five built-in presets plus Web and Small make seven, less the deleted Web gives 6. The count
    // also shows that none of the refused saves above left a preset behind.
    EXPECT_EQ(deleted.data.value("pdf_presets").toArray().size(), 6);
}

TEST_F(OutputToolsTest, PackageCollectsIntoANewFolder)
{
    newDocumentWithShape();
    addMissingImage("gone.png");
    // A hidden file does not make the folder used, but the packager, which replaces the folder in
    // one rename, refuses to remove it, and leaves it as it was.
    const QString hidden = filePath("hidden");
    ASSERT_TRUE(QDir().mkpath(hidden));
    {
        // The inner scope destroys the QFile, which closes it, before the packager is called. The
        // file is then on disk and no longer held open by the test.
        QFile file(QDir(hidden).filePath(".directory"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(call("package", qPrintable(QStringLiteral(R"({"folder": "%1"})").arg(hidden))).error,
        "The folder " + hidden + " cannot be replaced.");
    // QDir leaves hidden entries out unless QDir::Hidden is given. Without that flag the list
    // would be empty even with the file still in place.
    EXPECT_EQ(QDir(hidden).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { ".directory" });

    const QString folder = filePath("package");
    // The folder is made beforehand to show that an existing empty one is accepted as the target.
    ASSERT_TRUE(QDir().mkpath(folder));
    // "pdf": true asks for a PDF without naming a preset, and the answer must name the one that
    // was used.
    const Result made
        = call("package", qPrintable(QStringLiteral(R"({"folder": "%1", "pdf": true, "fonts": false})").arg(folder)));
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_EQ(made.data.value("folder").toString(), folder);
    EXPECT_EQ(made.data.value("pdf_preset").toString(), "[High Quality Print]");
    EXPECT_TRUE(QFileInfo::exists(made.data.value("pdf").toString()));
    EXPECT_TRUE(QFileInfo::exists(made.data.value("report").toString()));
    EXPECT_TRUE(QFileInfo::exists(made.data.value("document").toString()));
    // A link whose file is missing does not fail the package. It is counted as not copied and
    // listed with its original path and a problem.
    EXPECT_EQ(made.data.value("links_copied").toInt(), 0);
    EXPECT_EQ(made.data.value("links_not_copied").toInt(), 1);
    const QJsonObject link = made.data.value("links").toArray().at(0).toObject();
    EXPECT_EQ(link.value("original").toString(), filePath("gone.png"));
    EXPECT_TRUE(link.contains("problem"));
    // With "fonts": false every font listed must say it was not copied. The loop also passes when
    // the list is empty, so it does not prove that fonts were found.
    for (const QJsonValue& font : made.data.value("fonts").toArray())
        EXPECT_TRUE(font.toObject().contains("not_copied"));
    QString out;
    // qpdf --check exits with 0 when it finds neither errors nor warnings in the file. Its output
    // is kept for the failure message.
    EXPECT_EQ(runOracle("qpdf", { "--check", made.data.value("pdf").toString() }, &out), 0) << out.toStdString();

    // Unlike the folder above, this one is not created first, so the packager has to make it.
    const QString plain = filePath("plain");
    const Result noPdf = call("package", qPrintable(QStringLiteral(R"({"folder": "%1", "pdf": ""})").arg(plain)));
    ASSERT_TRUE(noPdf.ok()) << noPdf.error.toStdString();
    // When no PDF is made, both keys are left out of the answer, not written as null.
    EXPECT_FALSE(noPdf.data.contains("pdf"));
    EXPECT_FALSE(noPdf.data.contains("pdf_preset"));

    // The strings are QStrings because some rows are put together from the test's own paths. The
    // first row has two bad arguments and expects the message about "pdf", so that one is checked
    // before "folder". The last row needs the folder filled by the successful call above.
    const struct
    {
        QString args;
        QString error;
    } cases[] = {
        { R"({"folder": 5, "pdf": 1})", "\"pdf\" is true or a preset name." },
        { R"({"folder": 5})", "\"folder\" must be text." },
        { QStringLiteral(R"({"folder": "%1", "pdf": "x4"})").arg(filePath("p")),
            "There is no PDF preset \"x4\". Presets: [High Quality Print], [Press Quality], [Smallest File Size], "
            "[PDF/X-1a:2001], [PDF/X-4]." },
        { QStringLiteral(R"({"folder": "%1"})").arg(folder),
            "The folder " + folder + " exists and is not empty: a package goes into a new (or empty) folder." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("package", qPrintable(c.args)).error, c.error) << c.args.toStdString();
    // The row with the unknown preset named this folder. Its absence shows that the preset is
    // looked up before anything is created on disk.
    EXPECT_FALSE(QFileInfo::exists(filePath("p")));
}

// The first text a newcomer types into the shipped example is set in a font the set-up installs.
TEST_F(OutputToolsTest, TextTypedIntoTheShippedExampleFindsItsFontInstalled)
{
    // The test edits the document, so it works on a copy and leaves the example in the source tree
    // unchanged.
    const QString copy = filePath("brochure.qvlay");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/examples/brochure.qvlay"), copy));
    const Result opened = call("open_document", qPrintable(QStringLiteral(R"({"path": "%1"})").arg(copy)));
    ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
    // The frame is given a name so that the next call can address it without knowing an id.
    ASSERT_TRUE(call("create_objects", R"({"page": 3, "objects": [{"type": "text_frame", "x": 60, "y": 560,
        "width": 200, "height": 60, "name": "First words"}]})").ok());
    // No font is named here, so the text takes the one the document supplies. That is the font
    // preflight then has to find.
    const Result typed = call("set_text", R"({"object": "First words", "paragraphs": [{"text": "Hello"}]})");
    ASSERT_TRUE(typed.ok()) << typed.error.toStdString();
    const Result report = call("preflight");
    ASSERT_TRUE(report.ok()) << report.error.toStdString();
    // Expects no finding of any rule, so this fails for a missing font and equally for overset
    // text or a broken link in the example.
    EXPECT_EQ(reportedRules(report.data), QStringList());
    EXPECT_EQ(report.data.value("errors").toInt(), 0);
}
