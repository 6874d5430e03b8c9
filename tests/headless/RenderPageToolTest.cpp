// render_page: the size a call asks for, the long-edge and message bounds, targets of pages,
// spreads and masters, the picture's description and the file it writes.

#include "OutputToolsTestSupport.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// Builds the [width, height] array found under "size" in the picture's description, so one
// comparison checks both numbers and their order.
QJsonArray sizeOf(int width, int height)
{
    return QJsonArray { width, height };
}

} // namespace

TEST_F(OutputToolsTest, RenderPageSizesThePictureAsAsked)
{
    newDocumentWithShape();
    const auto render = [this](const char* args) { return session->renderPage(jsonObject(args)); };

    // An empty argument object exercises the defaults: page 1, PNG, preview mode and 72 ppi.
    const auto plain = render("{}");
    ASSERT_TRUE(plain.error.isEmpty()) << plain.error.toStdString();
    EXPECT_EQ(plain.mimeType, "image/png");
    EXPECT_TRUE(plain.bytes.startsWith("\x89PNG"));
    // At 72 ppi one point becomes one pixel, so a page of 8.5 x 11 inches gives 612 x 792.
    EXPECT_EQ(plain.info.value("size").toArray(), sizeOf(612, 792));
    EXPECT_EQ(plain.info.value("ppi").toDouble(), 72);
    EXPECT_EQ(plain.info.value("mode").toString(), "preview");
    EXPECT_EQ(plain.info.value("page").toInt(), 1);
    EXPECT_EQ(plain.info.value("label").toString(), "1");
    EXPECT_TRUE(plain.info.value("complete").toBool());
    EXPECT_EQ(plain.info.value("objects_painted").toInt(), 1);
    EXPECT_GT(plain.info.value("inked_fraction").toDouble(), 0);
    EXPECT_FALSE(plain.info.contains("note"));

    const auto wide = render(R"({"width": 800})");
    // Width alone sets the scale: 800 / 612 of 792 is 1035.29, which is rounded to 1035.
    EXPECT_EQ(wide.info.value("size").toArray(), sizeOf(800, 1035));
    // The exact comparison holds only because the reported value is rounded to four decimals: 72 *
    // 800 / 612 = 94.11764...
    EXPECT_EQ(wide.info.value("ppi").toDouble(), 94.1176);
    // Given both edges, the page is fitted inside them and keeps its proportions. The height is
    // the tighter limit here: 800 / 792 of 612 is 618.18, so the picture is narrower than the 800
    // asked for.
    EXPECT_EQ(render(R"({"width": 800, "height": 800})").info.value("size").toArray(), sizeOf(618, 800));

    const auto jpeg = render(R"({"format": "jpeg", "quality": 50, "page": 2})");
    EXPECT_EQ(jpeg.mimeType, "image/jpeg");
    EXPECT_TRUE(jpeg.bytes.startsWith("\xFF\xD8"));
    EXPECT_FALSE(jpeg.image.isNull());
    // The second page is blank: white paper, no ink.
    EXPECT_EQ(jpeg.info.value("inked_fraction").toDouble(), 0);

    // A3 is 420 mm long, about 39685 pixels at 2400 ppi. The ppi itself is within its accepted
    // range, so the call succeeds with a smaller picture and a note instead of being refused.
    ASSERT_TRUE(call("new_document", R"({"preset": "a3", "discard_changes": true})").ok());
    const auto huge = render(R"({"ppi": 2400})");
    ASSERT_TRUE(huge.error.isEmpty()) << huge.error.toStdString();
    EXPECT_EQ(huge.info.value("note").toString(),
        "Reduced to 8192 pixels on the long edge (the most render_page returns).");
    EXPECT_EQ(std::max(huge.image.width(), huge.image.height()), 8192);
    // The description reports the resolution really used, not the one asked for.
    EXPECT_LT(huge.info.value("ppi").toDouble(), 2400);
}

TEST_F(OutputToolsTest, RenderPageForTheMcpServerFitsThePictureIntoItsBound)
{
    newDocumentWithShape();
    // At 300 ppi the page is 2550 x 3300 pixels, well below the 8192 limit, so any reduction
    // further down comes from the byte bound alone.
    const QJsonObject args = jsonObject(R"({"ppi": 300})");
    const auto full = session->renderPage(args);
    ASSERT_TRUE(full.error.isEmpty());
    // A fifth of the unbounded encoding is too small for the same picture, which forces renderPage
    // to reduce it. Deriving the bound from the real size keeps the test independent of how well
    // the encoder compresses.
    const qsizetype bound = full.bytes.size() / 5;
    const auto fitted = session->renderPage(args, bound);
    ASSERT_TRUE(fitted.error.isEmpty()) << fitted.error.toStdString();
    EXPECT_LE(fitted.bytes.size(), bound);
    // Measured on the returned image and then put into the expected note, so the note must state
    // the edge that was actually delivered.
    const int longEdge = std::max(fitted.image.width(), fitted.image.height());
    EXPECT_LT(longEdge, std::max(full.image.width(), full.image.height()));
    EXPECT_EQ(fitted.info.value("note").toString(),
        QStringLiteral("Reduced to %1 pixels on the long edge (the most render_page returns).").arg(longEdge));
}

