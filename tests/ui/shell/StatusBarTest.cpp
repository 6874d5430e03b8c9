// The status bar: going to a page by its label or position, the zoom typed in, the preflight
// indicator of the document, and its state without a document.

#include "ShellFixture.h"

#include "UiTestSupport.h"

#include "DocumentBuilder.h"

#include "model/PageRecords.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/StoryText.h"
#include "services/layout/LayoutService.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/preflight/PreflightProfile.h"
#include "services/preflight/PreflightService.h"
#include "ui/shell/window/HintBanner.h"
#include "ui/widgets/containers/TaskProgressWidget.h"
#include "ui/widgets/containers/ToastOverlay.h"
#include "ui/widgets/state/UiState.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

// Reaches the widgets of the status bar by object name and drives them with key presses and
// clicks, so the names used here have to match those the window gives its widgets.
class StatusBarTest : public qv::test::ShellTest
{
protected:
    // A missing widget is reported as a failure and null is still returned, because a fatal
    // assertion cannot be used in a function that returns a value.
    template<typename Widget>
    Widget* part(const char* name) const
    {
        auto* widget = window->statusBar()->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* pageField() const { return part<QLineEdit>("shell.pageField"); }
    QLineEdit* zoomField() const { return part<QLineEdit>("shell.zoomField"); }
    QToolButton* indicator() const { return part<QToolButton>("preflightIndicator"); }

    /// Types `text` into `field` and presses Return.
    static void type(QLineEdit* field, const QString& text)
    {
        // Key clicks insert at the cursor, so the old text has to go first. Return is what hands
        // the entry to the window.
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    /// A new document of `pages` pages, made active.
    qv::services::OpenDocument* makeDocument(int pages)
    {
        qv::services::NewDocumentSpec spec;
        spec.pages = pages;
        EXPECT_TRUE(window->createDocument(spec));
        return window->activeDocument();
    }
    /// The index of the active page of `document`.
    static int activeIndex(qv::services::OpenDocument* document)
    {
        // Counts from 0, so page 12 of a document has index 11.
        return document->document()->data()->pageIndex(document->selection()->activePage());
    }
    /// The message of the last toast anywhere in the window; empty when none was shown.
    QString lastToast() const
    {
        QString text;
        // Overlays with an empty message are passed over. When several hold one, the last in the
        // order of the child search is taken.
        for (const qv::ui::ToastOverlay* toast : window->findChildren<qv::ui::ToastOverlay*>()) {
            if (!toast->message().isEmpty())
                text = toast->message();
        }
        return text;
    }
};

TEST_F(StatusBarTest, APlusNumberGoesToThatPageAndAnUnknownOneIsToasted)
{
    qv::services::OpenDocument* document = makeDocument(12);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(part<QLabel>("shell.pageCount")->text(), QStringLiteral("of 12"));
    // The plus sign means a position counted from 1, so "+12" reaches index 11, the last page, and
    // the next button has nowhere to go. The field then shows the page's label, without the plus.
    type(pageField(), QStringLiteral("+12"));
    EXPECT_EQ(activeIndex(document), 11);
    EXPECT_EQ(pageField()->text(), QStringLiteral("12"));
    EXPECT_FALSE(part<QToolButton>("shell.nextPage")->isEnabled());
    EXPECT_TRUE(part<QToolButton>("shell.previousPage")->isEnabled());
    // "+13" is one past the end and "+0" one before the start, "99" is no page's label, and "+x"
    // is no number. Each is quoted in the toast as typed, while the active page stays and the
    // field goes back to its label.
    for (const char* missing : { "+13", "+0", "99", "+x" }) {
        type(pageField(), QLatin1String(missing));
        EXPECT_EQ(lastToast(), QStringLiteral("There is no page \"%1\"").arg(QLatin1String(missing)));
        EXPECT_EQ(activeIndex(document), 11) << missing;
        EXPECT_EQ(pageField()->text(), QStringLiteral("12"));
    }
    type(pageField(), QStringLiteral("+1"));
    EXPECT_EQ(activeIndex(document), 0);
    EXPECT_FALSE(part<QToolButton>("shell.previousPage")->isEnabled());
    // Two steps forward from index 0 reach index 2, and one step back then gives 1.
    part<QToolButton>("shell.nextPage")->click();
    part<QToolButton>("shell.nextPage")->click();
    EXPECT_EQ(activeIndex(document), 2);
    part<QToolButton>("shell.previousPage")->click();
    EXPECT_EQ(activeIndex(document), 1);
}

TEST_F(StatusBarTest, ALabelIsMatchedIgnoringCaseAtItsFirstPage)
{
    qv::services::OpenDocument* document = makeDocument(6);
    const auto pages = document->document()->data()->pages;
    // With the roman section on the first page and a default one on the fourth, the six labels are
    // I, II, III, 1, 2, 3.
    qv::model::Section roman;
    roman.style = qv::core::NumberStyle::upperRoman;
    ASSERT_TRUE(document->document()->setSectionOptions(pages.at(0).id, roman));
    // A second section that starts at 1 again.
    ASSERT_TRUE(document->document()->setSectionOptions(pages.at(3).id, qv::model::Section()));
    // Starting on the last page shows that the label search also finds pages before the active
    // one.
    type(pageField(), QStringLiteral("+6"));
    // Typed in lower case, it matches the label III at index 2, and the field then shows the label
    // as the document writes it.
    type(pageField(), QStringLiteral("iii"));
    EXPECT_EQ(activeIndex(document), 2);
    EXPECT_EQ(pageField()->text(), QStringLiteral("III"));
    // A number without a plus is a label, not a position: "1" goes to index 3, where the second
    // section starts, while the first page is labelled I.
    type(pageField(), QStringLiteral("1"));
    EXPECT_EQ(activeIndex(document), 3);
    // Blank input is no error: there is no new message to see, and the field returns to the label
    // of the active page.
    const QString before = lastToast();
    type(pageField(), QStringLiteral("   "));
    EXPECT_EQ(lastToast(), before);
    EXPECT_EQ(pageField()->text(), QStringLiteral("1"));
}

TEST_F(StatusBarTest, ATypedZoomIsHeldToItsRangeAndTakenRelativeToAHundred)
{
    makeDocument(1);
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    // The cases run in this order on one field, and some depend on the one before. 9000 is held to
    // 6400, and 2, 0 and -50 are raised to 5. "abc" changes nothing, so the 5% before it stays.
    // "*2" multiplies 100, not the current zoom: relative to 5% the two would give 10% and 20%,
    // not 200% twice.
    for (const Case& c : std::initializer_list<Case> { { "250%", "250%" }, { "250", "250%" }, { "9000", "6400%" },
             { "2", "5%" }, { "0", "5%" }, { "-50", "5%" }, { "abc", "5%" }, { "*2", "200%" }, { "*2", "200%" } }) {
        type(zoomField(), QLatin1String(c.typed));
        EXPECT_EQ(zoomField()->text(), QLatin1String(c.shown)) << c.typed;
    }
}

TEST_F(StatusBarTest, ThePreflightIndicatorCountsErrorsThenWarnings)
{
    qv::services::OpenDocument* document = makeDocument(1);
    qv::services::PreflightService* preflight = document->preflightService();
    qv::services::PreflightProfile profile;
    profile.name = QStringLiteral("Status test");
    // One rule of each severity lets the test choose what an object adds: a thin stroke on the
    // page is a warning, a place off the page is an error.
    profile.rules[qv::services::kOffPageRule] = { true, qv::services::PreflightSeverity::Error };
    profile.rules[qv::services::kHairlineRule] = { true, qv::services::PreflightSeverity::Warning };
    preflight->setProfile(profile);
    preflight->setCheckDelay(0);
    const qv::core::Id page = document->document()->data()->pages.constFirst().id;
    const auto add = [&](const QRectF& rect, bool hairline) {
        qv::model::PageObject object = qv::model::makeRectObject(qv::model::ObjectKind::shape, rect);
        // Only these objects get the thin stroke; the others keep what makeRectObject() gives them
        // and must not add a warning.
        if (hairline) {
            qv::model::Paint black;
            black.swatch = qv::model::kBlackSwatch;
            object.props.stroke = black;
            object.props.strokeWeight = 0.1;
        }
        document->document()->addObject(object, page, true);
    };
    // The counts alone could be those of the check before the last edit, so the service must also
    // be idle and up to date. Gives false when the time runs out.
    const auto settled = [&](int errors, int warnings) {
        return QTest::qWaitFor([&] {
            return !preflight->isChecking() && preflight->isUpToDate() && preflight->errorCount() == errors
                && preflight->warningCount() == warnings;
        }, qv::test::kShellWaitMs);
    };
    add(QRectF(20, 20, 50, 50), true);
    ASSERT_TRUE(settled(0, 1));
    // The singular form for a count of one; the number is also kept as a property of the button.
    EXPECT_EQ(indicator()->text(), QStringLiteral("1 warning"));
    EXPECT_EQ(indicator()->property("warnings").toInt(), 1);
    EXPECT_EQ(indicator()->toolTip(), QStringLiteral("Preflight found warnings. Click to open the Preflight panel."));
    // Icons have no comparison of their own, so both are drawn at the same size and the images
    // compared. Warnings alone keep the "ok" picture; errors replace it.
    const QImage okIcon = qv::ui::Theme::icon(QStringLiteral("preflight-ok")).pixmap(16).toImage();
    EXPECT_EQ(indicator()->icon().pixmap(16).toImage(), okIcon);

    // With the one above these make five warnings. They start at x = 80, 110, 140 and 170 and are
    // 20 wide, so none overlaps another.
    for (int i = 0; i < 4; ++i)
        add(QRectF(80 + i * 30, 20, 20, 20), true);
    // These start at x = -900, -1000 and -1100 and are 50 wide, so they lie wholly to the left of
    // the page and give three errors.
    for (int i = 0; i < 3; ++i)
        add(QRectF(-900 - i * 100, 20, 50, 50), false);
    ASSERT_TRUE(settled(3, 5));
    // Errors take precedence in the text: the five warnings are not mentioned while there is an
    // error.
    EXPECT_EQ(indicator()->text(), QStringLiteral("3 errors"));
    EXPECT_EQ(indicator()->accessibleName(), QStringLiteral("Preflight: 3 errors"));
    EXPECT_EQ(indicator()->property("errors").toInt(), 3);
    EXPECT_NE(indicator()->icon().pixmap(16).toImage(), okIcon);

    preflight->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(indicator()->text(), QStringLiteral("Preflight off"));
}

/// Counts the paint events of one widget.
class PaintCount : public QObject
{
public:
    // The widget is only watched, not owned. Qt drops the filter by itself when this object is
    // destroyed.
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Lets the event go on to the widget; returning true would stop it from being painted at
        // all.
        return false;
    }
    int paints = 0;
};

TEST_F(StatusBarTest, APreflightCheckSaysCheckingOnlyWhenItOutlastsTheDelay)
{
    qv::services::OpenDocument* document = makeDocument(1);
    // A hidden widget gets no paint events, so the count of 0 below would prove nothing without a
    // shown window.
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    ASSERT_TRUE(settlePreflight());
    ASSERT_EQ(indicator()->text(), QStringLiteral("No errors"));
    qv::services::PreflightService* preflight = document->preflightService();

    // The check after an edit ends within the delay: the indicator neither changes nor repaints.
    // What the first check's result changed: the indicator's size, then its picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Paints at once, so that nothing left over from the first check is counted once the filter is
    // in place.
    window->repaint();
    const PaintCount count(indicator());
    QStringList shown;
    preflight->setCheckDelay(0);
    edit(document);
    // The condition runs on each poll of the wait, so it also serves to sample the text while the
    // check is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shown.append(indicator()->text());
        return !preflight->isChecking() && preflight->isUpToDate();
    }, qv::test::kShellWaitMs));
    // Delivers a paint that is still queued, which would otherwise miss the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.filter(QStringLiteral("Checking")), QStringList());
    EXPECT_EQ(indicator()->text(), QStringLiteral("No errors"));
    EXPECT_EQ(count.paints, 0);

    // One that outlasts it says so, and its result is shown again when it ends.
    window->checkingShownAfterMs = 0;
    // The check is put off for ten times as long as the test waits, so it stays pending while
    // "Checking..." is looked for. Only checkNowIfPending() then lets it end in time for the
    // second wait.
    preflight->setCheckDelay(qv::test::kShellWaitMs * 10);
    edit(document);
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator()->text() == QStringLiteral("Checking..."); },
        qv::test::kShellWaitMs));
    preflight->checkNowIfPending();
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator()->text() == QStringLiteral("No errors"); },
        qv::test::kShellWaitMs));
}

