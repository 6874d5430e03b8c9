// The Info panel over a real document: rotation and line angles, paints mixed by tint, the
// number and resolution texts with one decimal sign, text counts with the layout's overset mark,
// and the last counts kept while a story waits to be laid out again.

#include "PanelsFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "text/query/StoryQueries.h"
#include "ui/panels/document/InfoPanel.h"
#include "ui/panels/document/InfoTexts.h"

#include <QLocale>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

// An upper limit for one layout run. A run that takes longer fails the test through ASSERT_TRUE
// instead of hanging it.
constexpr int kLayoutWaitMs = 20000;

class InfoPanelTest : public PanelsTest
{
protected:
    void SetUp() override
    {
        open = newDocument(2);
        panel = std::make_unique<InfoPanel>();
        panel->attach(context);
    }
    // Destroys the panel while the fixture's own members still exist, since the panel was attached
    // to their context.
    void TearDown() override { panel.reset(); }

    qv::model::Document& doc() const { return *open->document(); }
    Id page() const { return doc().data()->pages.constFirst().id; }
    Id addShape(const QRectF& rect = QRectF(10, 10, 50, 30))
    {
        return doc().addObject(qv::model::makeRectObject(qv::model::ObjectKind::shape, rect), page(), true);
    }
    Id addLine(QPointF from, QPointF to)
    {
        qv::model::PageObject line = qv::model::makeRectObject(qv::model::ObjectKind::line, QRectF(0, 0, 1, 1));
        qv::model::Subpath path;
        // All three points of each path point coincide, so there are no curve handles and the
        // segment is straight.
        path.points = { qv::model::PathPoint { from, from, from }, qv::model::PathPoint { to, to, to } };
        line.path = { path };
        // Moves the line to where its negative coordinates land on positive ones: the end (0,
        // -100) comes to (200, 100). A plain shift changes neither the angle nor the length the
        // tests expect.
        line.transform = QTransform::fromTranslate(200, 200);
        return doc().addObject(line, page(), true);
    }
    void select(const QList<Id>& ids) const { open->selection()->setObjects(ids); }
    QString value(const char* key) const { return panel->valueText(key); }

    qv::services::OpenDocument* open = nullptr;
    std::unique_ptr<InfoPanel> panel;
};

TEST_F(InfoPanelTest, RotationCountsCounterClockwiseAndLinesGiveTheirAngle)
{
    const Id shape = addShape();
    select({ shape });
    EXPECT_EQ(value("infoRotation"), QStringLiteral("0°"));
    QTransform rotated;
    // In Qt's downward y axis a positive rotation turns clockwise, so -30 turns the shape
    // counter-clockwise and the panel shows 30°.
    rotated.rotate(-30);
    doc().transformObjects({ shape }, rotated);
    EXPECT_EQ(value("infoRotation"), QStringLiteral("30°"));

    // Since y grows downward, (0, -100) points up and reads 90°. All three lines are 100 points
    // long: 100 × 25.4 / 72 = 35.278 mm.
    for (const auto& [to, angle] : { std::pair { QPointF(100, 0), "0°" }, std::pair { QPointF(0, -100), "90°" },
             std::pair { QPointF(-100, 0), "180°" } }) {
        select({ addLine(QPointF(0, 0), to) });
        EXPECT_EQ(value("infoAngle"), QString::fromUtf8(angle));
        EXPECT_EQ(value("infoDistance"), QStringLiteral("35.278 mm"));
    }
}

TEST_F(InfoPanelTest, PaintsMixedByTintShowTheDashAndTintsNearFullShowNone)
{
    qv::core::ColorValue cyan;
    cyan.space = qv::core::ColorSpace::cmyk;
    cyan.c = { 1, 0, 0, 0 };
    const Id swatch = doc().addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Cyan"), cyan));
    const Id a = addShape();
    const Id b = addShape(QRectF(100, 100, 20, 20));
    qv::model::ObjectProps props;
    qv::model::Paint fill;
    fill.swatch = swatch;
    // Both shapes get the same swatch and differ by tint alone, 50 against 60, so the dash can
    // come from nothing but the tint.
    fill.tint = 50;
    props.fill = fill;
    doc().applyObjectProps({ a }, props);
    fill.tint = 60;
    props.fill = fill;
    doc().applyObjectProps({ b }, props);
    select({ a, b });
    EXPECT_EQ(value("infoFill"), QStringLiteral("—"));
    select({ a });
    // Just the beginning is compared, which leaves the tinted ink values and the converted RGB
    // numbers open.
    EXPECT_TRUE(value("infoFill").startsWith(QStringLiteral("Cyan 50%  C="))) << value("infoFill").toStdString();
    EXPECT_TRUE(value("infoFillConverted").startsWith(QStringLiteral("R="))) << value("infoFillConverted").toStdString();

    const auto data = doc().data();
    // With one decimal, 99.96 rounds to 100.0, so the tint is left out as for a full one; 99.9
    // stays below and is shown.
    EXPECT_EQ(swatchValueText(*data, swatch, 99.96), QStringLiteral("Cyan  C=100 M=0 Y=0 K=0"));
    EXPECT_TRUE(swatchValueText(*data, swatch, 99.9).startsWith(QStringLiteral("Cyan 99.9%")));
    EXPECT_EQ(swatchValueText(*data, 0, 100), QStringLiteral("[None]"));
}

