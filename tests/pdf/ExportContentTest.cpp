// What exported files carry for their readers: gradients in their own colour spaces, fonts that are
// embedded and copy out as words, links, bookmarks and page labels.

#include "io/pdf/export/PdfExport.h"
#include "io/pdf/parser/FileReader.h"

#include "core/SpecialCharacters.h"
#include "model/ParaProps.h"
#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutSnapshot.h"

#include "../color/ColorTestSupport.h"
#include "../support/DocumentBuilder.h"
#include "ExportTestDocuments.h"
#include "PdfTestSupport.h"
#include "UrwBaseFonts.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv::io;
using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::io::pdf::Value;

namespace {

std::unique_ptr<qv::model::Document> contentDocument(int pages, const QSizeF& size = QSizeF(400, 300))
{
    qv::model::NewDocumentOptions o;
    o.settings.pageSize = size;
    o.settings.facingPages = false;
    o.settings.bleed = { 0, 0, 0, 0 };
    o.pages = pages;
    return std::make_unique<qv::model::Document>(o);
}

/// A two-stop linear gradient swatch from `from` to `to` with the first stop's midpoint.
qv::core::Id contentGradient(qv::model::Document& doc, const QString& name, qv::core::Id from, double fromTint,
    qv::core::Id to, double toTint, double midpoint)
{
    qv::model::Gradient gradient;
    gradient.stops = { qv::model::GradientStop { from, {}, fromTint, 0, midpoint },
        qv::model::GradientStop { to, {}, toTint, 1, 50 } };
    return doc.addSwatch(qv::model::makeGradientSwatch(name, gradient));
}

PdfExportOptions contentOptions(PdfStandard standard = PdfStandard::None)
{
    PdfExportOptions options;
    options.standard = standard;
    options.creationTime = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::UTC);
    return options;
}

QByteArray contentExport(const qv::model::Document& doc, const PdfExportOptions& options,
    const qv::text::LayoutSnapshot& layout = qv::text::LayoutSnapshot(), PdfExportResult* resultOut = nullptr)
{
    QByteArray pdf;
    const PdfExportResult result = exportPdfToBytes(doc.data(), layout,
        qv::test::engineWithCmyk(qv::test::testCmykProfile()), nullptr, options, &pdf);
    EXPECT_TRUE(result.ok) << qPrintable(result.message);
    if (resultOut)
        *resultOut = result;
    return pdf;
}

/// The shadings of a file, each as its colour space and the stops of its type 2 functions.
QStringList shadingsOf(const pdf::Document& file)
{
    QStringList out;
    for (const auto& [number, object] : file.objects) {
        if (object.value.kind != Value::Dictionary || !object.value.get("ShadingType"))
            continue;
        const Value* space = file.lookup(object.value, "ColorSpace");
        QString text = space->kind == Value::Name ? QString::fromLatin1(space->text)
                                                  : QString::fromLatin1(space->items.at(0).text + ' ' + space->items.at(1).text);
        std::vector<const Value*> functions { file.lookup(object.value, "Function") };
        if (const Value* parts = file.lookup(*functions.front(), "Functions")) {
            functions.clear();
            for (const Value& part : parts->items)
                functions.push_back(file.resolve(&part));
        }
        for (const Value* function : functions) {
            for (const char* key : { "C0", "C1" }) {
                QStringList numbers;
                for (const Value& v : file.lookup(*function, key)->items)
                    numbers.append(QString::fromLatin1(v.text));
                text += QStringLiteral(" [%1]").arg(numbers.join(u' '));
            }
        }
        out.append(text);
    }
    return out;
}

pdf::Document parsedFile(const QByteArray& pdf)
{
    pdf::Document file;
    QString error;
    EXPECT_TRUE(pdf::readPdfFile(pdf, file, &error, false)) << qPrintable(error);
    return file;
}