TEST_F(StatusBarTest, ALongLayoutSaysHowFarItGotInTheTaskListUntilItEnds)
{
    // A story threaded through a frame on each of 100 pages, too long to lay out while it opens.
    constexpr int kPages = 100;
    qv::model::NewDocumentOptions options;
    options.pages = kPages;
    qv::model::Document built(options);
    DocumentBuilder builder(built);
    const QString paragraph = QStringLiteral("Words to set in a long threaded story. ").repeated(6);
    // 10 paragraphs for each of the 100 frames, 1000 in all, each of them the sentence six times
    // over.
    const qv::core::Id story = builder.addStory(
        QStringList(10 * kPages, paragraph).join(QChar(qv::model::kParagraphSeparator)));
    builder.build([&](qv::model::Draft& draft) {
        for (int page = 0; page < kPages; ++page) {
            const qv::core::Id frame = builder.addObjectTo(
                draft, qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(36, 36, 500, 700)), page);
            // The thread is recorded on both sides: the story lists its frames in page order, and
            // each frame names its story. The two have to agree.
            draft.story(story)->frames.append(frame);
            draft.object(frame)->story = story;
        }
    });
    const QString path = writeDocumentFile(QStringLiteral("long.qvlay"), *built.data());
    // Set before the file is opened, because the layout that is to be reported starts with it.
    window->layoutProgressShownAfterMs = 0;
    qv::services::OpenDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    auto* tasks = window->statusBar()->findChild<qv::ui::TaskProgressWidget*>(QStringLiteral("shell.tasks"));
    ASSERT_NE(tasks, nullptr);

    QList<int> reached;
    // The number of pages is put into the pattern, which then ends in "of 100"; the one group
    // captures the page reached.
    const QRegularExpression shown(QStringLiteral("^Laying out: page (\\d+) of %1$").arg(kPages));
    // Each poll notes the page shown, unless it is the one noted last. The wait ends with the
    // layout itself, not with a text, so the list holds whatever was seen on the way.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QToolButton* button : tasks->findChildren<QToolButton*>()) {
            const QRegularExpressionMatch match = shown.match(button->text());
            if (match.hasMatch() && (reached.isEmpty() || reached.constLast() != match.captured(1).toInt()))
                reached.append(match.captured(1).toInt());
        }
        return document->layoutService()->isComplete();
    }, qv::test::kShellWaitMs));
    // Gives the task list the chance to drop the finished task before it is looked at.
    QCoreApplication::processEvents();
    ASSERT_FALSE(reached.isEmpty());
    EXPECT_TRUE(std::is_sorted(reached.begin(), reached.end()));
    // A first number below 100 shows that progress was reported during the layout and not just at
    // its end.
    EXPECT_LT(reached.constFirst(), kPages);
    EXPECT_TRUE(tasks->taskIds().isEmpty());
    EXPECT_TRUE(tasks->isHidden());
}

