/*
 * Checks how PDF export options turn into JSON presets, how presets become files in a folder, and
 * how such files are listed again. Options go out through writePdfPreset and savePdfPreset and
 * come back through readPdfPreset and loadPdfPresets. Whole sets of options are compared as the
 * JSON that writePdfPreset makes of them, so fields left out of that JSON need checks of their
 * own. The tests that touch the disk each make their own temporary folder, so they share no files
 * and can run in any order.
 */
#include "io/pdf/options/PdfExportOptions.h"
#include "io/pdf/options/PdfPresetFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv::io;

namespace {

// One row of the table below: standard, version and conversion are put into the options, while
// text, effective and x1a are what must come out. The version is a plain int so that a row can
// hold 9, which is no PdfVersion enumerator.
struct VersionCase
{
    PdfStandard standard;
    int version;
    ColorConversion conversion;
    const char* text;
    ColorConversion effective;
    bool x1a;
};

// True when the file opened and took as many bytes as it was given. The QFile closes on return, so
// its content is flushed before the caller lists the folder.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Options with every stored field away from its default.
PdfExportOptions changedOptions()
{
    PdfExportOptions o;
    o.name = QStringLiteral("ignored: the preset's name wins");
    // The range and the title are set here so that SavedPresetReadsBackWithoutDocumentFields can
    // see them gone after a save and a load.
    o.pageRange = QStringLiteral("1-3");
    o.spreads = true;
    o.standard = PdfStandard::PdfX4;
    o.pdfVersion = PdfVersion::Pdf17;
    // The three image groups differ in their numbers and compression, so a reader that mixed up
    // colour, gray and mono would be noticed. The second number is the target resolution and the
    // third the one above which it applies, as the keys "target" and "above" in the reading test
    // show.
    o.colorImages = { false, 150, 200, ImageCompression::JpegMedium };
    o.grayImages = { true, 120, 180, ImageCompression::JpegMinimum };
    o.monoImages = { false, 600, 900, ImageCompression::JpegHigh };
    o.cropImagesToFrames = false;
    o.marks = { true, true, true, true, true, 0.5, 9 };
    o.useDocumentBleed = false;
    // Four different values, so that two swapped sides do not cancel out.
    o.bleed = { 1, 2, 3, 4 };
    o.includeSlug = true;
    o.conversion = ColorConversion::ToDestination;
    o.destinationProfile = QStringLiteral("Coated FOGRA39");
    o.profiles = ProfileInclusion::None;
    o.spotsToProcess = true;
    o.outputConditionIdentifier = QStringLiteral("FOGRA39");
    o.outputCondition = QStringLiteral("Offset, coated");
    o.registryName = QStringLiteral("http://www.color.org");
    o.flattenResolution = 600;
    o.shadowResolution = 200;
    o.subsetFontsBelow = 35;
    o.bookmarks = true;
    o.hyperlinks = true;
    o.view = { PdfViewLayout::TwoColumnRight, PdfViewZoom::FitWidth, true, false };
    o.title = QStringLiteral("A title");
    o.author = QStringLiteral("Author");
    o.subject = QStringLiteral("Subject");
    o.keywords = QStringLiteral("one, two");
    // This list, the document name, the creation time and the identifier are never stored. The
    // last two change from run to run, which does no harm because the tests ask whether they are
    // absent and do not compare their values.
    o.extraBookmarks = { OutlineEntry { QStringLiteral("Extra"), 1, 0, 0 } };
    o.documentName = QStringLiteral("Name");
    o.creationTime = QDateTime::currentDateTime();
    o.documentId = QUuid::createUuid();
    return o;
}

} // namespace