/// The decoded content streams of a file's first page, one after the other.
QByteArray firstPageContent(const pdf::Document& file)
{
    QByteArray page;
    for (const int number : file.pageContents(file.pages().at(0))) {
        QByteArray content;
        EXPECT_TRUE(file.decodedStream(*file.object(number), content));
        page += content;
    }
    return page;
}

/// The decoded ToUnicode maps of every font of a file, one after the other.
QByteArray toUnicodeMaps(const pdf::Document& file)
{
    QByteArray maps;
    for (const auto& [number, object] : file.objects) {
        const Value* map = object.value.get("ToUnicode");
        const pdf::IndirectObject* stream
            = map && map->kind == Value::Reference ? file.object(map->objectNumber) : nullptr;
        QByteArray cmap;
        if (stream && file.decodedStream(*stream, cmap))
            maps += cmap;
    }
    return maps;
}

/// A paragraph of text and what its characters are set in.
struct SetParagraph
{
    QString text;
    qv::model::CharProps chars;
};

/// A one-page export of paragraphs in one frame, each set as it says, all with `para`.
QByteArray textFrameExport(const QList<SetParagraph>& paragraphs, const qv::model::ParaProps& para, const QRectF& frameRect)
{
    auto doc = contentDocument(1);
    DocumentBuilder builder(*doc);
    QStringList texts;
    for (const SetParagraph& paragraph : paragraphs)
        texts.append(paragraph.text);
    const qv::core::Id story = builder.addStory(texts.join(QChar(qv::core::kParagraphSeparator)));
    builder.build([&](qv::model::Draft& draft) {
        qv::model::Story& s = *draft.story(story);
        int start = 0;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            const int length = int(paragraphs.at(i).text.size()) + 1;
            s.mapCharAttrs(start, std::min(length, s.length() - start), [&](const qv::model::CharAttrPtr&) {
                return qv::model::makeCharAttr(qv::model::CharAttr { 0, paragraphs.at(i).chars });
            });
            s.setParaAttr(int(i), qv::model::makeParaAttr(0, para));
            start += length;
        }
    });
    const qv::core::Id frame = builder.addObject(qv::model::makeRectObject(qv::model::ObjectKind::textFrame, frameRect));
    builder.build([&](qv::model::Draft& draft) {
        draft.story(story)->frames.append(frame);
        draft.object(frame)->story = story;
    });
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult laidOut = layout.update(doc->data(), nullptr, {});
    EXPECT_TRUE(laidOut.complete);
    return contentExport(*doc, contentOptions(), laidOut.layout);
}

/// A one-page export of `text` in one frame, set in `body` with `para` for its paragraph.
QByteArray textFrameExport(const QString& text, const qv::model::CharProps& body, const qv::model::ParaProps& para,
    const QRectF& frameRect)
{
    return textFrameExport({ SetParagraph { text, body } }, para, frameRect);
}

/// The names of the fonts pdffonts lists in a file, without the subset prefix ("ABCDEF+").
QStringList embeddedFontNames(const QByteArray& pdf)
{
    qv::test::PdfToolFolder tools;
    tools.write(QStringLiteral("f.pdf"), pdf);
    QByteArray fonts;
    EXPECT_EQ(tools.run(QStringLiteral("pdffonts"), { QStringLiteral("f.pdf") }, &fonts), 0);
    QStringList names;
    for (const QByteArray& row : fonts.trimmed().split('\n').mid(2)) {
        const QString name = QString::fromLatin1(row.simplified().split(' ').value(0));
        names.append(name.mid(name.indexOf(u'+') + 1));
    }
    return names;
}

} // namespace

