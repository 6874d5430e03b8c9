/*
 * Checks how the shell answers the user outside its menus: message boxes, counted texts, the file
 * dialog, links, the window title, dropped files and the message of a later start. The message box
 * and text cases call free functions and need no window, while the others work on the fixture's
 * window and session. Those set `answers` before a call that asks a question, and call
 * settleOpening() after one that opens files, before they count the session's documents.
 */
#include "ShellFixture.h"

#include "ui/contracts/ShellText.h"
#include "ui/widgets/state/UiState.h"

#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

using qv::test::ShellTest;

/// A request with the given buttons and escape index.
qv::ui::MessageRequest requestWith(const QStringList& buttons, int escape)
{
    // The fields are filled by position. The 0 is the default button, so the first label given
    // becomes the default, as the first test reads back with "Save".
    return { QStringLiteral("question"), QStringLiteral("Title"), QStringLiteral("Text"), {}, buttons, 0, escape,
        QMessageBox::Question };
}

// An escape index of -1 names no button, so the box itself has to make the last of several buttons
// the one Escape presses. The answer 2 is the position of "Cancel" in the request's list.
TEST(MessageBoxes, EscapeTakesTheLastButtonWithTheRejectRole)
{
    const qv::ui::MessageRequest request
        = requestWith({ QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel") }, -1);
    const std::unique_ptr<QMessageBox> box = qv::ui::makeMessageBox(request, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("question"));
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 3);
    QStringList roles;
    // Buttons are looked up by label, so the check does not depend on the order in which buttons()
    // returns them.
    for (const char* label : { "Save", "Don't Save", "Cancel" }) {
        const auto found = std::find_if(buttons.cbegin(), buttons.cend(),
            [label](const QAbstractButton* button) { return button->text() == QLatin1String(label); });
        ASSERT_NE(found, buttons.cend());
        roles.append(QString::number(box->buttonRole(*found)));
    }
    EXPECT_EQ(roles, QStringList({ QString::number(QMessageBox::ActionRole), QString::number(QMessageBox::ActionRole),
                         QString::number(QMessageBox::RejectRole) }));
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Save"));
    box->show();
    // The box is shown and not executed, so the key can be sent from here without a nested event
    // loop blocking the test.
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_EQ(qv::ui::messageBoxAnswer(*box, request), 2);
}

// A lone button keeps the ActionRole although it is also the last one. Closing the box without a
// click still has to give an answer, and index 0 is the one there is.
TEST(MessageBoxes, ASingleButtonActsAndClosingAnswersIt)
{
    const qv::ui::MessageRequest request = requestWith({ QStringLiteral("OK") }, -1);
    const std::unique_ptr<QMessageBox> box = qv::ui::makeMessageBox(request, nullptr);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttonRole(box->buttons().constFirst()), QMessageBox::ActionRole);
    box->show();
    box->close();
    EXPECT_EQ(qv::ui::messageBoxAnswer(*box, request), 0);
}

TEST(ShellText, CountsTakeTheSingularOnlyForOne)
{
    // The plural text is a pattern whose %1 takes the number, while the singular text is used as
    // it is. Zero counts as plural.
    EXPECT_EQ(qv::ui::countText(0, QStringLiteral("one link"), QStringLiteral("%1 links")), QStringLiteral("0 links"));
    EXPECT_EQ(qv::ui::countText(1, QStringLiteral("one link"), QStringLiteral("%1 links")), QStringLiteral("one link"));
    EXPECT_EQ(qv::ui::countText(12, QStringLiteral("one link"), QStringLiteral("%1 links")), QStringLiteral("12 links"));
    EXPECT_EQ(qv::ui::escapeMnemonics(QStringLiteral("Print & Proof &&")), QStringLiteral("Print && Proof &&&&"));
}

TEST_F(ShellTest, AFileDialogOfAnUnknownModeAsksNothing)
{
    // Without the hook, askFileName() runs its own code instead of the fixture's. Mode 3 must then
    // return an empty list, as a dialog left open would hold up the test.
    window->fileDialogHook = nullptr;
    qv::ui::FileDialogRequest request;
    request.mode = 3;
    EXPECT_TRUE(window->askFileName(request).isEmpty());
}

