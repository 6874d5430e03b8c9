// The hot text interaction: clicks and drags, keys, the temporary editor and Tab between fields.

#include "ControlsTestSupport.h"

#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace qv::ui;
using qv::ui::test::InteractionSpies;

namespace {

/// A window holding hot texts at given places, shown and active so that focus moves for real.
class HotTextHost : public ::testing::Test
{
protected:
    // The second widget accepts focus, so a test can move the focus off a hot text. It sits in the
    // lower right corner, clear of the fields.
    void SetUp() override
    {
        host.resize(300, 120);
        other = new QWidget(&host);
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(250, 90, 40, 20);
    }

    // Call this before showActive(): a child added to a window already shown stays hidden until it
    // is shown itself. There is no layout, so the field takes its size hint here; the host owns
    // it.
    ScrubValue* addField(const QPoint& at)
    {
        auto* field = new ScrubValue(&host);
        field->move(at);
        field->resize(field->sizeHint());
        return field;
    }

    // Needed by tests that depend on real focus changes, as focus moves only within an active
    // window. Tests that send events straight to a field or its editor do without it.
    void showActive()
    {
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    QWidget host;
    QWidget* other = nullptr;
};

} // namespace

// The limit between click and scrub lies between 2 and 3 pixels, in both directions. Once passed,
// the whole movement counts: 3 pixels give the value 3, with nothing taken off for the limit. The
// counts read started/changed/finished, so a click that only opens the editor leaves 0/0/0.
TEST_F(HotTextHost, SmallMoveIsAClickAndThreePixelsScrub)
{
    struct Case
    {
        double move;
        bool opensEditor;
        double value;
    };
    for (const Case c : {Case{2.0, true, 0.0}, Case{-2.0, true, 0.0}, Case{3.0, false, 3.0}, Case{-3.0, false, -3.0}}) {
        ScrubValue* field = addField({10, 10});
        InteractionSpies spies(field, &ScrubValue::valueChanged);
        qv::ui::test::dragLeft(field, {8, 8}, {{8 + c.move, 8}});
        EXPECT_EQ(field->editor() != nullptr, c.opensEditor) << c.move;
        EXPECT_EQ(field->value(), c.value) << c.move;
        EXPECT_EQ(spies.counts(), c.opensEditor ? "0/0/0" : "1/1/1") << c.move;
        // The next case places a new field at the same spot, with value 0 and no editor open.
        delete field;
    }
}

TEST_F(HotTextHost, TypedDigitOpensTheEditorWithIt)
{
    ScrubValue* field = addField({10, 10});
    showActive();
    field->setFocus();
    InteractionSpies spies(field, &ScrubValue::valueChanged);
    QTest::keyClick(field, Qt::Key_7);
    ASSERT_TRUE(field->editor());
    EXPECT_EQ(field->editor()->text(), QStringLiteral("7"));
    // The cursor stands behind the digit and nothing is selected, so the next key adds to the
    // entry. With the 7 selected, typing 72 would leave only the 2.
    EXPECT_EQ(field->editor()->cursorPosition(), 1);
    EXPECT_FALSE(field->editor()->hasSelectedText());
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_FALSE(field->editor());
    EXPECT_EQ(field->value(), 7);
    EXPECT_EQ(spies.counts(), "1/1/1");
    EXPECT_TRUE(field->hasFocus()) << "the focus comes back from the editor";
}

TEST_F(HotTextHost, OperatorKeysOpenTheEditorButChordsDoNot)
{
    ScrubValue* field = addField({10, 10});
    showActive();
    field->setFocus();
    // A digit held with one of these modifiers is a shortcut, not an entry, and has to leave the
    // field closed.
    for (const Qt::KeyboardModifier chord : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        QTest::keyClick(field, Qt::Key_5, chord);
        EXPECT_FALSE(field->editor()) << chord;
    }
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_FALSE(field->editor());
    // An operator opens the editor like a digit and becomes its first character; the letter before
    // it did not.
    QTest::keyClick(field, '*');
    ASSERT_TRUE(field->editor());
    EXPECT_EQ(field->editor()->text(), QStringLiteral("*"));
}

TEST_F(HotTextHost, UnchangedEntryEmitsNothing)
{
    ScrubValue* field = addField({10, 10});
    field->setValue(12.5);
    showActive();
    field->setFocus();
    InteractionSpies spies(field, &ScrubValue::valueChanged);
    // These keys open the editor on the present value with the whole text selected, so typing
    // replaces it. Committing the same text closes the editor without starting an interaction.
    for (const Qt::Key opener : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(field, opener);
        ASSERT_TRUE(field->editor()) << opener;
        EXPECT_EQ(field->editor()->text(), QStringLiteral("12.5"));
        EXPECT_EQ(field->editor()->selectedText(), QStringLiteral("12.5"));
        QTest::keyClick(field->editor(), Qt::Key_Return);
        EXPECT_FALSE(field->editor());
    }
    // Spaces around the same text are no change either.
    field->openEditor(QString());
    field->editor()->setText(QStringLiteral("  12.5 "));
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(spies.counts(), "0/0/0");
}

// Escape and loss of focus end an entry in opposite ways: the first drops the typed 5 and keeps 0,
// the second commits it as one complete interaction.
TEST_F(HotTextHost, EscapeDiscardsAndFocusOutCommits)
{
    ScrubValue* field = addField({10, 10});
    showActive();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_5);
    QTest::keyClick(field->editor(), Qt::Key_Escape);
    EXPECT_FALSE(field->editor());
    EXPECT_EQ(field->value(), 0);

