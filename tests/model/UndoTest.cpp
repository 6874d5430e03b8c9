/*
 * Drives the history of a live document through typed keys, renames, macros, amendments and
 * limits, and checks the step labels, change announcements, clean state and revision that result.
 * The fixture first commits a text frame holding "Base", then connects its recorders, so a test
 * starts with two labels and no recorded changes. Edits go through a draft that is committed under
 * a label, and typing also passes a key by which the document decides whether to extend the
 * current step. Undo and redo then walk the recorded steps, and the expected label counts include
 * the two from the set-up.
 */
#include "model/document/Document.h"

#include "model/document/Draft.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace qv::model;
using qv::core::Id;

namespace {

/// The paragraph separator, which ends a typing run.
const QChar kReturn(kParagraphSeparator);

/// A document with one story "Base" in a frame, and helpers that edit it as the text editor would.
class UndoTest : public ::testing::Test
{
protected:
    // The frame is committed before the signals are connected, so its announcement is not recorded
    // and tests can count their own changes from zero.
    void SetUp() override
    {
        commit(QStringLiteral("Add Frame"), [this](Draft& d) {
            std::tie(frameId, storyId)
                = addTextFrameInDraft(d, QStringLiteral("Base"), QRectF(0, 0, 100, 50));
        });
        QObject::connect(&doc, &Document::changed, [this](const ChangeSet& c) { changes << c; });
        QObject::connect(&doc, &Document::cleanChanged, [this](bool c) { cleanSignals << c; });
    }

    // Returns false without running the edit when the document will not open one. With a key the
    // commit may merge into the current typing step; without one it is an ordinary step that ends
    // the run.
    bool commit(const QString& label, const std::function<void(Draft&)>& edit, const TypingKey* key = nullptr)
    {
        Document::Edit protocol(*doc.privateData());
        if (!protocol)
            return false;
        edit(protocol.draft());
        return key ? protocol.commit(label, *key) : protocol.commit(label);
    }

    void type(int pos, const QString& text)
    {
        // The key holds the position, the characters inserted, the characters removed and whether
        // the run ends here. It must describe the same change as the lambda below, since merging
        // is decided from the key.
        const TypingKey key { storyId, pos, int(text.size()), 0, text.contains(kReturn) };
        commit(QStringLiteral("Typing"),
            [&](Draft& d) { d.story(storyId)->insert(pos, makeStoryText(text, nullptr)); }, &key);
    }

    // Removes the character before pos, so pos must be at least 1. With pos 6 the key names
    // position 5, nothing inserted and one character removed.
    void backspace(int pos)
    {
        const TypingKey key { storyId, pos - 1, 0, 1, false };
        commit(QStringLiteral("Typing"), [&](Draft& d) { d.story(storyId)->remove(pos - 1, 1); }, &key);
    }

    void rename(const QString& name, const QString& label = QStringLiteral("Rename"))
    {
        commit(label, [&](Draft& d) { d.object(frameId)->name = name; });
    }

    // Reads the committed data afresh, so it follows undo and redo.
    QString text() const { return doc.data()->story(storyId)->plainText(); }

    Document doc;
    Id storyId = 0;
    Id frameId = 0;
    QList<ChangeSet> changes;
    QList<bool> cleanSignals;
};

} // namespace

TEST_F(UndoTest, TenKeystrokesAreOneStep)
{
    // "Base" is four characters long, so the keys land at 4 to 13, each where the last one ended.
    // Ten commits give ten announcements but one step.
    for (int i = 0; i < 10; ++i)
        type(4 + i, QStringLiteral("k"));
    EXPECT_EQ(doc.undoLabels(), (QStringList { QStringLiteral("New Document"), QStringLiteral("Add Frame"),
                                    QStringLiteral("Typing") }));
    EXPECT_EQ(changes.size(), 10);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(text(), QStringLiteral("Base"));
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(text(), QStringLiteral("Basekkkkkkkkkk"));
}

TEST_F(UndoTest, ReturnEndsTheRunAndBackspaceJoinsIt)
{
    type(4, QStringLiteral("a"));
    type(5, QStringLiteral("b"));
    backspace(6);
    backspace(5);
    // Here the text is back to "Base", and this removes its "e", one character before the run
    // began at 4.
    backspace(4); // deletes older text before the run's start, still ending at the run's end
    EXPECT_EQ(doc.undoLabels().size(), 3);
    EXPECT_EQ(text(), QStringLiteral("Bas"));

    type(3, QString(kReturn));
    EXPECT_EQ(doc.undoLabels().size(), 3) << "the Return merges, then ends the run";
    type(4, QStringLiteral("c"));
    EXPECT_EQ(doc.undoLabels().size(), 4);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(text(), QStringLiteral("Bas") + kReturn);
}