TEST_F(StatusBarTest, WithoutADocumentTheNavigatorRests)
{
    // A document is opened and closed again so that the fields have had contents to clear.
    makeDocument(3);
    ASSERT_TRUE(window->closeAllDocuments());
    EXPECT_FALSE(pageField()->isEnabled());
    EXPECT_TRUE(pageField()->text().isEmpty());
    EXPECT_FALSE(zoomField()->isEnabled());
    EXPECT_TRUE(zoomField()->text().isEmpty());
    EXPECT_TRUE(part<QLabel>("shell.pageCount")->text().isEmpty());
    EXPECT_FALSE(part<QToolButton>("shell.previousPage")->isEnabled());
    EXPECT_FALSE(part<QToolButton>("shell.nextPage")->isEnabled());
    EXPECT_TRUE(indicator()->isHidden());
}

TEST_F(StatusBarTest, TheHintBannerFloatsCentredAboveTheStatusBar)
{
    qv::ui::HintBanner* banner = window->hintBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isHidden());
    // The offset is measured from the window's bottom edge: the preferred height of the status bar
    // and a gap of 14.
    EXPECT_EQ(banner->bottomOffset(), window->statusBar()->sizeHint().height() + 14);
    banner->textLabel()->setText(QStringLiteral("Tip"));
    banner->show();
    window->resize(900, 700);
    QCoreApplication::processEvents();
    banner->reposition();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the 1 added.
    EXPECT_EQ(banner->geometry().bottom() + 1, window->height() - banner->bottomOffset());
    EXPECT_EQ(banner->x(), (window->width() - banner->width()) / 2);
    // The spy has to be in place before the click. One click both reports the link once and hides
    // the banner.
    QSignalSpy link(banner, &qv::ui::HintBanner::linkActivated);
    banner->linkButton()->click();
    EXPECT_EQ(link.size(), 1);
    EXPECT_TRUE(banner->isHidden());
}

} // namespace