TEST_F(ShellTest, OnlyWebAndMailLinksAreOpened)
{
    qv::ui::UiState* state = window->uiState();
    state->setProperty("qv.openUrl", QStringLiteral(" example.com "));
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls.constFirst(), QUrl(QStringLiteral("http://example.com")));
    // The window clears the property once it has handled it. Qt reports no change when a dynamic
    // property is set to the value it already has, so a second request for the same link would
    // otherwise go unnoticed.
    EXPECT_FALSE(state->property("qv.openUrl").isValid());
    // The same link asked for again opens again.
    state->setProperty("qv.openUrl", QStringLiteral(" example.com "));
    state->setProperty("qv.openUrl", QStringLiteral("mailto:desk@example.com"));
    EXPECT_EQ(openedUrls.size(), 3);

    // A refused link is named in the toast exactly as it was given, and the count of opened links
    // stays at 3.
    for (const char* refused : { "file:///etc/passwd", "javascript:alert(1)", "smb://server/share" }) {
        state->setProperty("qv.openUrl", QLatin1String(refused));
        EXPECT_EQ(qv::test::toastText(window.get()), QStringLiteral("This link cannot be opened: %1").arg(QLatin1String(refused)));
    }
    EXPECT_EQ(openedUrls.size(), 3);
}

TEST_F(ShellTest, TheTitleNamesTheDocumentAndItsState)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvane Sellevon"));
    qv::services::OpenDocument* document = open(writeDocumentFile(QStringLiteral("Brochure.qvlay")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brochure \u2013 Quorvane Sellevon"));
    edit(document);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brochure* \u2013 Quorvane Sellevon"));
    // Answer 1 is "Don't Save", so the edited document closes and the title falls back to the
    // program's name alone.
    answers = { 1 };
    ASSERT_TRUE(window->closeDocument());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvane Sellevon"));
}

TEST_F(ShellTest, DroppedDocumentsOpenFirstThenTheRestIsPlaced)
{
    const QString document = writeDocumentFile(QStringLiteral("drop.qvlay"));
    const QString picture = filePath(QStringLiteral("picture.png"));
    qv::test::putFile(picture, "not really a picture");
    QMimeData data;
    // The web address between the two files is left out, and the files keep the order in which
    // they were dropped.
    data.setUrls({ QUrl::fromLocalFile(picture), QUrl(QStringLiteral("https://example.com/x.png")),
        QUrl::fromLocalFile(document) });
    EXPECT_EQ(qv::ui::localFilesFromMimeData(&data), QStringList({ picture, document }));
    EXPECT_TRUE(qv::ui::localFilesFromMimeData(nullptr).isEmpty());

    // The document opens first; the picture then goes to its canvas, which takes it.
    window->handleDroppedFiles({ picture, document, files.path() });
    ASSERT_TRUE(settleOpening());
    // The last dropped path is the fixture's folder, which adds no document, so the count is 1.
    EXPECT_EQ(session()->documents().size(), 1);
    EXPECT_EQ(qv::test::toastText(window.get()), QString());
    answers = { 1 };
    ASSERT_TRUE(window->closeDocument());
    window->handleDroppedFiles({ picture });
    EXPECT_EQ(qv::test::toastText(window.get()),
        QStringLiteral("Open or create a document first, then drop files to place them"));
}

TEST_F(ShellTest, ALaterStartRestoresTheWindowAndOpensOnlyItsDocuments)
{
    const QString document = writeDocumentFile(QStringLiteral("forwarded.qvlay"));
    window->showMinimized();
    // The first entry of the message is the path of the program and is not opened as a document.
    window->onInstanceMessage({ QStringLiteral("/usr/bin/QuorvaneSellevon") });
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(session()->documents().isEmpty());

    // The document is named twice among options that start with a dash. One tab must come of it,
    // with no attempt to open the options.
    window->onInstanceMessage({ QStringLiteral("/usr/bin/QuorvaneSellevon"), document, QStringLiteral("-x"),
        QStringLiteral("--activation-token=abc"), document });
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(session()->documents().size(), 1);
    EXPECT_EQ(session()->documents().constFirst()->filePath(), document);
}

} // namespace