// A standard overrides the chosen version: PDF/X-1a:2001 with Pdf17 still gives "1.3", and PDF/X-4
// with Pdf14 gives "1.6". Without a standard the choice stands, and the unknown version 9 falls
// back to "1.6". The X-1a standards also turn a conversion of None into
// ToDestinationPreserveNumbers but leave an explicit ToDestination as it is; PDF/X-4 leaves None
// alone.
TEST(PdfExportOptionsTest, StandardDecidesVersionTextAndConversion)
{
    const VersionCase cases[] = {
        { PdfStandard::None, int(PdfVersion::Pdf16), ColorConversion::None, "1.6", ColorConversion::None,
            false },
        { PdfStandard::None, int(PdfVersion::Pdf14), ColorConversion::None, "1.4", ColorConversion::None,
            false },
        { PdfStandard::None, int(PdfVersion::Pdf15), ColorConversion::None, "1.5", ColorConversion::None,
            false },
        { PdfStandard::None, int(PdfVersion::Pdf17), ColorConversion::None, "1.7", ColorConversion::None,
            false },
        { PdfStandard::None, 9, ColorConversion::None, "1.6", ColorConversion::None, false },
        { PdfStandard::PdfX1a2001, int(PdfVersion::Pdf17), ColorConversion::None, "1.3",
            ColorConversion::ToDestinationPreserveNumbers, true },
        { PdfStandard::PdfX1a2001, int(PdfVersion::Pdf16), ColorConversion::ToDestination, "1.3",
            ColorConversion::ToDestination, true },
        { PdfStandard::PdfX1a2003, int(PdfVersion::Pdf17), ColorConversion::None, "1.4",
            ColorConversion::ToDestinationPreserveNumbers, true },
        { PdfStandard::PdfX4, int(PdfVersion::Pdf14), ColorConversion::None, "1.6", ColorConversion::None,
            false },
    };
    for (const VersionCase& c : cases) {
        PdfExportOptions o;
        o.standard = c.standard;
        o.pdfVersion = PdfVersion(c.version);
        o.conversion = c.conversion;
        // The hundreds tell the standard and the rest the version, which gives each row a number
        // of its own when a check fails.
        SCOPED_TRACE(int(c.standard) * 100 + c.version);
        EXPECT_EQ(o.pdfVersionText(), QByteArray(c.text));
        EXPECT_EQ(o.effectiveConversion(), c.effective);
        EXPECT_EQ(o.isPdfX1a(), c.x1a);
    }
    // The function takes a plain int, so both ends are tried: 0 stands for no standard, and 7 and
    // -1 lie outside the known ones. They give an empty string.
    EXPECT_EQ(pdfStandardName(0), QString());
    EXPECT_EQ(pdfStandardName(1), QStringLiteral("PDF/X-1a:2001"));
    EXPECT_EQ(pdfStandardName(2), QStringLiteral("PDF/X-1a:2003"));
    EXPECT_EQ(pdfStandardName(3), QStringLiteral("PDF/X-4"));
    EXPECT_EQ(pdfStandardName(7), QString());
    EXPECT_EQ(pdfStandardName(-1), QString());
}

TEST(PdfExportOptionsTest, BuiltinPresetsAreFiveInTheirOrder)
{
    const QList<PdfPreset> presets = builtinPdfPresets();
    const QStringList names = { "[High Quality Print]", "[Press Quality]", "[Smallest File Size]",
        "[PDF/X-1a:2001]", "[PDF/X-4]" };
    // Fatal on purpose, since the loop and the checks by index below would read past the end of a
    // shorter list.
    ASSERT_EQ(presets.size(), names.size());
    // A second call must describe the same presets, so that nothing that varies from call to call
    // gets into the stored fields.
    const QList<PdfPreset> again = builtinPdfPresets();
    for (qsizetype i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].name, names[i]);
        EXPECT_EQ(presets[i].options.name, names[i]);
        EXPECT_TRUE(presets[i].builtIn);
        EXPECT_FALSE(presets[i].description.isEmpty());
        EXPECT_EQ(writePdfPreset(presets[i].options), writePdfPreset(again[i].options));
    }
    // From here on the presets are picked by position, so a change of their order breaks these
    // checks as well as the names.
    EXPECT_EQ(presets[0].options.pdfVersion, PdfVersion::Pdf14);
    EXPECT_EQ(presets[0].options.conversion, ColorConversion::None);
    EXPECT_EQ(presets[1].options.conversion, ColorConversion::ToDestinationPreserveNumbers);
    EXPECT_EQ(presets[1].options.profiles, ProfileInclusion::None);
    const PdfExportOptions& small = presets[2].options;
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its arguments.
    EXPECT_EQ(small.colorImages, (PdfImageSettings { true, 100, 150, ImageCompression::JpegLow }));
    EXPECT_EQ(small.grayImages, (PdfImageSettings { true, 150, 225, ImageCompression::JpegLow }));
    EXPECT_EQ(small.monoImages, (PdfImageSettings { true, 300, 450, ImageCompression::Zip }));
    EXPECT_EQ(small.pdfVersion, PdfVersion::Pdf16);
    EXPECT_TRUE(small.bookmarks && small.hyperlinks && !small.useDocumentBleed);
    EXPECT_EQ(small.shadowResolution, 150);
    // The version text follows from the standard here, whatever pdfVersion holds.
    EXPECT_EQ(presets[3].options.pdfVersionText(), QByteArray("1.3"));
    EXPECT_EQ(presets[3].options.profiles, ProfileInclusion::None);
    EXPECT_EQ(presets[4].options.standard, PdfStandard::PdfX4);
    EXPECT_EQ(presets[4].options.profiles, ProfileInclusion::TagSource);
}