    // Created after the discarded entry, so the counts cover the commit on focus out alone.
    InteractionSpies spies(field, &ScrubValue::valueChanged);
    QTest::keyClick(field, Qt::Key_5);
    ASSERT_TRUE(field->editor());
    // The commit happens within this call, so the checks below need no event loop. Unlike Return,
    // it must not hand the focus back to the field, or the widget just clicked would lose it at
    // once.
    other->setFocus(); // as a click elsewhere does
    EXPECT_FALSE(field->editor());
    EXPECT_EQ(field->value(), 5);
    EXPECT_EQ(spies.counts(), "1/1/1");
    EXPECT_TRUE(other->hasFocus()) << "committing on focus out leaves the focus where it went";
}

TEST_F(HotTextHost, RejectedEntryChangesNothing)
{
    ScrubValue* field = addField({10, 10});
    field->setValue(3);
    InteractionSpies spies(field, &ScrubValue::valueChanged);
    // An operator without its second operand cannot be evaluated. The editor closes all the same,
    // the 3 stays and no signal is sent.
    field->openEditor(QStringLiteral("2*"));
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_FALSE(field->editor());
    EXPECT_EQ(field->value(), 3);
    EXPECT_EQ(spies.counts(), "0/0/0");
}

TEST_F(HotTextHost, DisablingDiscardsTheEditor)
{
    ScrubValue* field = addField({10, 10});
    field->openEditor(QStringLiteral("9"));
    // The pending 9 is dropped and not committed, so the value is still 0.
    field->setEnabled(false);
    EXPECT_FALSE(field->editor());
    EXPECT_EQ(field->value(), 0);
    field->openEditor(QString());
    EXPECT_FALSE(field->editor()) << "a disabled hot text opens no editor";
    // Press and release on one spot would open the editor of an enabled field.
    qv::ui::test::dragLeft(field, {5, 5}, {{5, 5}});
    EXPECT_FALSE(field->editor());
}