TEST_F(UndoTest, OtherEditsBreakTheRun)
{
    type(4, QStringLiteral("a"));
    doc.endTyping();
    type(5, QStringLiteral("b"));
    rename(QStringLiteral("x"));
    type(6, QStringLiteral("c"));
    type(0, QStringLiteral("d")); // not at the run's end
    // Five steps follow the initial two: "a", "b" after the explicit end, the rename, "c" after
    // it, and "d", which goes to position 0 while the run ends at 7.
    EXPECT_EQ(doc.undoLabels().size(), 2 + 5);
}

TEST_F(UndoTest, TypingAfterSaveIsANewStepAndUndoReturnsToClean)
{
    type(4, QStringLiteral("a"));
    doc.setClean();
    // Drops the signals of the steps so far, leaving the later list to show one change to dirty
    // and one back.
    cleanSignals.clear();
    type(5, QStringLiteral("b"));
    EXPECT_EQ(doc.undoLabels().size(), 4);
    EXPECT_FALSE(doc.isClean());
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.isClean());
    EXPECT_EQ(cleanSignals, (QList<bool> { false, true }));
}

TEST_F(UndoTest, DeferredMacroAnnouncesOnceAtTheEnd)
{
    const quint64 before = doc.revision();
    // A second argument of 1 holds announcements until the outermost macro ends; 0 announces at
    // each commit. The inner 0 does not override the outer 1.
    doc.beginMacro(QStringLiteral("Outer"), 1);
    doc.beginMacro(QStringLiteral("Inner"), 0);
    rename(QStringLiteral("a"));
    rename(QStringLiteral("b"));
    type(4, QStringLiteral("z"));
    EXPECT_FALSE(doc.endMacro());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(doc.endMacro());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().label, QStringLiteral("Outer"));
    EXPECT_EQ(changes.first().objects.size(), 1);
    EXPECT_EQ(changes.first().stories.size(), 1);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Outer"));
    // Two renames and one insertion make three revisions, though they are announced once and
    // undone together.
    EXPECT_EQ(doc.revision(), before + 3);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.revision(), before);
}

TEST_F(UndoTest, ImmediateMacroAnnouncesEachCommit)
{
    doc.beginMacro(QStringLiteral("Drag"), 0);
    rename(QStringLiteral("a"));
    rename(QStringLiteral("b"));
    rename(QStringLiteral("c"));
    EXPECT_TRUE(doc.endMacro());
    ASSERT_EQ(changes.size(), 3);
    for (const ChangeSet& c : std::as_const(changes))
        EXPECT_EQ(c.label, QStringLiteral("Drag"));
    EXPECT_EQ(doc.undoLabels().size(), 3);
}

TEST_F(UndoTest, UndoAsksAnOpenLiveEditToCloseFirst)
{
    // A drag holds its macro open; undo asks for it to close, then undoes the drag's step.
    doc.beginMacro(QStringLiteral("Drag"), 0);
    rename(QStringLiteral("a"));
    int asked = 0;
    // The request is emitted before the step is taken, and also when no macro is open, as the redo
    // below shows. The handler therefore tests isInMacro before closing.
    QObject::connect(&doc, &Document::historyStepRequested, [&] {
        ++asked;
        if (doc.isInMacro())
            doc.endMacro();
    });
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc.redoText(), QStringLiteral("Drag"));
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(doc.data()->object(frameId)->name, QStringLiteral("a"));
}

