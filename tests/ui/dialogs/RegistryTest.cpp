// The registry's checks and its single Find/Change window with the find text taken from a short
// selection.

#include "DialogsFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/search/FindChangeDialog.h"

#include <QLineEdit>

namespace {

using qv::test::DialogTest;
using qv::ui::DocumentCheck;

// The same table runs twice, first with no document open and then with one read-only document, so
// newDocument() must stay between the two loops. checkedDocument() returns the document when the
// check passes, and null with one hint when it does not.
TEST_F(DialogTest, EachCheckHasItsHints)
{
    struct CheckCase
    {
        DocumentCheck check;
        const char* noDocument;
        const char* readOnly; ///< empty: a read-only document passes
    };
    const CheckCase cases[] = {
        { DocumentCheck::WritableOrNew, "Open or create a document first", "This document is read-only" },
        { DocumentCheck::Writable, "Open a document first", "This document is read-only" },
        { DocumentCheck::Open, "Open a document first", "" },
    };
    for (const CheckCase& c : cases) {
        // Hints pile up on the shell and the comparison below takes the whole list, so each case
        // starts from an empty one.
        shell->hints.clear();
        EXPECT_EQ(qv::ui::checkedDocument(context(), c.check), nullptr);
        EXPECT_EQ(shell->hints, QStringList { QLatin1String(c.noDocument) });
    }
    qv::services::OpenDocument* open = newDocument();
    open->document()->setReadOnly(true);
    for (const CheckCase& c : cases) {
        shell->hints.clear();
        const bool passes = QLatin1String(c.readOnly).isEmpty();
        EXPECT_EQ(qv::ui::checkedDocument(context(), c.check), passes ? open : nullptr);
        EXPECT_EQ(shell->hints, passes ? QStringList() : QStringList { QLatin1String(c.readOnly) });
    }
}

// No document is created here, so each id has to end in the hint. The check after the loop then
// shows that none of the eight opened a modal dialog.
TEST_F(DialogTest, TheDocumentDialogsAskToOpenOrCreateADocument)
{
    qv::ui::registerDocumentDialogs(*shell, context());
    for (const char* id : { "documentSetup", "marginsAndColumns", "numberingAndSection", "footnoteOptions",
             "tableOfContents", "textFrameOptions", "gridSettings", "colorSettings" }) {
        shell->hints.clear();
        shell->openDialog(QLatin1String(id));
        EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Open or create a document first") }) << id;
    }
    EXPECT_TRUE(shell->modalDialogs.isEmpty());
}

TEST_F(DialogTest, FindChangeIsOneWindowWhoseFindFieldTakesAShortSelection)
{
    qv::ui::registerEditDialogs(*shell, context());
    qv::services::OpenDocument* open = newDocument();
    // Offsets in the story: the "a"s take 0 to 79, the "b"s 80 to 160, "end" 161 to 163, the
    // paragraph end 164 and "next" 165 to 168. The selection from 161 to 169 is therefore only
    // eight characters long, and it is the paragraph end, not the length, that keeps it out of the
    // field.
    const QString eighty(80, QLatin1Char('a'));
    // "a"x80, then "b"x81, then a paragraph end inside "end\u2029next".
    const qv::core::Id story
        = addTextStory(open->document(), eighty + QString(81, QLatin1Char('b')) + QStringLiteral("end\u2029next"));

    struct SeedCase
    {
        int anchor;
        int cursor;
        QString seeded; ///< empty: the field stays empty
    };
    const SeedCase cases[] = {
        { 0, 80, eighty },
        { 80, 0, eighty }, // selected backwards
        { 80, 161, QString() }, // 81 characters
        { 161, 169, QString() }, // across the paragraph end
        { 5, 5, QString() }, // a caret
    };
    QLineEdit* field = nullptr;
    for (const SeedCase& c : cases) {
        open->selection()->setText(story, c.anchor, c.cursor);
        shell->openDialog(QStringLiteral("findChange"));
        const QList<qv::ui::FindChangeDialog*> windows
            = shell->mainWindow->findChildren<qv::ui::FindChangeDialog*>(QString(), Qt::FindDirectChildrenOnly);
        // A count of one after every round shows that opening again adds no second window.
        ASSERT_EQ(windows.size(), 1);
        EXPECT_TRUE(windows.constFirst()->isVisible());
        EXPECT_FALSE(windows.constFirst()->isModal());
        field = windows.constFirst()->findChild<QLineEdit*>(QStringLiteral("findChange.find"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), c.seeded) << c.anchor << "-" << c.cursor;
        EXPECT_EQ(field->selectedText(), c.seeded);
        // Text left in the field would win over the next selection: without this, the 81-character
        // case would still find the 80 "a"s of the case before.
        field->clear();
    }
    // A field holding text keeps it.
    field->setText(QStringLiteral("typed"));
    // Ten "a"s are short enough to fill an empty field, so finding "typed" afterwards shows that
    // text already there goes first.
    open->selection()->setText(story, 0, 10);
    shell->openDialog(QStringLiteral("findChange"));
    EXPECT_EQ(field->text(), QStringLiteral("typed"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("typed"));
}

} // namespace