TEST(ExportContentTest, GradientsKeepTheirColourSpaceAndTheirMiddleColour)
{
    auto doc = contentDocument(1);
    ColorValue red = qv::test::processCmyk(0, 1, 1, 0.2);
    red.spot = QStringLiteral("Deep Red");
    const qv::core::Id deepRed = doc->addSwatch(qv::model::makeSpotSwatch(QStringLiteral("Deep Red"), red));
    const qv::core::Id cyan
        = doc->addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Cyan"), qv::test::processCmyk(1, 0, 0, 0)));
    // A spot from 0 % to 100 %, once with a centred midpoint and once with one at 30 %: its middle is
    // the same spot, so the gradient stays one separation.
    const qv::core::Id redRamp = contentGradient(*doc, QStringLiteral("Red ramp"), deepRed, 0, deepRed, 100, 50);
    const qv::core::Id redRamp30 = contentGradient(*doc, QStringLiteral("Red ramp 30"), deepRed, 0, deepRed, 100, 30);
    const qv::core::Id cyanRamp = contentGradient(*doc, QStringLiteral("Cyan ramp"), cyan, 0, cyan, 100, 25);
    const qv::core::Id halfCyan = doc->addSwatch(
        qv::model::makeProcessSwatch(QStringLiteral("Half cyan"), qv::test::processCmyk(0.5, 0, 0, 0)));
    qv::test::addFilledRect(*doc, redRamp, 0, QRectF(20, 20, 360, 50));
    qv::test::addFilledRect(*doc, redRamp30, 0, QRectF(20, 90, 360, 50));
    qv::test::addFilledRect(*doc, cyanRamp, 0, QRectF(20, 160, 360, 50));
    qv::test::addFilledRect(*doc, halfCyan, 0, QRectF(20, 230, 40, 40));
    PdfExportResult result;
    const QByteArray pdf = contentExport(*doc, contentOptions(), {}, &result);
    EXPECT_FALSE(result.warnings.join(u'\n').contains(QStringLiteral("gradient")));

    QStringList shadings = shadingsOf(parsedFile(pdf));
    shadings.sort();
    EXPECT_EQ(shadings,
        (QStringList { QStringLiteral("DeviceCMYK [0 0 0 0] [0.5 0 0 0] [0.5 0 0 0] [1 0 0 0]"),
            QStringLiteral("Separation Deep Red [0] [0.5] [0.5] [1]"),
            QStringLiteral("Separation Deep Red [0] [1]") }))
        << qPrintable(shadings.join(u'\n'));

    // Poppler's pixels: a quarter of the way along the cyan ramp is the colour of the flat half cyan.
    qv::test::PdfToolFolder tools;
    tools.write(QStringLiteral("g.pdf"), pdf);
    QByteArray report;
    ASSERT_EQ(tools.run(QStringLiteral("pdftoppm"),
                  { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"),
                      QStringLiteral("g.pdf"), QStringLiteral("g") },
                  &report),
        0)
        << report.constData();
    const QImage page(tools.path(QStringLiteral("g.png")));
    ASSERT_FALSE(page.isNull());
    QDir().mkpath(qv::test::outputFolder());
    page.save(qv::test::outputFolder() + QStringLiteral("/export-gradients.png"));
    const QColor flat = page.pixelColor(40, 250);
    const QColor middle = page.pixelColor(20 + 90, 185);
    EXPECT_NEAR(middle.red(), flat.red(), 3) << qPrintable(middle.name() + u' ' + flat.name());
    EXPECT_NEAR(middle.green(), flat.green(), 3);
    EXPECT_NEAR(middle.blue(), flat.blue(), 3);
    EXPECT_GT(std::abs(page.pixelColor(200, 185).red() - flat.red()), 20); // the middle is not the mean
}

