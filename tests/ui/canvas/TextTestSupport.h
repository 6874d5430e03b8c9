#pragma once

// The canvas with the type tool over a page of 300 x 200 points: text frames made through the
// document, real keys and mouse events sent to the view, the story, the selection and the undo
// list read back.

#include "ToolTestSupport.h"

#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "text/query/CaretGeometry.h"
#include "ui/canvas/text/TextEditor.h"

#include <QTest>

namespace qv::ui::test {

/// A shown canvas with the type tool current and the keyboard focus.
class CanvasTextTest : public CanvasToolTest
{
protected:
    CanvasTextTest()
    {
        useTool(QStringLiteral("type"));
        view->activateWindow();
        view->setFocus();
    }

    TextEditor* editor() const { return TextEditor::of(view); }

    /// Waits for the layout of the latest edit.
    void settle() { EXPECT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs)); }

    /// A text frame holding `text` (paragraphs split by U+2029), laid out.
    core::Id addFrame(const QString& text, const QRectF& rect = QRectF(20, 20, 260, 160))
    {
        const core::Id frame = builder().addTextFrame(text, rect);
        settle();
        return frame;
    }

    core::Id storyOf(core::Id frame) const { return document->data()->object(frame)->story; }
    QString textOf(core::Id story) const { return document->data()->story(story)->plainText(); }
    model::Selection::TextRange range() const { return open->selection()->text(); }
    model::Selection::CellRange cells() const { return open->selection()->cells(); }

    /// A caret at `pos` of `story`.
    void caret(core::Id story, int pos) { ASSERT_TRUE(editor()->setTextSelection(story, pos, pos)); }

    /// Keys typed on the canvas, one press and release each, the layout following every one.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(view, c.toLatin1() ? c.toLatin1() : ' ');
            settle();
        }
    }
    /// A key with modifiers and the text it types.
    void key(Qt::Key code, Qt::KeyboardModifiers modifiers = {}, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        sendKey(press);
        QCoreApplication::sendEvent(view, &release);
        settle();
    }
    /// A key press as a keyboard delivers it: the shortcut override first, then the press;
    /// whether the view took it.
    bool sendKey(QKeyEvent& press)
    {
        QKeyEvent overrideEvent(QEvent::ShortcutOverride, press.key(), press.modifiers(), press.text());
        QCoreApplication::sendEvent(view, &overrideEvent);
        QCoreApplication::sendEvent(view, &press);
        return press.isAccepted();
    }

    /// Where a story position is on the view, in pixels: the middle of its caret.
    QPoint pointOf(core::Id story, int pos) const
    {
        const text::CaretGeometry caret = text::locate(view->layoutSnapshot(), { story, pos }, false);
        const int entry = view->viewSpreadIndex(render::SpreadRef { caret.spread, caret.master });
        return view->spreadToView(entry, caret.caretLine.center()).toPoint();
    }
};

} // namespace qv::ui::test