// Key steps that follow one another are joined: the first starts the interaction, each changes the
// value, and the finish waits for a timer. Four steps up and one down give 4 - 1 = 3 with one
// start, five changes and no finish yet.
TEST_F(HotTextHost, HeldArrowKeyIsOneInteraction)
{
    ScrubValue* field = addField({10, 10});
    showActive();
    field->setFocus();
    InteractionSpies spies(field, &ScrubValue::valueChanged);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(field->value(), 3);
    EXPECT_EQ(spies.counts(), "1/5/0");
    QTimer* timer = qv::ui::test::finishTimerOf(field);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 450);
    EXPECT_TRUE(timer->isSingleShot());
    // Fired by hand, so the test does not wait out the 450 ms.
    ASSERT_TRUE(qv::ui::test::fireTimer(timer));
    EXPECT_EQ(spies.counts(), "1/5/1");

    // A step that changes nothing starts nothing.
    field->setRange(0, 3);
    // The value 3 is now the upper limit, so the step up is cut back to 3. With no change there is
    // no start, and the timer must stay idle or it would send a finish without one.
    QTest::keyClick(field, Qt::Key_Right);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(spies.counts(), "1/5/1");
}

TEST_F(HotTextHost, FocusOutAndPressEndTheKeyInteraction)
{
    ScrubValue* field = addField({10, 10});
    showActive();
    field->setFocus();
    InteractionSpies spies(field, &ScrubValue::valueChanged);
    QTest::keyClick(field, Qt::Key_Up);
    // Losing the focus finishes the interaction at once, without waiting for the timer.
    other->setFocus();
    EXPECT_EQ(spies.counts(), "1/1/1");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Up);
    // A press finishes the pending key interaction too, before any scrub of its own. The press
    // alone starts nothing, so the counts stop at two of each.
    qv::ui::test::sendMouse(field, QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(spies.counts(), "2/2/2");
}

