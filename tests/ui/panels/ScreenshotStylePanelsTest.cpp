// The style panels and the Glyphs panel on a real X server in the dark look, each over a real
// document: the selection's style in bold with "+" for its local formatting, and the glyph grid
// with the recent row.

#include "PanelsFixture.h"
#include "Screenshot.h"
#include "UiTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "ui/panels/styles/ObjectStylesPanel.h"
#include "ui/panels/styles/TextStylesPanels.h"
#include "ui/panels/text/GlyphsPanel.h"

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::CharProps;
using qv::model::ParaProps;

namespace {

// Panels are docked at about this size beside the canvas.
constexpr QSize kStylePanelSize(240, 260);
// The grabs are compared with stored pictures, so a change to either size calls for new pictures
// of the panels that use it.
constexpr QSize kGlyphsPanelSize(280, 360);

/// A story of three paragraphs, paragraph and character styles in use, and two frames.
class ScreenshotStylePanels : public PanelsTest
{
protected:
    // Base styles are added before the styles built on them, because each child needs its parent's
    // id. The formatting comes last, as it needs both the story and the styles.
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*doc());
        // U+2029 separates paragraphs and counts as one character. "Chapter One" takes positions 0
        // to 10 and its separator 11, so the second paragraph starts at 12 and the third at 37.
        // The ranges used below and in the tests depend on these numbers.
        frame = builder.addTextFrame(QStringLiteral("Chapter One") + QChar(0x2029) + QStringLiteral("It was a bright cold day")
            + QChar(0x2029) + QStringLiteral("and the clocks were striking"));
        story = doc()->data()->object(frame)->story;
        heading = builder.addParagraphStyle(QStringLiteral("Heading 1"), ParaProps { .spaceBefore = 18 });
        builder.addParagraphStyle(QStringLiteral("Heading 2"), ParaProps { .spaceBefore = 12 }, heading);
        const Id body = builder.addParagraphStyle(QStringLiteral("Body Text"));
        builder.addParagraphStyle(QStringLiteral("Caption"), {}, body);
        builder.addParagraphStyle(QStringLiteral("Pull Quote"), {}, body);
        builder.addCharacterStyle(QStringLiteral("Emphasis"), CharProps { .fontStyle = QStringLiteral("Oblique") });
        strong = builder.addCharacterStyle(QStringLiteral("Strong"), CharProps { .fontStyle = QStringLiteral("Bold") });
        builder.addCharacterStyle(QStringLiteral("Small Caps"), CharProps { .caps = qv::core::CapsMode::smallCaps });
        // The range is empty, yet the style goes to the whole paragraph that holds position 0.
        ASSERT_TRUE(doc()->applyParagraphStyle(story, 0, 0, heading, qv::model::ClearOverrides::none));
        // The heading style sets only the space before, so this space after is local formatting,
        // the source of the "+" beside the style.
        ASSERT_TRUE(doc()->applyParaProps(story, 0, 0, ParaProps { .spaceAfter = 6 }));
        // The range starts at 12 and is 50 long, so it ends at 62, inside the third paragraph, and
        // both body paragraphs take the style.
        ASSERT_TRUE(doc()->applyParagraphStyle(story, 12, 50, body, qv::model::ClearOverrides::none));
        // Start 12 and length 2 cover just the word "It".
        ASSERT_TRUE(doc()->applyCharacterStyle(story, 12, 2, strong, false));
    }

    qv::model::Document* doc() const { return open->document(); }
    // A failed ASSERT returns from this helper only: that picture is not compared, but the test
    // goes on to its next panel.
    void shoot(PanelBase& panel, const QSize& size, const QString& name)
    {
        QWidget* widget = panel.widget();
        widget->resize(size);
        ASSERT_TRUE(showForScreenshot(widget));
        EXPECT_TRUE(matchesPicture(grabWindow(widget), name));
    }

    qv::services::OpenDocument* open = nullptr;
    Id frame = 0;
    Id story = 0;
    Id heading = 0;
    Id strong = 0;
};

} // namespace

TEST_F(ScreenshotStylePanels, TextStylesWithTheSelectionsStyleInBold)
{
    QV_SCREENSHOT_TEST_ONLY();
    open->selection()->setText(story, 2, 6); // the heading, which has a local override
    ParagraphStylesPanel paragraphs;
    paragraphs.attach(context);
    shoot(paragraphs, kStylePanelSize, QStringLiteral("panels-paragraph-styles-dark"));

    // This selection takes a start and an end, not a length: 12 to 14 is exactly the word set in
    // Strong, so one character style holds for all of it.
    open->selection()->setText(story, 12, 14);
    CharacterStylesPanel characters;
    characters.attach(context);
    shoot(characters, kStylePanelSize, QStringLiteral("panels-character-styles-dark"));
}

TEST_F(ScreenshotStylePanels, ObjectStylesOfAFrameWithItsOwnOpacity)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::model::ObjectStyle sidebar;
    sidebar.name = QStringLiteral("Sidebar");
    sidebar.basedOn = 7;
    const Id style = doc()->addObjectStyle(sidebar);
    qv::model::ObjectStyle photo;
    photo.name = QStringLiteral("Photo Frame");
    photo.basedOn = 6;
    doc()->addObjectStyle(photo);
    ASSERT_TRUE(doc()->applyObjectStyle({ frame }, style, true));
    // Sidebar is given no opacity here, and the value is set on the frame after the style, so it
    // counts as the frame's own formatting.
    ASSERT_TRUE(doc()->applyObjectProps({ frame }, qv::model::ObjectProps { .opacity = 60 }));
    open->selection()->setObjects({ frame });
    ObjectStylesPanel panel;
    panel.attach(context);
    shoot(panel, kStylePanelSize, QStringLiteral("panels-object-styles-dark"));
}

TEST_F(ScreenshotStylePanels, GlyphsOfTheCaretsFontWithRecentGlyphs)
{
    QV_SCREENSHOT_TEST_ONLY();
    // The first 60 characters include the caret's position, 3, so the font the panel takes from
    // the caret is a known one.
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 60, CharProps { .fontFamily = QStringLiteral("DejaVu Serif"), .fontStyle = QStringLiteral("Book") }));
    open->selection()->setText(story, 3, 3);
    GlyphsPanel panel;
    panel.attach(context);
    // Runs the scan to its end without the event loop. Each direct call finishes the slots of
    // timeout before it returns, and the loop ends when the panel reports no more scanning.
    // QTimer's timeout is a private signal, so it is invoked by name.
    while (panel.isScanning())
        QMetaObject::invokeMethod(panel.scanTimer(), "timeout", Qt::DirectConnection);
    // Inserting is what makes a glyph recent, so this list and its order decide what the recent
    // row in the picture shows.
    for (const char32_t code : { char32_t(0x2014), char32_t(0x3B1), char32_t(0x20AC), char32_t(0xE9), char32_t(0x2022) })
        ASSERT_TRUE(panel.insertGlyph(code, QStringLiteral("DejaVu Serif"), QStringLiteral("Book")));
    shoot(panel, kGlyphsPanelSize, QStringLiteral("panels-glyphs-dark"));
}