TEST(PdfPresetFilesTest, FileNamesAreSafeAndVisible)
{
    // Forbidden and control characters become one underscore each, so the six in the fourth row
    // give six underscores. Dots and spaces at the end are dropped, and a name with nothing left
    // becomes "preset". That ".." gives "preset" and not "_" shows that the end is cut before a
    // leading dot is replaced. In "../x" the first dot and the slash are replaced and the second
    // dot stays, which makes "_._x".
    const std::pair<const char*, const char*> cases[] = {
        { "  My Preset  ", "My Preset.pdfpreset.json" },
        { "a/b:c?", "a_b_c_.pdfpreset.json" },
        { "a\tb", "a_b.pdfpreset.json" },
        { "<>\"\\|*", "______.pdfpreset.json" },
        { "Press. . ", "Press.pdfpreset.json" },
        { "...", "preset.pdfpreset.json" },
        { "", "preset.pdfpreset.json" },
        // A leading dot would hide the file from the listing.
        { ".Press", "_Press.pdfpreset.json" },
        { "..", "preset.pdfpreset.json" },
        { "../x", "_._x.pdfpreset.json" },
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(pdfPresetFileName(QString::fromUtf8(name)), QString::fromUtf8(file)) << name;
}

TEST(PdfPresetFilesTest, SavedPresetReadsBackWithoutDocumentFields)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Data/PdfPresets")); // made by the save
    PdfPreset preset;
    // The spaces around the name are trimmed by the save, both in the file name and in the name
    // stored inside.
    preset.name = QStringLiteral("  Press Proof  ");
    preset.description = QStringLiteral("For the proofer");
    preset.options = changedOptions();
    QString error;
    ASSERT_TRUE(savePdfPreset(folder, preset, &error)) << qPrintable(error);
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/Press Proof.pdfpreset.json")));

    QStringList problems;
    const QList<PdfPreset> loaded = loadPdfPresets(folder, &problems);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].name, QStringLiteral("Press Proof"));
    EXPECT_EQ(loaded[0].description, preset.description);
    EXPECT_FALSE(loaded[0].builtIn);

    // The expected side differs from what was saved in the name, the page range and the title.
    // Whatever else writePdfPreset writes has to come back exactly as changedOptions set it.
    PdfExportOptions expected = preset.options;
    expected.name = QStringLiteral("Press Proof");
    expected.pageRange.clear();
    expected.title.clear();
    EXPECT_EQ(writePdfPreset(loaded[0].options), writePdfPreset(expected));
    // Never stored.
    EXPECT_TRUE(loaded[0].options.extraBookmarks.isEmpty());
    EXPECT_TRUE(loaded[0].options.documentName.isEmpty());
    EXPECT_FALSE(loaded[0].options.creationTime.isValid());
    EXPECT_TRUE(loaded[0].options.documentId.isNull());

    // Deletion goes by the preset's name. The second call finds no such preset and has to report
    // that by returning false.
    EXPECT_TRUE(deletePdfPreset(folder, QStringLiteral("Press Proof")));
    EXPECT_FALSE(deletePdfPreset(folder, QStringLiteral("Press Proof")));
    EXPECT_TRUE(loadPdfPresets(folder, nullptr).isEmpty());
}