TEST_F(HotTextHost, TabMovesThroughTheRowAndWraps)
{
    // The property marks the widget whose hot texts form one Tab chain.
    host.setProperty("hotTextRow", true);
    ScrubValue* first = addField({10, 10});
    ScrubValue* second = addField({80, 10});
    ScrubValue* third = addField({150, 10});
    showActive();
    // From the last field Tab wraps to the first, whose editor opens with its text selected.
    third->openEditor(QStringLiteral("4"));
    QTest::keyClick(third->editor(), Qt::Key_Tab);
    EXPECT_FALSE(third->editor());
    EXPECT_EQ(third->value(), 4) << "Tab commits the entry it leaves";
    ASSERT_TRUE(first->editor());
    EXPECT_EQ(first->editor()->selectedText(), QStringLiteral("0.0"));

    // Going backwards may arrive as Tab with Shift or as Backtab; both have to work. The first
    // step wraps from the first field to the third, the next goes on to the second.
    QTest::keyClick(first->editor(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(third->editor());
    QTest::keyClick(third->editor(), Qt::Key_Backtab);
    ASSERT_TRUE(second->editor());

    // Hidden and disabled hot texts are skipped; alone in its row, Tab just commits.
    second->closeEditor(false);
    second->hide();
    first->openEditor(QString());
    QTest::keyClick(first->editor(), Qt::Key_Tab);
    ASSERT_TRUE(third->editor());
    third->closeEditor(false);
    third->setEnabled(false);
    first->openEditor(QStringLiteral("8"));
    QTest::keyClick(first->editor(), Qt::Key_Tab);
    EXPECT_FALSE(first->editor());
    EXPECT_FALSE(third->editor());
    EXPECT_EQ(first->value(), 8);
}

// Fields whose tops differ by at most half a height count as one row and are visited from left to
// right. With a height of 18 the tops are 10, 19 and 38: the first two share a row, the third
// starts the next. Sorted by top alone, Tab from the left field would go to the one below instead
// of the right one.
TEST_F(HotTextHost, RowsGroupTopsWithinHalfAHeight)
{
    host.setProperty("hotTextRow", true);
    const int height = ScrubValue().sizeHint().height();
    ScrubValue* right = addField({120, 10});
    ScrubValue* left = addField({10, 10 + height / 2}); // as high as the first row allows
    // More than a height under the left field, so it falls outside the row whichever of the two
    // tops is taken as its start.
    ScrubValue* below = addField({10, 10 + height / 2 + 1 + height});
    showActive();
    QList<ScrubValue*> visited;
    ScrubValue* current = left;
    for (int i = 0; i < 3; ++i) {
        current->openEditor(QString());
        QTest::keyClick(current->editor(), Qt::Key_Tab);
        // Tab closes the editor it leaves, so the open one tells where it went. If none opened,
        // the same field would be recorded again and the order below would not match.
        for (ScrubValue* field : {right, left, below}) {
            if (field->editor())
                current = field;
        }
        visited.append(current);
    }
    EXPECT_EQ(visited, (QList<ScrubValue*>{right, below, left}));
}

// Neither the boxes nor the host carry the row property, so the search widens by level: the first
// box holds only the field itself, the host above it also holds the neighbour in the second box.
TEST_F(HotTextHost, TabWithoutARowLooksAtTheParentThenTheGrandparent)
{
    auto* boxA = new QWidget(&host);
    auto* boxB = new QWidget(&host);
    boxA->setGeometry(0, 0, 140, 60);
    boxB->setGeometry(150, 0, 140, 60);
    auto* a = new ScrubValue(boxA);
    auto* b = new ScrubValue(boxB);
    a->move(10, 10);
    b->move(10, 10);
    showActive();
    a->openEditor(QString());
    QTest::keyClick(a->editor(), Qt::Key_Tab);
    EXPECT_TRUE(b->editor()) << "alone under its parent, the field finds its neighbour one level up";
}

// The editor is wider than the space right of the field and has to shift left. At its least width
// of 56 it would start at 100 - 56 = 44 instead of 80. The right edge is 99 because QRect::right()
// is left + width - 1.
TEST_F(HotTextHost, EditorStaysInsideItsParent)
{
    host.resize(100, 40);
    ScrubValue* field = addField({80, 10});
    field->openEditor(QString());
    ASSERT_TRUE(field->editor());
    const QRect editor = field->editor()->geometry();
    EXPECT_GE(editor.width(), 56);
    EXPECT_EQ(editor.right(), 99);
    // One pixel of tolerance, as the two centres can round differently when the heights are odd
    // and even.
    EXPECT_LE(std::abs(editor.center().y() - field->geometry().center().y()), 1) << "centred on the field";
    EXPECT_EQ(field->editor()->parentWidget(), &host);
    field->closeEditor(false);

    host.resize(40, 40); // narrower than the editor: it starts at the left edge
    field->move(10, 10);
    field->openEditor(QString());
    EXPECT_EQ(field->editor()->geometry().left(), 0);
}

// With no parent to hold the editor, it goes into the field itself and is placed in the field's
// own coordinates, hence the left edge at 0.
TEST(HotText, EditorOfAFieldWithoutParentIsItsChild)
{
    ScrubValue field;
    field.resize(field.sizeHint());
    field.openEditor(QStringLiteral("1"));
    ASSERT_TRUE(field.editor());
    EXPECT_EQ(field.editor()->parentWidget(), &field);
    EXPECT_EQ(field.editor()->geometry().left(), 0);
}

TEST(HotText, SizeFollowsTheDisplayText)
{
    ScrubValue field;
    const QSize small = field.sizeHint();
    EXPECT_GE(small.height(), 18);
    EXPECT_EQ(field.minimumSizeHint(), small);
    field.setValue(123456);
    EXPECT_GT(field.sizeHint().width(), small.width());
    // The width is that of the displayed text in the interface font plus 5 pixels, so it has to be
    // worked out anew when the value changes.
    EXPECT_EQ(field.sizeHint().width(), QFontMetrics(Theme::uiFont()).horizontalAdvance(field.displayText()) + 5);
}
