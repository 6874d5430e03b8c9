/*
 * Checks how a NewDocumentSpec turns a preset, an intent and a few edits into a page, a validation
 * message and the options a document is made from. Most tests are tables whose rows build or
 * change a spec and name the exact result. Sizes are in points, so metric pages have long
 * fractions, and the expected numbers are written out in full because they are compared exactly.
 * The last test adds the user's preferences, which fill in what the spec itself does not hold.
 */
#include "ServicesFixture.h"

#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/settings/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace qv::services;
using qv::model::DocumentIntent;

// 3 mm in points: 3 / 25.4 * 72. All digits are needed, as the margins are compared without
// tolerance.
constexpr double kThreeMillimetres = 8.503937007874017;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The size is stored as given; pageSize() later turns it to fit the orientation.
NewDocumentSpec customSpec(double width, double height)
{
    NewDocumentSpec spec(NewDocumentSpec::kCustomPreset);
    spec.size = QSizeF(width, height);
    return spec;
}

TEST(NewDocumentSpec, PresetsAndIntentsGiveTheirPagesAndMargins)
{
    struct Case
    {
        const char* name;
        std::function<NewDocumentSpec()> make;
        QSizeF page;
        bool facing;
        double margin;
    };
    // Orientation decides which side is the width: a custom 500 x 300 comes out as 300 x 500 until
    // landscape is set. The business card starts out landscape, so it has to be turned upright
    // explicitly. Facing pages are on for print and off for digital, except that the card has none
    // in print either, and its 3 mm margins give way to 36 pt when digital.
    const Case cases[] = {
        { "A4 for print", [] { return NewDocumentSpec(); }, QSizeF(595.2755905511812, 841.8897637795276),
            true, 36 },
        { "A3 landscape",
            [] {
                NewDocumentSpec spec(NewDocumentSpec::kA3Preset);
                spec.orientation = NewDocumentSpec::kLandscape;
                return spec;
            },
            QSizeF(1190.5511811023623, 841.8897637795276), true, 36 },
        { "business card", [] { return NewDocumentSpec(NewDocumentSpec::kBusinessCardPreset); },
            QSizeF(252, 144), false, kThreeMillimetres },
        { "business card turned upright",
            [] {
                NewDocumentSpec spec(NewDocumentSpec::kBusinessCardPreset);
                spec.orientation = 0;
                return spec;
            },
            QSizeF(144, 252), false, kThreeMillimetres },
        { "digital business card",
            [] { return NewDocumentSpec(NewDocumentSpec::kBusinessCardPreset, DocumentIntent::digital); },
            QSizeF(252, 144), false, 36 },
        { "digital letter",
            [] { return NewDocumentSpec(NewDocumentSpec::kLetterPreset, DocumentIntent::digital); },
            QSizeF(612, 792), false, 36 },
        { "custom portrait", [] { return customSpec(500, 300); }, QSizeF(300, 500), true, 36 },
        { "custom landscape",
            [] {
                NewDocumentSpec spec = customSpec(500, 300);
                spec.orientation = NewDocumentSpec::kLandscape;
                return spec;
            },
            QSizeF(500, 300), true, 36 },
        { "custom square stays",
            [] {
                NewDocumentSpec spec = customSpec(400, 400);
                spec.orientation = NewDocumentSpec::kLandscape;
                return spec;
            },
            QSizeF(400, 400), true, 36 },
        { "a preset ignores the stored size",
            [] {
                NewDocumentSpec spec(NewDocumentSpec::kLetterPreset);
                // Stays in the spec without effect, since the stored size counts for the custom
                // preset alone.
                spec.size = QSizeF(100, 900);
                return spec;
            },
            QSizeF(612, 792), true, 36 },
        { "an unknown preset keeps A4", [] { return NewDocumentSpec(42); },
            QSizeF(595.2755905511812, 841.8897637795276), true, 36 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NewDocumentSpec spec = c.make();
        // Width and height are compared one by one because == on QSizeF allows small differences,
        // while == on doubles does not.
        EXPECT_EQ(spec.pageSize().width(), c.page.width());
        EXPECT_EQ(spec.pageSize().height(), c.page.height());
        EXPECT_EQ(spec.facingPages, c.facing);
        EXPECT_EQ(spec.margins, (qv::core::Sides { c.margin, c.margin, c.margin, c.margin }));
        EXPECT_EQ(spec.validate(), QString());
    }
}

TEST(NewDocumentSpec, ThePresetTableAndTheSizesThatMatchIt)
{
    const QList<NewDocumentSpec::PagePreset> presets = NewDocumentSpec::presets();
    QStringList names;
    for (const NewDocumentSpec::PagePreset& preset : presets)
        names.append(preset.name);
    EXPECT_EQ(
        names, QStringList({ "A3", "A4", "A5", "Letter", "Legal", "Tabloid", "Business Card", "Custom" }));
    // A5 is 148 x 210 mm, and 148 / 25.4 * 72 gives the width.
    EXPECT_EQ(presets.at(2).size, QSizeF(419.52755905511816, 595.2755905511812));
    EXPECT_FALSE(presets.at(7).size.isValid());
    // An id outside the table gives the custom id but an empty name, which tells it apart from the
    // real "Custom" row.
    const NewDocumentSpec::PagePreset unknown = NewDocumentSpec::preset(99);
    EXPECT_EQ(unknown.id, NewDocumentSpec::kCustomPreset);
    EXPECT_TRUE(unknown.name.isEmpty());
    EXPECT_FALSE(unknown.size.isValid());

    struct Case
    {
        QSizeF size;
        int preset;
        int landscape;
    };
    // A size matches a preset in either orientation when it is close enough. 792.3 x 612.2 is
    // within 0.3 pt of a Letter page on its side, while 600 x 842 is almost 5 pt wider than A4 and
    // so counts as custom.
    const Case cases[] = {
        { QSizeF(792.3, 612.2), NewDocumentSpec::kLetterPreset, 1 },
        { QSizeF(600, 842), NewDocumentSpec::kCustomPreset, 0 },
        { QSizeF(595.5, 841.5), NewDocumentSpec::kA4Preset, 0 },
        { QSizeF(144, 252), NewDocumentSpec::kBusinessCardPreset, 0 },
    };
    for (const Case& c : cases) {
        // Starts at a value that is never expected, so a call that left it unset would fail, for a
        // custom size too.
        int landscape = -1;
        EXPECT_EQ(NewDocumentSpec::presetForSize(c.size, &landscape), c.preset) << c.size.width();
        EXPECT_EQ(landscape, c.landscape) << c.size.width();
    }
}

TEST(NewDocumentSpec, ValidationNamesTheFirstProblem)
{
    const QString tooSmall = QStringLiteral("The page must be at least 12 pt wide and high.");
    // 216 in are 15,552 pt; that height passes and 15,552.5 does not.
    const QString tooLarge = QStringLiteral("The page can be at most 216 in wide and high.");
    const QString pageCount = QStringLiteral("The number of pages must be between 1 and 9999.");
    const QString columnsCount = QStringLiteral("The number of columns must be between 1 and 216.");
    // 6 in are 432 pt, which is still allowed, while 432.01 is refused.
    const QString bleed = QStringLiteral("Bleed and slug must be between 0 and 6 in.");
    // Infinite gutters are refused even with one column, where no gutter would be used. A page
    // size that is not a number gets the "at least 12 pt" message instead, as the size is checked
    // earlier.
    const QString finite = QStringLiteral("The gutter, margins, bleed and slug must be finite numbers.");
    // The default A4 page leaves 595.28 - 72 = 523.28 pt between its margins. With 216 columns,
    // 215 gutters of 1 pt leave 308.28 pt, about 1.43 pt a column, which passes. Gutters of 2 pt
    // leave 93.28 pt, about 0.43 pt a column, and that is refused though it is more than zero.
    const QString columnsFit = QStringLiteral("The columns do not fit between the margins.");
    struct Case
    {
        const char* name;
        std::function<void(NewDocumentSpec&)> change;
        QString message;
    };
    const Case cases[] = {
        { "11.9 pt wide, and everything else wrong too",
            [](NewDocumentSpec& s) {
                // Page size, page count, gutter and margin are all wrong here, and the size must
                // be the one reported.
                s = customSpec(11.9, 500);
                s.pages = 0;
                s.gutter = -1;
                s.margins.top = -5;
            },
            tooSmall },
        { "a page size that is not a number", [](NewDocumentSpec& s) { s = customSpec(kNaN, 500); },
            tooSmall },
        { "exactly 15 552 pt high", [](NewDocumentSpec& s) { s = customSpec(600, 15552); }, QString() },
        { "15 552.5 pt high", [](NewDocumentSpec& s) { s = customSpec(600, 15552.5); }, tooLarge },
        { "0 pages", [](NewDocumentSpec& s) { s.pages = 0; }, pageCount },
        { "10 000 pages", [](NewDocumentSpec& s) { s.pages = 10000; }, pageCount },
        { "9 999 pages", [](NewDocumentSpec& s) { s.pages = 9999; }, QString() },
        { "start page 0", [](NewDocumentSpec& s) { s.startPageNumber = 0; },
            QStringLiteral("The start page number must be between 1 and 999999.") },
        { "217 columns", [](NewDocumentSpec& s) { s.columns = 217; }, columnsCount },
        { "a negative gutter", [](NewDocumentSpec& s) { s.gutter = -0.5; },
            QStringLiteral("The gutter cannot be negative.") },
        { "a negative margin", [](NewDocumentSpec& s) { s.margins.right = -1; },
            QStringLiteral("Margins cannot be negative.") },
        { "a bleed of 432", [](NewDocumentSpec& s) { s.bleed.left = 432; }, QString() },
        { "a bleed of 432.01", [](NewDocumentSpec& s) { s.bleed.left = 432.01; }, bleed },
        { "a negative slug", [](NewDocumentSpec& s) { s.slug.bottom = -0.5; }, bleed },
        { "margins as wide as the page",
            [](NewDocumentSpec& s) {
                // The two margins add up to exactly the page width, so a remaining width of zero
                // is refused as well.
                s.margins.left = 300;
                s.margins.right = s.pageSize().width() - 300;
            },
            QStringLiteral("The margins do not leave room on the page.") },
        { "216 columns without a gutter", [](NewDocumentSpec& s) { s.columns = 216, s.gutter = 0; },
            QString() },
        { "216 columns with a 1 pt gutter", [](NewDocumentSpec& s) { s.columns = 216, s.gutter = 1; },
            QString() },
        { "216 columns with a 2 pt gutter", [](NewDocumentSpec& s) { s.columns = 216, s.gutter = 2; },
            columnsFit },
        { "a margin that is not a number", [](NewDocumentSpec& s) { s.margins.left = kNaN; }, finite },
        { "a gutter that is not a number", [](NewDocumentSpec& s) { s.columns = 3, s.gutter = kNaN; },
            finite },
        { "an infinite gutter with one column", [](NewDocumentSpec& s) { s.gutter = kInfinity; }, finite },
        { "a bleed that is not a number", [](NewDocumentSpec& s) { s.bleed.top = kNaN; }, finite },
        { "an infinite slug", [](NewDocumentSpec& s) { s.slug.right = kInfinity; }, finite },
    };
    for (const Case& c : cases) {
        // A fresh default spec for each row, which is valid by itself, so the message comes from
        // that row's change.
        NewDocumentSpec spec;
        c.change(spec);
        EXPECT_EQ(spec.validate(), c.message) << c.name;
    }
}

TEST(NewDocumentSpec, TheDocumentOptionsTakeTheSpecAndThePreferences)
{
    NewDocumentSpec spec(NewDocumentSpec::kLetterPreset);
    spec.title = QStringLiteral("Report");
    // The conversion does not insist on a valid spec: zero pages, zero columns and a start page of
    // -3 are each raised to 1.
    spec.pages = 0;
    spec.columns = 0;
    spec.startPageNumber = -3;
    spec.gutter = 6;
    spec.bleed = { 9, 9, 9, 9 };
    spec.primaryTextFrame = true;

    // Without preferences, units and colours stay at the model's defaults, except that a digital
    // document still gets pixels.
    const qv::model::NewDocumentOptions plain = spec.toDocumentSettings(nullptr);
    const qv::model::DocumentSettings defaults;
    EXPECT_EQ(plain.settings.title, QStringLiteral("Report"));
    EXPECT_EQ(plain.settings.pageSize, QSizeF(612, 792));
    EXPECT_EQ(plain.pages, 1);
    EXPECT_TRUE(plain.primaryTextFrame);
    EXPECT_EQ(plain.settings.columns, (qv::model::Columns { 1, 6 }));
    EXPECT_EQ(plain.settings.startPageNumber, 1);
    EXPECT_EQ(plain.settings.bleed, spec.bleed);
    EXPECT_EQ(plain.settings.horizontalUnit, defaults.horizontalUnit);
    EXPECT_EQ(plain.settings.marginColor, defaults.marginColor);
    EXPECT_EQ(NewDocumentSpec(NewDocumentSpec::kA4Preset, DocumentIntent::digital)
                  .toDocumentSettings(nullptr)
                  .settings.verticalUnit,
        qv::core::Unit::px);

    const qv::test::SettingsFolder folder;
    Preferences prefs;
    // Every colour is different and so are the two units, so that a setting copied into the wrong
    // field is noticed.
    prefs.setHorizontalUnits(qv::core::Unit::in);
    prefs.setVerticalUnits(qv::core::Unit::cm);
    prefs.setMarginGuideColor(QColor(1, 2, 3));
    prefs.setColumnGuideColor(QColor(4, 5, 6));
    prefs.setRulerGuideColor(QColor(7, 8, 9));
    prefs.setDocumentGridColor(QColor(10, 11, 12));
    prefs.setBaselineGridColor(QColor(13, 14, 15));
    prefs.setBlackOverprints(false);
    prefs.setDisplayPerformance(qv::model::DisplayQuality::high);
    prefs.setDictionaryLanguage(QStringLiteral("en-GB"));
    spec.pages = 3;
    const qv::model::NewDocumentOptions options = spec.toDocumentSettings(&prefs);
    const qv::model::DocumentSettings& s = options.settings;
    EXPECT_EQ(s.horizontalUnit, qv::core::Unit::in);
    EXPECT_EQ(s.verticalUnit, qv::core::Unit::cm);
    EXPECT_EQ(s.marginColor, QColor(1, 2, 3));
    EXPECT_EQ(s.columnColor, QColor(4, 5, 6));
    // The ruler guide colour of the preferences ends up under the plain name guideColor.
    EXPECT_EQ(s.guideColor, QColor(7, 8, 9));
    EXPECT_EQ(s.grid.gridColor, QColor(10, 11, 12));
    EXPECT_EQ(s.grid.baselineColor, QColor(13, 14, 15));
    EXPECT_FALSE(s.color.blackOverprints);
    EXPECT_EQ(s.displayQuality, qv::model::DisplayQuality::high);
    EXPECT_EQ(s.defaultLanguage, QStringLiteral("en-GB"));
    // Builds the actual document data to show that the page count is carried out and not just
    // passed along.
    EXPECT_EQ(qv::model::DocumentData(options).pages.size(), 3);
    // The preferences still ask for inches, but the digital intent wins and the ruler unit is
    // pixels.
    NewDocumentSpec digital(NewDocumentSpec::kA4Preset, DocumentIntent::digital);
    EXPECT_EQ(digital.toDocumentSettings(&prefs).settings.horizontalUnit, qv::core::Unit::px);
}

} // namespace