TEST(PdfPresetFilesTest, DottedNameIsSavedWhereTheListingSeesIt)
{
    QTemporaryDir dir;
    PdfPreset preset;
    preset.name = QStringLiteral(".Press");
    ASSERT_TRUE(savePdfPreset(dir.path(), preset, nullptr));
    const QList<PdfPreset> loaded = loadPdfPresets(dir.path(), nullptr);
    ASSERT_EQ(loaded.size(), 1);
    // The listed name comes from inside the file, with its dot, although the file itself is called
    // "_Press.pdfpreset.json".
    EXPECT_EQ(loaded[0].name, QStringLiteral(".Press"));
    EXPECT_TRUE(deletePdfPreset(dir.path(), QStringLiteral(".Press")));
}

TEST(PdfPresetFilesTest, SavingRefusesBadNamesAndUnwritablePlaces)
{
    QTemporaryDir dir;
    PdfPreset preset;
    QString error;
    // A name of nothing but spaces is empty once trimmed and is refused. The name "..." further
    // down is accepted, because it is a name even though its file has to be called "preset".
    preset.name = QStringLiteral("   ");
    EXPECT_FALSE(savePdfPreset(dir.path(), preset, &error));
    EXPECT_EQ(error, QStringLiteral("The preset has no name."));
    preset.name = QStringLiteral("[Mine]");
    EXPECT_FALSE(savePdfPreset(dir.path(), preset, &error));
    EXPECT_EQ(error, QStringLiteral("Names in square brackets are reserved for the built-in presets."));
    preset.name = QStringLiteral("...");
    EXPECT_TRUE(savePdfPreset(dir.path(), preset, &error)) << qPrintable(error);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("preset.pdfpreset.json"))));
    // A name is reserved when it has both brackets; one bracket alone is allowed.
    for (const char* name : { "[Mine", "Mine]" }) {
        preset.name = QString::fromLatin1(name);
        EXPECT_TRUE(savePdfPreset(dir.path(), preset, nullptr)) << name;
    }

    // A regular file stands where a parent folder is needed, so creating "file/sub" fails whatever
    // rights the user running the tests has.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("file")), "x"));
    const QString underFile = dir.filePath(QStringLiteral("file/sub"));
    preset.name = QStringLiteral("Mine");
    EXPECT_FALSE(savePdfPreset(underFile, preset, &error));
    EXPECT_EQ(error, QStringLiteral("The folder %1 could not be created.").arg(underFile));

    // The target name is taken by a folder: the save file cannot replace it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Taken.pdfpreset.json")));
    preset.name = QStringLiteral("Taken");
    // The text still holds the message of the failure before. Without clearing it, the check that
    // it is not empty would prove nothing.
    error.clear();
    EXPECT_FALSE(savePdfPreset(dir.path(), preset, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Taken.pdfpreset.json"))).isDir());
}

// Numbers out of range are moved to the nearest limit, while values of a wrong type or unknown
// words leave the default. Words match by exact case: "oneColumn" and "jpegLow" are understood,
// "PDFX4" and "FitPage" are not. The number 1.7 is no version, since versions are stored as text.
// The object has no "format" and a "version" of 2, and is read all the same: the format is checked
// when a folder is listed.
TEST(PdfPresetFilesTest, ReadingClampsAndIgnoresWrongTypes)
{
    const QJsonObject object = QJsonDocument::fromJson(R"({
        "flattenResolution": 10, "shadowResolution": 2000, "subsetFontsBelow": -5,
        "marks": { "weight": 0, "offset": 100, "crop": "yes" },
        "colorImages": { "target": 5, "above": 20000, "compression": "jpegLow" },
        "grayImages": 5,
        "bleed": { "top": -3, "inside": 7 },
        "standard": "PDFX4", "pdfVersion": 1.7, "spreads": "true", "author": 7,
        "view": { "layout": "oneColumn", "zoom": "FitPage" },
        "unknownKey": true, "version": 2
    })")
                                   .object();
    const PdfExportOptions o = readPdfPreset(object);
    const PdfExportOptions defaults;
    EXPECT_EQ(o.flattenResolution, 36);
    EXPECT_EQ(o.shadowResolution, 1200);
    EXPECT_EQ(o.subsetFontsBelow, 0);
    EXPECT_EQ(o.marks.weight, 0.05);
    EXPECT_EQ(o.marks.offset, 72);
    EXPECT_FALSE(o.marks.crop);
    // The group has no key for its flag, so that keeps its default of true, while target 5 rises
    // to 9 and above 20000 falls to 9600, each on its own.
    EXPECT_EQ(o.colorImages, (PdfImageSettings { true, 9, 9600, ImageCompression::JpegLow }));
    // A number where an object is expected leaves the whole group at its defaults.
    EXPECT_EQ(o.grayImages, defaults.grayImages);
    EXPECT_EQ(o.bleed.top, 0);
    // The key "inside" is read into the left side of the bleed.
    EXPECT_EQ(o.bleed.left, 7);
    EXPECT_EQ(o.standard, PdfStandard::None);
    EXPECT_EQ(o.pdfVersion, PdfVersion::Pdf16);
    EXPECT_FALSE(o.spreads);
    EXPECT_TRUE(o.author.isEmpty());
    EXPECT_EQ(o.view.layout, PdfViewLayout::OneColumn);
    EXPECT_EQ(o.view.zoom, PdfViewZoom::Default);

    // The upper limit needs an object of its own, because the first one already tries the lower
    // limit with the same key.
    EXPECT_EQ(
        readPdfPreset(QJsonDocument::fromJson(R"({"flattenResolution": 5000})").object()).flattenResolution,
        2400);
}