TEST_F(InfoPanelTest, NumbersAndResolutionsUseOneDecimalSignWhateverTheLocale)
{
    const QLocale before;
    // German writes a decimal comma, so a text that followed the default locale would give "12,5"
    // below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(numberText(12.5, 2), QStringLiteral("12.5"));
    // Rounded to two places this is minus zero, and both the sign and the empty decimals must go.
    EXPECT_EQ(numberText(-0.001, 2), QStringLiteral("0"));
    EXPECT_EQ(numberText(12.0, 2), QStringLiteral("12"));
    EXPECT_EQ(ppiText(300, 150), QStringLiteral("300 × 150"));
    // The two values are compared after rounding: 300.4 becomes 300, equal to the other, so one
    // number is written.
    EXPECT_EQ(ppiText(300, 300.4), QStringLiteral("300"));
    EXPECT_EQ(ppiText(0, 300), QStringLiteral("—"));
    // The default locale holds for the whole process, so it must be put back for later tests. The
    // checks above are EXPECTs, which lets this line run even when one of them fails.
    QLocale::setDefault(before);

    // The literal is split after the separator because the hex escape would otherwise swallow the
    // "a" of "and". The separator counts as no character but ends a word and a paragraph: 9 + 14 =
    // 23 characters, 2 + 3 = 5 words.
    const TextCounts counts = textCounts(QStringLiteral("Two words\x2029" "and three more"));
    EXPECT_EQ(counts.characters, 23);
    EXPECT_EQ(counts.words, 5);
    EXPECT_EQ(counts.paragraphs, 2);
    EXPECT_EQ(textCounts(QString()).paragraphs, 0);
}

TEST_F(InfoPanelTest, TextCountsComeFromTheLayoutAndStayWhileTheStoryWaits)
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("word ");
    DocumentBuilder builder(doc());
    // 300 characters are meant to be too many for a frame of 60 by 30; the ASSERT on the overset
    // count below makes sure of it.
    const Id frameId = builder.addTextFrame(text, QRectF(20, 20, 60, 30));
    const Id story = doc().data()->object(frameId)->story;
    ASSERT_NE(story, Id(0));
    qv::services::LayoutService* layout = open->layoutService();
    // The counts are read from a finished layout, so it must be complete before the frame is
    // selected and the statistics are taken.
    ASSERT_TRUE(layout->waitForCompletion(kLayoutWaitMs));
    select({ frameId });
    EXPECT_EQ(panel->shownBlock(), QStringLiteral("infoTextBlock"));
    const qv::text::TextStatistics stats = qv::text::textStatistics(*layout->documentLayout(), story);
    EXPECT_EQ(value("infoCharacters"), QString::number(stats.characters));
    ASSERT_GT(stats.oversetCharacters, 0);
    EXPECT_EQ(panel->oversetText(), QStringLiteral("+%1").arg(stats.oversetCharacters));

    // Typing: while the story waits for the layout the panel shows the counts it had, never a
    // count of the whole plain text.
    const int counted = panel->plainTextCounts();
    // No events run between the typing and the next check, so the panel is read while the new
    // layout is still to come.
    doc().insertText(story, 0, QStringLiteral("more "), true, std::nullopt);
    EXPECT_EQ(panel->plainTextCounts(), counted);
    ASSERT_TRUE(layout->waitForCompletion(kLayoutWaitMs));
    QCoreApplication::processEvents();
    // "more " adds five characters, its space included. The events processed above let the panel
    // take up the new layout first.
    EXPECT_EQ(value("infoCharacters"), QString::number(stats.characters + 5));
}

TEST_F(InfoPanelTest, WithoutADocumentEveryValueIsADash)
{
    // The pointer in open must not be used after this; the checks below go through the panel
    // alone.
    closeDocument(open);
    for (const char* key : { "infoX", "infoFill", "infoCharacters", "infoPageSize", "infoCursorX" })
        EXPECT_EQ(value(key), QStringLiteral("—")) << key;
    EXPECT_FALSE(panel->contentWidget()->isEnabled());
}

} // namespace