TEST(ExportContentTest, ADashPatternSummingToZeroIsExportedSolid)
{
    // The page draws what a solid stroke's draws: no dash array of zeros reaches the PDF.
    const auto pageOfLine = [](std::optional<QList<double>> dash) {
        auto doc = contentDocument(1);
        DocumentBuilder builder(*doc);
        const qv::core::Id line = builder.addObject(qv::model::makeLineObject(QPointF(20, 60), QPointF(300, 90)));
        qv::model::ObjectProps props;
        props.strokeWeight = 3;
        props.stroke = qv::model::Paint { qv::model::kBlackSwatch };
        if (dash) {
            props.strokeType = qv::model::StrokeType::dashed;
            props.dash = *dash;
        }
        EXPECT_TRUE(doc->applyObjectProps({ line }, props));
        return firstPageContent(parsedFile(contentExport(*doc, contentOptions())));
    };
    const QByteArray solid = pageOfLine(std::nullopt);
    ASSERT_FALSE(solid.isEmpty());
    EXPECT_EQ(pageOfLine(QList<double> { 0, 0 }), solid);
    const QByteArray dashed = pageOfLine(QList<double> { 6, 3 });
    EXPECT_NE(dashed, solid);
    EXPECT_TRUE(dashed.contains(" d\n") || dashed.contains(" d ")) << dashed.constData();
}

// A stroke whose segments are finer than any screen pixel reaches the file with every one of them:
// a reader may zoom in as far as it likes.
TEST(ExportContentTest, AStrokeOfSubpixelSegmentsKeepsEverySegment)
{
    constexpr int kSegments = 3000;
    auto doc = contentDocument(1);
    DocumentBuilder builder(*doc);
    qv::model::Subpath wave;
    for (int i = 0; i <= kSegments; ++i) {
        const QPointF at(20 + 300.0 * i / kSegments, 150 + 40 * std::sin(i / 200.0));
        wave.points.append(qv::model::PathPoint { at, at, at, false });
    }
    const qv::core::Id path = builder.addObject(qv::model::makePathObject({ wave }));
    qv::model::ObjectProps props;
    props.strokeWeight = 1;
    props.stroke = qv::model::Paint { qv::model::kBlackSwatch };
    ASSERT_TRUE(doc->applyObjectProps({ path }, props));
    const QByteArray page = firstPageContent(parsedFile(contentExport(*doc, contentOptions())));
    EXPECT_GE(page.count(" l\n") + page.count(" l "), kSegments);
}

TEST(ExportContentTest, EveryUrwBaseFaceIsEmbeddedAsItself)
{
    // The system lists these families under three foundries, their styles spread over them.
    QList<SetParagraph> paragraphs;
    QStringList expected;
    for (const qv::test::UrwFace& face : qv::test::kUrwBaseFaces) {
        qv::model::CharProps chars;
        chars.fontFamily = QString::fromLatin1(face.family);
        chars.fontStyle = QString::fromLatin1(face.style);
        chars.size = 6;
        // The symbol and dingbat faces have glyphs at the letters' codes too.
        paragraphs.append({ QString::fromLatin1(face.postscriptName), chars });
        expected.append(QString::fromLatin1(face.postscriptName));
    }
    const QByteArray pdf = textFrameExport(paragraphs, {}, QRectF(10, 10, 380, 285));
    ASSERT_TRUE(qv::test::keepInOutputFolder(QStringLiteral("export-urw-base.pdf"), pdf));
    QStringList embedded = embeddedFontNames(pdf);
    embedded.sort();
    expected.sort();
    EXPECT_EQ(embedded, expected);
}