TEST(PdfPresetFilesTest, ValuesOutsideTheEnumerationsAreWrittenAsTheirFallbacks)
{
    PdfExportOptions o;
    o.standard = PdfStandard(9);
    o.pdfVersion = PdfVersion(9);
    o.colorImages.compression = ImageCompression(9);
    o.conversion = ColorConversion(9);
    o.profiles = ProfileInclusion(9);
    o.view.layout = PdfViewLayout(9);
    // A negative value, so that the lower end of an enumeration is tried as well as the upper.
    o.view.zoom = PdfViewZoom(-1);
    const QJsonObject json = writePdfPreset(o);
    EXPECT_EQ(json.value("format").toString(), QStringLiteral("qvlay-pdf-preset"));
    EXPECT_EQ(json.value("version").toInt(), 1);
    EXPECT_EQ(json.value("standard").toString(), QStringLiteral("none"));
    // The fallback when writing is not that of pdfVersionText, which answers "1.6" for the same
    // unknown version when no standard is set.
    EXPECT_EQ(json.value("pdfVersion").toString(), QStringLiteral("1.4"));
    EXPECT_EQ(json.value("colorImages").toObject().value("compression").toString(), QStringLiteral("zip"));
    EXPECT_EQ(json.value("conversion").toString(), QStringLiteral("none"));
    EXPECT_EQ(json.value("profiles").toString(), QStringLiteral("none"));
    EXPECT_EQ(json.value("view").toObject().value("layout").toString(), QStringLiteral("default"));
    EXPECT_EQ(json.value("view").toObject().value("zoom").toString(), QStringLiteral("default"));
    // The description belongs to PdfPreset and not to the options, so it is absent from the JSON
    // made of options alone.
    EXPECT_FALSE(json.contains("description"));
}

