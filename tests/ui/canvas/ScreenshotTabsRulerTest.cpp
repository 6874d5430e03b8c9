// The tabs ruler on the X server: the ruler over a text column with left, center, right and
// decimal stops, one selected, its ticks following the zoom, against a committed picture.

#include "TextTestSupport.h"

#include "Screenshot.h"

#include "model/ParaProps.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/text/TabsRuler.h"

namespace qv::ui::test {
namespace {

// Sets four tab stops on a small table of text, opens the tabs ruler over it, clicks one stop and
// compares the view with a stored picture. The stops go in through the editor's selection, so the
// whole story is selected first; the caret is then set again before the ruler is shown. The
// ruler's click position depends on the zoom of 150 % chosen before it.
constexpr QSize kTabsShotSize(640, 440);

class ScreenshotTabsRuler : public CanvasTextTest
{ };

TEST_F(ScreenshotTabsRuler, TheRulerOverItsColumn)
{
    QV_SCREENSHOT_TEST_ONLY();
    // Four paragraphs of five columns: the four tabs in each match the four stops, and amounts
    // from 3.50 to 120.00 differ in width, so that the alignment shows.
    const core::Id frame = builder().addTextFrame(
        QStringLiteral("Item\tQty\tUnit\tPrice\tTotal\u2029Paper\t12\tream\t3.50\t42.00\u2029Ink\t2\tcartridge\t19.90\t"
                       "39.80\u2029Binding\t1\tbook\t120.00\t120.00"),
        QRectF(20, 50, 260, 120));
    const core::Id story = storyOf(frame);
    model::CharProps chars;
    chars.fontFamily = QStringLiteral("DejaVu Sans");
    chars.size = 11;
    ASSERT_TRUE(document->applyCharProps(story, 0, -1, chars));
    core::TabStops stops;
    // Positions are in points and rise from left to right, within the column's 260.
    for (const auto& [position, align] : { std::pair { 66.0, core::TabAlignment::left },
             std::pair { 110.0, core::TabAlignment::center }, std::pair { 190.0, core::TabAlignment::right },
             std::pair { 230.0, core::TabAlignment::decimal } }) {
        core::TabStop stop;
        stop.position = position;
        stop.align = align;
        stops.append(stop);
    }
    model::ParaProps paras;
    paras.tabs = stops;
    caret(story, 0);
    // A paragraph format reaches the selected paragraphs, so all four must be covered.
    editor()->setTextSelection(story, 0, int(textOf(story).size()));
    ASSERT_TRUE(editor()->applyParagraphFormat(paras));
    settle();

    session->preferences()->setHighlightSubstitutedFonts(false);
    view->resize(kTabsShotSize);
    ASSERT_TRUE(showForScreenshot(view));
    showPage(0, 1.5);
    // Drops the selection, whose highlight would cover the text, and leaves the caret inside
    // "Unit" in the first paragraph.
    caret(story, 12);
    editor()->setTabsRulerShown(true);
    TabsRuler* ruler = editor()->tabsRuler();
    ASSERT_NE(ruler, nullptr);
    // Select the decimal stop, as a click on it does.
    const int x = int(230 * 1.5 * 4 / 3);
    // At two pixels a point the stop lies at x = 460; y is the middle of the strip along the
    // ruler's lower edge.
    const QPoint onStop(x, ruler->height() - TabsRuler::kStripHeight / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(onStop), ruler->mapToGlobal(QPointF(onStop)), Qt::LeftButton,
        Qt::LeftButton, {});
    // sendEvent() returns once the ruler has handled the event. With no move before the release,
    // the stop is not dragged.
    QCoreApplication::sendEvent(ruler, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(onStop), ruler->mapToGlobal(QPointF(onStop)),
        Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(ruler, &release);
    // Stops count from 0, so the decimal one is 3.
    ASSERT_EQ(ruler->selectedStop(), 3);
    settle();
    ASSERT_TRUE(settleTiles());
    view->repaint();
    QGuiApplication::sync();
    EXPECT_TRUE(matchesPicture(grabWindow(view), QStringLiteral("canvas-tabs-ruler")));
}

} // namespace
} // namespace qv::ui::test