TEST_F(UndoTest, MacroThatCancelsOutRecordsNothing)
{
    doc.setClean();
    const auto before = doc.data();
    const QString oldName = before->object(frameId)->name;
    doc.beginMacro(QStringLiteral("Nudge"), 1);
    rename(QStringLiteral("a"));
    rename(oldName);
    EXPECT_FALSE(doc.endMacro());
    // Compares the data pointers, so the document must hold the very snapshot it had before, not
    // an equal copy.
    EXPECT_EQ(doc.data(), before);
    EXPECT_TRUE(doc.isClean());
    EXPECT_EQ(doc.undoLabels().size(), 2);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(UndoTest, CancelMacroClosesEveryLevelAndRevertsAnnounced)
{
    const auto before = doc.data();
    doc.beginMacro(QStringLiteral("Preview"), 0);
    // The outer level is immediate, so the rename is announced despite the inner 1, and cancelling
    // has to announce its reversal.
    doc.beginMacro(QStringLiteral("Inner"), 1);
    rename(QStringLiteral("a"));
    doc.cancelMacro();
    EXPECT_FALSE(doc.isInMacro());
    EXPECT_FALSE(doc.endMacro());
    EXPECT_EQ(doc.data(), before);
    ASSERT_EQ(changes.size(), 2) << "the commit and its reversal";
    EXPECT_EQ(changes.last().label, QStringLiteral("Preview"));
    EXPECT_EQ(doc.undoLabels().size(), 2);
}

TEST_F(UndoTest, AmendLastReplacesTheTopStep)
{
    rename(QStringLiteral("a"));
    const QStringList labels = doc.undoLabels();
    // The amendment's own label is dropped and the step keeps "Rename". One undo then goes back
    // past both names.
    EXPECT_TRUE(doc.amendLast([this] { rename(QStringLiteral("b"), QStringLiteral("Auto-Size Frame")); }));
    EXPECT_EQ(doc.undoLabels(), labels);
    EXPECT_EQ(changes.last().label, QStringLiteral("Rename"));
    ASSERT_TRUE(doc.undo());
    EXPECT_NE(doc.data()->object(frameId)->name, QStringLiteral("b"));
    EXPECT_NE(doc.data()->object(frameId)->name, QStringLiteral("a"));

    // With a redo branch the edit is a step of its own.
    EXPECT_FALSE(doc.amendLast([this] { rename(QStringLiteral("c"), QStringLiteral("Auto-Size Frame")); }));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Auto-Size Frame"));
    EXPECT_FALSE(doc.amendLast({}));
}

TEST_F(UndoTest, AmendKeepsTheTypingRun)
{
    type(4, QStringLiteral("a"));
    EXPECT_TRUE(doc.amendLast([this] { rename(QStringLiteral("grown")); }));
    type(5, QStringLiteral("b"));
    EXPECT_EQ(doc.undoLabels().size(), 3);
    EXPECT_EQ(text(), QStringLiteral("Baseab"));
}

TEST_F(UndoTest, AmendingTheSavedStepMakesItDirty)
{
    rename(QStringLiteral("a"));
    doc.setClean();
    doc.amendLast([this] { rename(QStringLiteral("b")); });
    EXPECT_FALSE(doc.isClean());
}

TEST_F(UndoTest, UndoLimit)
{
    for (int i = 0; i < 510; ++i)
        rename(QString::number(i));
    // The extra label is the oldest state, which cannot be undone.
    EXPECT_EQ(doc.undoLabels().size(), 501) << "the default limit keeps 500 steps";

    doc.setUndoLimit(2);
    EXPECT_EQ(doc.undoLabels().size(), 3);
    EXPECT_TRUE(doc.undo());
    EXPECT_TRUE(doc.undo());
    EXPECT_FALSE(doc.undo());
    // The last name was "509", so two undos lead to "507".
    EXPECT_EQ(doc.data()->object(frameId)->name, QStringLiteral("507"));

    doc.setUndoLimit(0);
    EXPECT_EQ(doc.undoLabels().size(), 3) << "redo entries stay until the next step";
    EXPECT_TRUE(doc.canRedo());
    rename(QStringLiteral("new"));
    // Even with a limit of 0 the newest step stays undoable, beside the label of the oldest state.
    EXPECT_EQ(doc.undoLabels().size(), 2);
    EXPECT_TRUE(doc.undo());
    EXPECT_FALSE(doc.canUndo());
}

TEST_F(UndoTest, ReadOnlyRefusesUndo)
{
    rename(QStringLiteral("a"));
    doc.setReadOnly(true);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.undo());
    EXPECT_TRUE(doc.undoText().isEmpty());
    doc.setReadOnly(false);
    EXPECT_TRUE(doc.undo());
    EXPECT_EQ(changes.last().kind, int(ChangeSet::undo));
    EXPECT_EQ(changes.last().label, QStringLiteral("Rename"));
    EXPECT_TRUE(doc.redo());
    EXPECT_EQ(changes.last().kind, int(ChangeSet::redo));
}