TEST(PdfPresetFilesTest, ListingSkipsDamagedFilesAndSortsByName)
{
    QTemporaryDir dir;
    // A failed ASSERT inside this lambda leaves the lambda and not the test, and it compiles
    // because the lambda returns nothing.
    const auto put = [&](const char* name, const QByteArray& bytes) {
        ASSERT_TRUE(writeFile(dir.filePath(QString::fromUtf8(name)), bytes));
    };
    put("zeta.pdfpreset.json", R"({"format": "qvlay-pdf-preset", "name": "zeta"})");
    put("Alpha.pdfpreset.json", R"({"format": "qvlay-pdf-preset", "name": "Alpha", "description": "first"})");
    // A name that is not text is replaced by the file's name without its suffix, here "beta", and
    // a description that is not text stays empty. Neither counts as a problem.
    put("beta.pdfpreset.json", R"({"format": "qvlay-pdf-preset", "name": 5, "description": 3})");
    // Saving refuses a name in square brackets, but the listing takes a file that already carries
    // one.
    put("press.pdfpreset.json", R"({"format": "qvlay-pdf-preset", "name": "[Press Quality]"})");
    // Two files may hold the same name; both are listed.
    put("twin.pdfpreset.json", R"({"format": "qvlay-pdf-preset", "name": "zeta"})");
    put("array.pdfpreset.json", "[1, 2]");
    put("broken.pdfpreset.json", "{ \"format\": ");
    // The space at the end of the format shows that the word has to match exactly.
    put("blank.pdfpreset.json", R"({"format": "qvlay-pdf-preset "})");
    // One byte over the limit, the smallest size that must be turned down.
    put("huge.pdfpreset.json", QByteArray(kMaxPdfPresetFileSize + 1, ' '));
    // Without the full suffix a file is passed over in silence, and so is the folder made below,
    // although its name has the suffix.
    put("other.json", R"({"format": "qvlay-pdf-preset", "name": "other"})");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdfpreset.json")));

    QStringList problems;
    const QList<PdfPreset> presets = loadPdfPresets(dir.path(), &problems);
    QStringList names;
    for (const PdfPreset& p : presets)
        names.append(p.name);
    // This is not the plain order of character codes, in which "A" (65) would come before "["
    // (91).
    EXPECT_EQ(names, (QStringList { "[Press Quality]", "Alpha", "beta", "zeta", "zeta" }));
    EXPECT_EQ(presets[1].description, QStringLiteral("first"));
    EXPECT_TRUE(presets[2].description.isEmpty());
    EXPECT_EQ(presets[2].options.name, QStringLiteral("beta"));

    // The problems come in the order of the file names. The count is fatal because the checks
    // below use the indexes.
    ASSERT_EQ(problems.size(), 4) << qPrintable(problems.join(u'\n'));
    // The array is valid JSON but no object, so its message carries Qt's text for "no error".
    // Asking Qt for that text keeps the test independent of its wording.
    QJsonParseError noError;
    noError.error = QJsonParseError::NoError;
    EXPECT_EQ(problems[0], QStringLiteral("array.pdfpreset.json: %1").arg(noError.errorString()));
    EXPECT_EQ(problems[1], QStringLiteral("blank.pdfpreset.json: not a PDF preset"));
    EXPECT_TRUE(problems[2].startsWith(QStringLiteral("broken.pdfpreset.json: ")));
    EXPECT_GT(problems[2].size(), QStringLiteral("broken.pdfpreset.json: ").size());
    EXPECT_EQ(problems[3], QStringLiteral("huge.pdfpreset.json: The file is too large."));

    // A missing folder gives an empty list. The problems gathered before are neither cleared nor
    // added to, so the count stays at 4.
    EXPECT_TRUE(loadPdfPresets(dir.filePath(QStringLiteral("missing")), &problems).isEmpty());
    EXPECT_EQ(problems.size(), 4);
}

namespace {

// The name is put in as it is, without escaping, so it must not contain quotes or backslashes.
QByteArray presetJson(const char* name)
{
    return QByteArray(R"({"format": "qvlay-pdf-preset", "name": ")") + name + "\"}";
}

// Keeps the order of the listing, so one comparison checks names, order and count together.
QStringList presetNames(const QList<PdfPreset>& presets)
{
    QStringList names;
    for (const PdfPreset& p : presets)
        names.append(p.name);
    return names;
}

} // namespace

TEST(PdfPresetFilesTest, SavingOverALinkReplacesTheLinkAndLeavesItsTargetAlone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("PdfPresets"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The target lies one level above the preset folder, so a change to it or a new file beside it
    // can come only from following the link.
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(writeFile(outside, "not a preset, not yours to overwrite"));
    const QString link = folder + QStringLiteral("/Mine.pdfpreset.json");
    ASSERT_TRUE(QFile::link(outside, link));

    PdfPreset preset;
    preset.name = QStringLiteral("Mine");
    QString error;
    ASSERT_TRUE(savePdfPreset(folder, preset, &error)) << qPrintable(error);
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("not a preset, not yours to overwrite"));
    // The entry in the preset folder must now be a file of its own. Writing through the link would
    // have left it a link and changed the text outside.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(presetNames(loadPdfPresets(folder, nullptr)), QStringList { "Mine" });
    // Nothing of the save lands beside the target either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "outside.txt" });
}

