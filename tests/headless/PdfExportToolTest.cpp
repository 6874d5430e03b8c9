// export_pdf and export_images: presets found by forgiving names, overrides in the preset file's
// vocabulary, the checks before anything is written, the files the oracles accept, and jobs that
// run out of time.

#include "OutputToolsTestSupport.h"

#include "headless/tools/PdfPresetLookup.h"
#include "services/jobs/JobQueue.h"
#include "services/session/Session.h"

#include <QFileInfo>
#include <QSemaphore>
#include <QJsonArray>

namespace {

using qv::services::findPdfPreset;

// Reduces a lookup to one comparable string: the name the lookup filled in, or "(none)" when it
// returned false. The list of names is not asked for here, so its pointer is null.
QString foundPreset(const QString& name)
{
    qv::io::PdfPreset preset;
    return qv::services::findPdfPreset(name, &preset, nullptr) ? preset.name : QStringLiteral("(none)");
}

} // namespace

// The table runs while only the built-in presets exist. The user preset is added after it, because
// from then on "High Quality Print" and "[High Quality Print]" are two different presets and the
// spelling decides between them.
TEST_F(OutputToolsTest, PresetsAreFoundByNameKeyOrOneUniquePrefix)
{
    // Case, brackets and punctuation do not count: "pdf/x-4" and "PDF X 4" both reach [PDF/X-4].
    // "pdf" begins both [PDF/X-1a:2001] and [PDF/X-4], so neither is taken. "[]" has no letters or
    // digits to match, and an empty prefix would fit every preset.
    const struct
    {
        const char* given;
        const char* found;
    } cases[] = {
        { "press", "[Press Quality]" },
        { "pdf/x-4", "[PDF/X-4]" },
        { "PDF X 4", "[PDF/X-4]" },
        { "high quality print", "[High Quality Print]" },
        { "[Smallest File Size]", "[Smallest File Size]" },
        { "pdf", "(none)" }, // two candidates
        { "x4", "(none)" }, // keys are matched from their start
        { "[]", "(none)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(foundPreset(QString::fromUtf8(c.given)), QString::fromUtf8(c.found)) << c.given;

    // A user preset that shares its key with a built-in one is found by its exact name, wherever
    // it stands in the list; the bracketed name still finds the built-in one.
    ASSERT_TRUE(call("presets", R"({"op": "save_pdf", "name": "High Quality Print", "based_on": "smallest"})").ok());
    // The exact name wins over the built-in preset, although that one stands first in the list.
    // The lower-case spelling two lines down equals neither name, so it is matched by key and
    // gives the built-in one, as it did before the user preset existed.
    EXPECT_EQ(foundPreset("High Quality Print"), "High Quality Print");
    EXPECT_EQ(foundPreset("[High Quality Print]"), "[High Quality Print]");
    EXPECT_EQ(foundPreset("high quality print"), "[High Quality Print]");
    QStringList names;
    // The preset pointer may be null when only the names are wanted. They are filled in although
    // "nothing" finds no preset, and they come in list order, with the user preset after the
    // built-in ones.
    qv::services::findPdfPreset("nothing", nullptr, &names);
    EXPECT_EQ(names.join(", "),
        "[High Quality Print], [Press Quality], [Smallest File Size], [PDF/X-1a:2001], [PDF/X-4], High Quality Print");
}

TEST_F(OutputToolsTest, OptionsMergeOntoThePresetAndRefuseUnknownKeys)
{
    qv::io::PdfPreset preset;
    ASSERT_TRUE(qv::services::findPdfPreset("press", &preset, nullptr));
    // The merge works on a copy, so the preset stays available as the reference for what must not
    // change. The name is set by hand because the last check of this block expects it to survive a
    // merge that does not mention it.
    qv::io::PdfExportOptions options = preset.options;
    options.name = preset.name;
    QString error;
    // One call mixes values that are taken, adjusted and ignored, and it still succeeds: a bad
    // value under a known key is no reason to refuse, while an unknown key is, as the table below
    // shows.
    ASSERT_TRUE(qv::headless::applyPdfOptions(
        jsonValue(R"({"marks": {"crop": true}, "flattenResolution": 10, "standard": "pdfx5", "title": "T"})"),
        options, &error))
        << error.toStdString();
    EXPECT_TRUE(options.marks.crop);
    // Only "crop" was given inside "marks". The other marks must keep the values of the preset,
    // which they would lose if the nested object replaced the whole group.
    EXPECT_EQ(options.marks.bleed, preset.options.marks.bleed);
    EXPECT_EQ(options.marks.weight, preset.options.marks.weight);
    // The given 10 lies below the lowest resolution and is raised to 36, not refused.
    EXPECT_EQ(options.flattenResolution, 36);
    // "pdfx5" is no value the merge knows, so the standard already in the options stays.
    EXPECT_EQ(options.standard, preset.options.standard);
    EXPECT_EQ(options.title, "T");
    EXPECT_EQ(options.name, "[Press Quality]");

    // The messages name the object that holds the key, "options" or "options.marks", and list its
    // accepted keys in alphabetical order. A key added to either object changes the text expected
    // here.
    const struct
    {
        const char* options;
        const char* error;
    } refusals[] = {
        { "[]", "\"options\" must be an object of PDF options." },
        { R"({"marks": {"cropMarks": true}})",
            "Unknown key \"cropMarks\" in \"options.marks\". Accepted keys: bleed, colorBars, crop, offset, "
            "pageInformation, registration, weight." },
        { R"({"dpi": 300})",
            "Unknown key \"dpi\" in \"options\". Accepted keys: author, bleed, bookmarks, colorImages, conversion, "
            "cropImagesToFrames, destinationProfile, flattenResolution, format, grayImages, hyperlinks, includeSlug, "
            "keywords, marks, monoImages, name, outputCondition, outputConditionIdentifier, pageRange, pdfVersion, "
            "profiles, registryName, shadowResolution, spotsToProcess, spreads, standard, subject, subsetFontsBelow, "
            "title, useDocumentBleed, version, view." },
    };
    for (const auto& r : refusals) {
        // Each case gets a fresh copy, so nothing a refused merge might leave behind can reach the
        // next case.
        qv::io::PdfExportOptions untouched = preset.options;
        EXPECT_FALSE(qv::headless::applyPdfOptions(jsonValue(r.options), untouched, &error)) << r.options;
        EXPECT_EQ(error, QString::fromUtf8(r.error));
        EXPECT_EQ(untouched.marks.crop, preset.options.marks.crop);
    }
}

TEST_F(OutputToolsTest, ExportPdfWritesAFileTheOraclesAccept)
{
    newDocumentWithShape();
    // The suffix is in capitals on purpose: it counts as .pdf, and the reported path must keep
    // this spelling.
    const QString pdf = filePath("out/Book.PDF");
    const Result exported = call("export_pdf", qPrintable(QStringLiteral(R"({"path": "%1"})").arg(pdf)));
    ASSERT_TRUE(exported.ok()) << exported.error.toStdString();
    // No preset was given, so this is the default one.
    EXPECT_EQ(exported.data.value("preset").toString(), "[High Quality Print]");
    EXPECT_EQ(exported.data.value("pages").toInt(), 2);
    EXPECT_EQ(exported.data.value("path").toString(), pdf);
    // JSON numbers are doubles, so the size is read as one and turned back into an integer. That
    // is exact for sizes up to 2^53 bytes.
    EXPECT_EQ(qint64(exported.data.value("bytes").toDouble()), QFileInfo(pdf).size());
    // The key is left out, not sent empty, when the preset follows no standard. The PDF/X-4 export
    // below has it.
    EXPECT_FALSE(exported.data.contains("standard"));
    // The ended job was dropped from the queue.
    EXPECT_FALSE(session->coreSession().jobQueue()->isBusy());

    QString out;
    // qpdf exits with 0 only when it found neither errors nor warnings. A failure here does not
    // end the test, whereas pdfinfo must succeed because the two matches after it read its output.
    EXPECT_EQ(runOracle("qpdf", { "--check", pdf }, &out), 0) << out.toStdString();
    ASSERT_EQ(runOracle("pdfinfo", { pdf }, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+2\n"))) << out.toStdString();
    // Without a title of its own the PDF is titled after the document.
    EXPECT_TRUE(out.contains(QRegularExpression("Title:\\s+Untitled-1\n"))) << out.toStdString();
    // Only the exit code counts: the fonts can be listed. Which fonts they are is not compared.
    EXPECT_EQ(runOracle("pdffonts", { pdf }, &out), 0) << out.toStdString();

    // "pages" wins over the range inside "options"; an existing file is replaced.
    const Result one = call("export_pdf",
        qPrintable(QStringLiteral(R"({"path": "%1", "pages": "2", "options": {"pageRange": "1-2"}})").arg(pdf)));
    ASSERT_TRUE(one.ok()) << one.error.toStdString();
    // Page "2" alone gives one page; the range "1-2" from the options would have given two.
    EXPECT_EQ(one.data.value("pages").toInt(), 1);

    const Result x4 = call("export_pdf", qPrintable(QStringLiteral(R"({"path": "%1", "preset": "pdf/x-4"})").arg(pdf)));
    ASSERT_TRUE(x4.ok()) << x4.error.toStdString();
    EXPECT_EQ(x4.data.value("preset").toString(), "[PDF/X-4]");
    EXPECT_EQ(x4.data.value("standard").toString(), "PDF/X-4");
    // Checked again because this export replaced an earlier file at the same path.
    EXPECT_EQ(runOracle("qpdf", { "--check", pdf }, &out), 0) << out.toStdString();
}

// Each case must give its exact message and leave the document unchanged. The files are looked at
// once, after the loop.
TEST_F(OutputToolsTest, ExportPdfRefusesBeforeWritingAnything)
{
    newDocumentWithShape();
    // An existing file with known content, so that the "overwrite": false case can be checked by
    // its bytes and not just by its message.
    const QString kept = filePath("kept.pdf");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    const QString presets = "[High Quality Print], [Press Quality], [Smallest File Size], [PDF/X-1a:2001], [PDF/X-4]";
    const struct
    {
        // In the first case both arguments have the wrong type and the message is about "path",
        // which fixes the order of the checks. The arguments are QStrings because two cases need
        // paths known only at run time.
        QString args;
        QString error;
    } cases[] = {
        { R"({"path": 5, "preset": 6})", "\"path\" must be text." },
        { R"({"path": "a.pdf", "preset": "pdf"})", "There is no PDF preset \"pdf\". Presets: " + presets + "." },
        { R"({"path": "a.pdf", "options": []})", "\"options\" must be an object of PDF options." },
        { R"({"path": "a.pdfx"})", "\"path\" must be a .pdf file." },
        { R"({"path": ""})", "\"path\" must be a .pdf file." },
        { QStringLiteral(R"({"path": "%1", "overwrite": false})").arg(kept),
            kept + " exists already (pass \"overwrite\": true)." },
        { QStringLiteral(R"({"path": "%1", "pages": "9"})").arg(filePath("p.pdf")),
            "\"pages\": \"9\" does not name a page of this document." },
    };
    for (const auto& c : cases) {
        const DocumentState before(doc());
        EXPECT_EQ(call("export_pdf", qPrintable(c.args)).error, c.error) << c.args.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc()));
    }
    EXPECT_EQ(fileBytes(kept), "old");
    // The page range case has a usable path, so here only the check of the pages keeps a file from
    // appearing.
    EXPECT_FALSE(QFileInfo::exists(filePath("p.pdf")));
}

TEST_F(OutputToolsTest, AJobThatOutlivesTheWaitIsCancelledAndWritesNothing)
{
    newDocumentWithShape();
    // Layout is finished while the wait limit is still the ordinary one. After the limit drops to
    // 0 below, the export itself is what runs out of time.
    ASSERT_TRUE(session->waitForLayout());
    const QString pdf = filePath("late.pdf");
    const QString folder = filePath("late-images");
    // The output jobs share one serial lane: a job holding it keeps each of them from finishing
    // within the wait however fast the machine is, so each is cancelled before it starts.
    QSemaphore laneReleased;
    auto* queue = session->coreSession().jobQueue();
    // The job refers to a semaphore on the stack of this test, so the test has to wait for the
    // queue before it returns. Until then it uses only EXPECT checks, which do not leave the
    // function.
    queue->start(QStringLiteral("Hold the lane"), [&laneReleased](qv::services::JobContext&) {
        qv::services::JobResult held;
        // Blocks the lane until the release below. The timeout ends the job even if that release
        // never comes, so the queue cannot hang.
        held.ok = laneReleased.tryAcquire(1, kHeadlessWaitMs);
        return held;
    });
    // With both limits at 0 each call returns while its job is still queued behind the one that
    // holds the lane.
    session->setWaitLimitMs(0);
    session->setJobGraceMs(0);
    EXPECT_EQ(call("export_pdf", qPrintable(QStringLiteral(R"({"path": "%1"})").arg(pdf))).error,
        "The export did not finish in time and was stopped; no file was written.");
    EXPECT_EQ(call("export_images", qPrintable(QStringLiteral(R"({"folder": "%1"})").arg(folder))).error,
        "The export did not finish in time and was stopped; no file was written.");
    EXPECT_EQ(call("package", qPrintable(QStringLiteral(R"({"folder": "%1"})").arg(filePath("late-package")))).error,
        "Packaging did not finish in time and was stopped; nothing was written.");
    // Released only after all three calls. Any earlier, an export could start and finish, and the
    // messages above would depend on the speed of the machine.
    laneReleased.release();
    // Once the cancelled jobs have ended, nothing they made is in place.
    ASSERT_TRUE(queue->waitForIdle(kHeadlessWaitMs));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // isEmpty() is also true for a folder that does not exist, so this asks only that no image is
    // left. The package folder must not exist at all.
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(filePath("late-package")));
}

TEST_F(OutputToolsTest, ExportImagesNamesFilesAfterTheDocumentAndThePages)
{
    newDocumentWithShape();
    // Saving gives the document the name that the image files take over without its suffix:
    // Brochure.qvlay leads to Brochure_1.png and Brochure_2.png.
    ASSERT_TRUE(call("save_document", qPrintable(QStringLiteral(R"({"path": "%1"})").arg(filePath("Brochure.qvlay")))).ok());
    const QString folder = filePath("images");
    const Result png = call("export_images", qPrintable(QStringLiteral(R"({"folder": "%1", "ppi": 36})").arg(folder)));
    ASSERT_TRUE(png.ok()) << png.error.toStdString();
    EXPECT_EQ(png.data.value("count").toInt(), 2);
    EXPECT_EQ(png.data.value("files").toArray(),
        QJsonArray({ QDir(folder).filePath("Brochure_1.png"), QDir(folder).filePath("Brochure_2.png") }));
    QString out;
    EXPECT_EQ(runOracle("pngcheck", { QDir(folder).filePath("Brochure_1.png") }, &out), 0) << out.toStdString();
    ASSERT_EQ(runOracle("identify", { "-format", "%w %h", QDir(folder).filePath("Brochure_1.png") }, &out), 0);
    // At 36 pixels per inch a point is half a pixel, so the page of 612 × 792 points becomes 306 ×
    // 396 pixels.
    EXPECT_EQ(out, "306 396");

    // Uses the lowest resolution allowed, 4, and a format name in capitals. The line break inside
    // the raw string is plain white space to JSON.
    const Result named = call("export_images",
        qPrintable(QStringLiteral(R"({"folder": "%1", "ppi": 4, "prefix": "a/b:c", "pages": "2", "format": "JPEG",
            "color_space": "cmyk", "quality": 50})")
                .arg(folder)));
    ASSERT_TRUE(named.ok()) << named.error.toStdString();
    // "/" and ":" become "_", since a "/" left in the prefix would point into a subfolder. The
    // number is that of the page, so the only file ends in 2 and not 1, and the suffix for JPEG is
    // jpg.
    EXPECT_EQ(named.data.value("files").toArray(), QJsonArray({ QDir(folder).filePath("a_b_c_2.jpg") }));
    ASSERT_EQ(runOracle("identify", { "-format", "%[colorspace]", QDir(folder).filePath("a_b_c_2.jpg") }, &out), 0);
    EXPECT_EQ(out, "CMYK");

    const struct
    {
        // The case with both "ppi" and "quality" out of range reports "ppi", which fixes the order
        // of the checks. "jpg" is refused as a format although the files carry that suffix.
        const char* args;
        const char* error;
    } cases[] = {
        { R"({"ppi": 3})", "\"ppi\" must be a number from 4 to 2400." },
        { R"({"quality": 50.5})", "\"quality\" must be a whole number from 1 to 100." },
        { R"({"ppi": 1, "quality": 0})", "\"ppi\" must be a number from 4 to 2400." },
        { R"({"format": "jpg"})", "\"format\" must be one of: png, jpeg, tiff." },
        { R"({"mode": "slug"})", "\"mode\" must be one of: preview, bleed." },
        { R"({"color_space": "cmyk"})", "PNG images cannot be CMYK; choose JPEG or TIFF." },
        { R"({"transparent": true, "format": "jpeg"})", "A transparent background needs PNG in RGB." },
        { R"({"pages": "7"})", "\"pages\": \"7\" does not name a page of this document." },
    };
    for (const auto& c : cases) {
        QJsonObject args = jsonObject(c.args);
        // The folder is known only at run time, so it is added here and not written into each
        // case.
        args.insert("folder", filePath("refused"));
        EXPECT_EQ(session->call("export_images", args).error, QString::fromUtf8(c.error)) << c.args;
    }
    // The settings are checked before the folder is made, so not even an empty folder may be left.
    EXPECT_FALSE(QFileInfo::exists(filePath("refused")));
}