TEST(ExportContentTest, FontsAreEmbeddedWithUnicodeMapsAndTextCopiesOutAsItsWords)
{
    // Ligatures (ffi, fl, fi) and a narrow justified column that hyphenates long words.
    const QString text = QStringLiteral(
        "The office staff filed affidavits fluently. Internationalization of typesetting "
        "incomprehensibilities demands extraordinary conscientiousness.");
    qv::model::CharProps body;
    body.fontFamily = QStringLiteral("DejaVu Serif");
    body.size = 12;
    qv::model::ParaProps para;
    para.alignment = qv::core::Alignment::justifyLeft;
    para.hyphenate = true;
    const QByteArray pdf = textFrameExport(text, body, para, QRectF(20, 20, 150, 260));
    ASSERT_TRUE(qv::test::keepInOutputFolder(QStringLiteral("export-text.pdf"), pdf));

    qv::test::PdfToolFolder tools;
    tools.write(QStringLiteral("t.pdf"), pdf);
    QByteArray fonts;
    ASSERT_EQ(tools.run(QStringLiteral("pdffonts"), { QStringLiteral("t.pdf") }, &fonts), 0);
    // name, type (one or more words), encoding, then the emb, sub and uni columns and the object.
    const QList<QByteArray> rows = fonts.trimmed().split('\n').mid(2);
    ASSERT_FALSE(rows.isEmpty()) << fonts.constData();
    for (const QByteArray& row : rows) {
        const QList<QByteArray> columns = row.simplified().split(' ');
        ASSERT_GE(columns.size(), 7) << row.constData();
        const qsizetype emb = columns.size() - 5;
        EXPECT_EQ(columns[emb], "yes") << "embedded: " << row.constData();
        EXPECT_EQ(columns[emb + 2], "yes") << "ToUnicode: " << row.constData();
    }

    // Laid out line by line the column shows its hyphens; read as text, pdftotext joins the words
    // hyphenated at line ends. Ligature glyphs copy out as the letters they stand for.
    QByteArray lines;
    ASSERT_EQ(tools.run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), QStringLiteral("t.pdf"), QStringLiteral("-") }, &lines), 0);
    EXPECT_TRUE(QString::fromUtf8(lines).contains(QRegularExpression(QStringLiteral("[a-z]-\\s*\\n"))))
        << "no word was hyphenated:\n" << lines.constData();
    QByteArray copied;
    ASSERT_EQ(tools.run(QStringLiteral("pdftotext"), { QStringLiteral("t.pdf"), QStringLiteral("-") }, &copied), 0);
    const QString words = QString::fromUtf8(copied).simplified();
    for (const QString& word : text.split(u' '))
        EXPECT_TRUE(words.contains(word)) << qPrintable(word) << " in\n" << qPrintable(words);
    // The glyphs set were ligatures all the same: one of them maps to f and i.
    EXPECT_TRUE(toUnicodeMaps(parsedFile(pdf)).contains("<00660069>")) << "no fi ligature was set";
}