TEST_F(OutputToolsTest, RenderPageTargetsSpreadsAndMasters)
{
    // With facing pages the first page stands alone, so four pages form three spreads: 1, 2-3 and
    // 4. The refusal at the end of this test counts on that 3.
    ASSERT_TRUE(call("new_document", R"({"preset": "letter", "pages": 4, "facing_pages": true})").ok());
    const auto spread = session->renderPage(jsonObject(R"({"spread": 2})"));
    ASSERT_TRUE(spread.error.isEmpty()) << spread.error.toStdString();
    EXPECT_EQ(spread.info.value("spread").toInt(), 2);
    EXPECT_EQ(spread.info.value("pages").toArray(), QJsonArray({ 2, 3 }));
    // Two pages of 612 points lie side by side, so the width doubles and the height stays.
    EXPECT_EQ(spread.info.value("size").toArray(), sizeOf(1224, 792));
    EXPECT_EQ(spread.info.value("inked_fraction").toDouble(), 0);

    // The prefix alone finds the master, while the description gives its full name.
    const auto master = session->renderPage(jsonObject(R"({"master": "A"})"));
    ASSERT_TRUE(master.error.isEmpty()) << master.error.toStdString();
    EXPECT_EQ(master.info.value("master").toString(), "A-Master");
    EXPECT_FALSE(master.info.contains("pages"));

    EXPECT_EQ(session->renderPage(jsonObject(R"({"spread": 9})")).error,
        "\"spread\" must be a whole number from 1 to 3. The document has 3 spread(s).");
}

TEST_F(OutputToolsTest, RenderPageRefusalsAndTheFileItWrites)
{
    // These run before any document exists. The first case shows that unknown keys are reported
    // ahead of the missing document.
    const struct
    {
        const char* args;
        const char* error;
    } beforeDocument[] = {
        { R"({"size": 1})", "Unknown key \"size\" in render_page. Accepted keys: page, spread, master, ppi, width, "
                            "height, mode, format, quality, output_path." },
        { "{}", "No document is open. Use new_document or open_document first." },
    };
    for (const auto& c : beforeDocument)
        EXPECT_EQ(session->renderPage(jsonObject(c.args)).error, QString::fromUtf8(c.error)) << c.args;

    newDocumentWithShape();
    // Each message must match in full. The first case has two bad values, and only the one for
    // "mode" is reported.
    const struct
    {
        const char* args;
        const char* error;
    } cases[] = {
        { R"({"mode": "trim", "ppi": 1})", "\"mode\" must be one of: normal, preview, bleed, slug." },
        { R"({"ppi": 2400.5})", "\"ppi\" must be a number from 4 to 2400." },
        { R"({"width": 8193})", "\"width\" must be a whole number from 16 to 8192." },
        { R"({"output_path": "x.jpg"})", "\"output_path\" must be a .png file." },
        { R"({"output_path": "x.png", "format": "jpeg"})", "\"output_path\" must be a .jpg file." },
        { R"({"page": 1, "spread": 1})", "Give one of \"page\", \"spread\" or \"master\"." },
        { R"({"ppi": 150, "width": 100})", "Give \"ppi\", or \"width\" / \"height\" to fit into, not both." },
        { R"({"page": 3})", "There is no page 3: the document has 2 page(s)." },
    };
    for (const auto& c : cases) {
        const auto refused = session->renderPage(jsonObject(c.args));
        EXPECT_EQ(refused.error, QString::fromUtf8(c.error)) << c.args;
        // A refusal carries no picture, so a caller can't mistake an old or partial one for a
        // result.
        EXPECT_TRUE(refused.image.isNull());
    }

    // The test creates neither folder, so writing has to make them. The suffix also shows that
    // .JPEG in capitals is accepted for a jpeg, although the refusal text mentions only .jpg.
    const QString path = filePath("new/folder/Page.JPEG");
    const auto written
        = session->renderPage(jsonObject(qPrintable(QStringLiteral(R"({"format": "jpeg", "output_path": "%1"})").arg(path))));
    ASSERT_TRUE(written.error.isEmpty()) << written.error.toStdString();
    EXPECT_EQ(written.info.value("path").toString(), path);
    // The file holds the very bytes that were returned, not a second encoding.
    EXPECT_EQ(fileBytes(path), written.bytes);
}