TEST(PdfPresetFilesTest, ListingFollowsLinksOnlyToRegularFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("PdfPresets"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A link to a folder has the right suffix but is passed over without a problem being reported.
    ASSERT_TRUE(QFile::link(dir.path(), folder + QStringLiteral("/Folder.pdfpreset.json")));
    const QString shared = dir.filePath(QStringLiteral("shared.json"));
    ASSERT_TRUE(writeFile(shared, presetJson("Shared")));
    // The suffix is looked for in the link's name; the target is simply called "shared.json".
    ASSERT_TRUE(QFile::link(shared, folder + QStringLiteral("/Shared.pdfpreset.json")));

    QStringList problems;
    const QList<PdfPreset> presets = loadPdfPresets(folder, &problems);
    EXPECT_EQ(presetNames(presets), QStringList { "Shared" });
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
}

TEST(PdfPresetFilesTest, EachListedPresetKnowsItsFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The file name and the name inside disagree on purpose, so the listing has to remember the
    // file and cannot work it out from the name.
    ASSERT_TRUE(
        writeFile(dir.filePath(QStringLiteral("renamed by hand.pdfpreset.json")), presetJson("Proof")));
    // A file with a leading dot is hidden, yet the listing must find it.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral(".dot.pdfpreset.json")), presetJson("Dot")));

    QList<PdfPreset> presets = loadPdfPresets(folder, nullptr);
    ASSERT_EQ(presetNames(presets), (QStringList { "Dot", "Proof" }));
    EXPECT_EQ(presets[0].fileName, QStringLiteral(".dot.pdfpreset.json"));
    EXPECT_EQ(presets[1].fileName, QStringLiteral("renamed by hand.pdfpreset.json"));
    for (const PdfPreset& builtIn : builtinPdfPresets())
        EXPECT_TRUE(builtIn.fileName.isEmpty());

    // Saving under a listed name replaces that preset's file instead of adding a second entry.
    PdfPreset proof = presets[1];
    // The copy keeps the name and the file name it was listed with; the description alone changes,
    // so that the replaced content can be recognised.
    proof.description = QStringLiteral("replaced");
    ASSERT_TRUE(savePdfPreset(folder, proof, nullptr));
    presets = loadPdfPresets(folder, nullptr);
    ASSERT_EQ(presetNames(presets), (QStringList { "Dot", "Proof" }));
    EXPECT_EQ(presets[1].description, QStringLiteral("replaced"));
    EXPECT_EQ(presets[1].fileName, QStringLiteral("renamed by hand.pdfpreset.json"));
    // This is the file pdfPresetFileName would have chosen for the name. If it existed, the preset
    // would be listed twice.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Proof.pdfpreset.json"))));

    // Both presets are deleted by name although neither file is called after it.
    EXPECT_TRUE(deletePdfPreset(folder, QStringLiteral("Proof")));
    EXPECT_TRUE(deletePdfPreset(folder, QStringLiteral("Dot")));
    EXPECT_TRUE(loadPdfPresets(folder, nullptr).isEmpty());
    // Hidden entries are counted too, since a forgotten ".dot.pdfpreset.json" would otherwise go
    // unseen.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(PdfPresetFilesTest, ListingPassesOverALinkToAFifoWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("kept.pdfpreset.json")),
        R"({"format": "qvlay-pdf-preset", "name": "kept"})"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a fifo for reading normally waits for a writer, and there is none here, so a listing
    // that simply opened the link would hang the test. QFile::encodeName gives the path in the
    // bytes the system call expects.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The fifo itself has no preset suffix, so the link is the one way the listing can come upon
    // it.
    ASSERT_TRUE(QFile::link(fifo, dir.filePath(QStringLiteral("stuck.pdfpreset.json"))));
    QStringList problems;
    const QList<PdfPreset> presets = loadPdfPresets(dir.path(), &problems);
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets.first().name, QStringLiteral("kept"));
    // Unlike a link to a folder, this one is reported, and it must be the sole problem.
    EXPECT_EQ(problems, QStringList({ QStringLiteral("stuck.pdfpreset.json: It is not a regular file.") }));
}