TEST(ExportContentTest, EachGlyphsMapCopiesOutAsTheTextItWasSetFor)
{
    // A glyph's map holds one text for every place the glyph is set.
    struct Case
    {
        const char* why;
        QString file; ///< kept in the output folder to be looked at
        QString family;
        QString text;
        QString copied;
        QByteArray mapped; ///< a destination the maps must hold
        QList<QByteArray> unmapped; ///< codes no destination may name
    };
    const Case cases[] = {
        // Linux Libertine O sets Th, ft and tt as ligature glyphs that no character maps to: their
        // font's map says nothing of them, the export's says what they were set for.
        { "ligatures without a character of their own", QStringLiteral("export-ligatures.pdf"),
            QStringLiteral("Linux Libertine O"),
            QStringLiteral("The after fitted"), QStringLiteral("The after fitted"), "<00540068>", {} },
        // A full stop before an inline object's anchor, and letters beside embedding controls,
        // must not take them along.
        { "a glyph before an anchor or beside direction controls", QStringLiteral("export-anchor-controls.pdf"),
            QStringLiteral("DejaVu Serif"),
            QStringLiteral("The spot.\uFFFC Then a dot. An \u202Bembedded\u202C word."),
            QStringLiteral("The spot. Then a dot. An embedded word."), {}, { "FFFC", "202B", "202C" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        qv::model::CharProps body;
        body.fontFamily = c.family;
        body.size = 14;
        const QByteArray pdf = textFrameExport(c.text, body, {}, QRectF(20, 20, 400, 100));
        ASSERT_TRUE(qv::test::keepInOutputFolder(c.file, pdf));
        qv::test::PdfToolFolder tools;
        tools.write(QStringLiteral("t.pdf"), pdf);
        QByteArray copied;
        ASSERT_EQ(tools.run(QStringLiteral("pdftotext"), { QStringLiteral("t.pdf"), QStringLiteral("-") }, &copied), 0);
        EXPECT_EQ(QString::fromUtf8(copied).simplified(), c.copied);
        const QByteArray maps = toUnicodeMaps(parsedFile(pdf));
        if (!c.mapped.isEmpty()) {
            EXPECT_TRUE(maps.contains(c.mapped)) << "not set as a ligature: " << c.mapped.constData();
        }
        for (const QByteArray& code : c.unmapped)
            EXPECT_FALSE(maps.contains(code)) << code.constData() << " in\n" << maps.constData();
    }
}

TEST(ExportContentTest, LinksBookmarksAndPageLabelsReachTheFileOrAreLeftOutUnderPdfX)
{
    auto doc = contentDocument(2);
    PdfExportOptions options = contentOptions();
    options.hyperlinks = true;
    options.bookmarks = true;
    options.extraLinks = { { 0, QRectF(20, 20, 100, 12), QStringLiteral("https://example.org/"), -1 } };
    options.extraBookmarks = { { QStringLiteral("One"), 1, 0, 0 }, { QStringLiteral("One.a"), 2, 0, 100 },
        { QStringLiteral("One.b"), 2, 1, 0 }, { QStringLiteral("Two"), 1, 1, 150 } };
    const QByteArray pdf = contentExport(*doc, options);
    qv::test::PdfToolFolder tools;
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(pdf, &report)) << report.constData();
    const pdf::Document file = parsedFile(pdf);
    const Value& catalog = file.object(file.rootNumber())->value;

    const Value& firstPage = file.object(file.pages().front())->value;
    const Value* annots = file.lookup(firstPage, "Annots");
    ASSERT_TRUE(annots && annots->items.size() == 1);
    const Value& link = *file.resolve(&annots->items.front());
    EXPECT_TRUE(link.get("Subtype")->isName("Link"));
    EXPECT_EQ(link.get("F")->text, "4");
    const Value* border = link.get("Border");
    ASSERT_TRUE(border && border->items.size() == 3);
    for (const Value& width : border->items)
        EXPECT_EQ(width.text, "0");
    const Value& action = *file.lookup(link, "A");
    EXPECT_TRUE(action.get("S")->isName("URI"));
    EXPECT_EQ(action.get("URI")->text, "https://example.org/");

    const Value& root = *file.lookup(catalog, "Outlines");
    EXPECT_EQ(root.get("Count")->text, "4");
    const Value& one = *file.lookup(root, "First");
    EXPECT_EQ(one.get("Title")->toText(), QStringLiteral("One"));
    EXPECT_EQ(one.get("Count")->text, "2");
    EXPECT_EQ(file.lookup(one, "Next")->get("Title")->toText(), QStringLiteral("Two"));
    EXPECT_EQ(file.lookup(one, "Next")->get("Count"), nullptr);

    // One arabic section starting at 1: /S /D and no /St.
    const Value& nums = *file.lookup(*file.lookup(catalog, "PageLabels"), "Nums");
    ASSERT_EQ(nums.items.size(), 2u);
    EXPECT_EQ(nums.items[0].text, "0");
    const Value& label = *file.resolve(&nums.items[1]);
    EXPECT_TRUE(label.get("S")->isName("D"));
    EXPECT_EQ(label.get("St"), nullptr);

    // Under PDF/X the links are left out, with the reason.
    PdfExportResult result;
    const pdf::Document strict = parsedFile(contentExport(*doc, [&] {
        PdfExportOptions x4 = options;
        x4.standard = PdfStandard::PdfX4;
        return x4;
    }(), {}, &result));
    EXPECT_EQ(strict.lookup(strict.object(strict.pages().front())->value, "Annots"), nullptr);
    EXPECT_TRUE(result.warnings.contains(QStringLiteral("PDF/X-4 does not allow annotations on the page: hyperlinks were left out.")))
        << qPrintable(result.warnings.join(u'\n'));
}
