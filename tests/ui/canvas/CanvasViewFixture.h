#pragma once

// A canvas view attached to a real Session and UI state, with documents made through the
// Session, a tool that records what reaches it, and waits for the background tiles.

#include "CanvasSettling.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/tiles/CanvasTileCache.h"
#include "ui/canvas/tool/Tool.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/contracts/ShellContext.h"
#include "ui/widgets/state/UiState.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qv::ui::test {

/// Longest a canvas test waits for the background tiles; never reached when they come.
inline constexpr int kTileWaitMs = 20000;

/// A tool that records the calls it gets and answers as told.
class RecordingTool : public Tool
{
public:
    RecordingTool(CanvasView* view, const QString& id)
        : Tool(view, id)
    { }

    void activate() override { calls.append(QStringLiteral("activate")); }
    void deactivate() override { calls.append(QStringLiteral("deactivate")); }
    void reset() override { calls.append(QStringLiteral("reset")); }
    void commitPendingGesture() override { calls.append(QStringLiteral("commit")); }
    void mousePress(const ToolEvent& event) override
    {
        calls.append(QStringLiteral("press"));
        presses.append(event);
    }
    void mouseMove(const ToolEvent& event) override { moves.append(event); }
    void mouseRelease(const ToolEvent& event) override
    {
        calls.append(QStringLiteral("release"));
        releases.append(event);
    }
    bool keyPress(QKeyEvent* event) override
    {
        keys.append(event->key());
        return claimKeys;
    }
    bool cancel() override
    {
        calls.append(QStringLiteral("cancel"));
        return cancelAnswer;
    }
    bool wantsKey(QKeyEvent* event) override { return wantedKey != 0 && event->key() == wantedKey; }
    bool acceptsInputMethod() override { return takesInputMethod; }
    void inputMethodEvent(QInputMethodEvent* event) override { committed += event->commitString(); }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) override
    {
        return query == Qt::ImCursorRectangle ? QVariant(QRectF(10, 20, 1, 12)) : QVariant();
    }

    QStringList calls;
    QList<ToolEvent> presses;
    QList<ToolEvent> moves;
    QList<ToolEvent> releases;
    QList<int> keys;
    bool claimKeys = false;
    bool cancelAnswer = false;
    int wantedKey = 0;
    bool takesInputMethod = false;
    QString committed;
};

/// Points SELLEVON_SETTINGS_DIR at a folder of its own for its life: the switches one test
/// saves reach no other test.
class OwnSettingsFolder
{
public:
    OwnSettingsFolder()
        : m_saved(qgetenv("SELLEVON_SETTINGS_DIR"))
    {
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(m_folder.path()));
    }
    ~OwnSettingsFolder() { qputenv("SELLEVON_SETTINGS_DIR", m_saved); }
    OwnSettingsFolder(const OwnSettingsFolder&) = delete;
    OwnSettingsFolder& operator=(const OwnSettingsFolder&) = delete;

private:
    QByteArray m_saved;
    QTemporaryDir m_folder;
};

/// A new document of `pages` pages of `size` points through `session` (which makes it active).
inline services::OpenDocument* newSessionDocument(services::Session& session, int pages = 1,
    QSizeF size = QSizeF(595.276, 841.89), bool facing = false)
{
    services::NewDocumentSpec spec;
    spec.presetId = services::NewDocumentSpec::kCustomPreset;
    spec.size = size;
    spec.orientation = size.width() > size.height() ? services::NewDocumentSpec::kLandscape : 0;
    spec.pages = pages;
    spec.facingPages = facing;
    services::OpenDocument* document = nullptr;
    EXPECT_TRUE(session.newDocument(spec, &document).ok);
    return document;
}

/// A view of 800 x 600 pixels on a Session of its own.
class CanvasViewTest : public ::testing::Test
{
protected:
    CanvasViewTest()
        : session(std::make_unique<services::Session>())
        , uiState(std::make_unique<UiState>())
        , view(createCanvasView(nullptr))
    {
        view->resize(800, 600);
    }
    ~CanvasViewTest() override
    {
        delete view;
        session.reset();
    }

    /// Attaches the view to the Session and the UI state, as the main window does.
    void attach()
    {
        ShellContext context;
        context.session = session.get();
        context.uiState = uiState.get();
        context.showHint = [this](const QString& text) { hints.append(text); };
        view->attach(context);
    }

    /// Shows the view and lets it settle.
    void show()
    {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        QCoreApplication::processEvents();
    }

    /// A new document through the Session (which makes it active).
    services::OpenDocument* newDocument(int pages = 1, QSizeF size = QSizeF(595.276, 841.89), bool facing = false)
    {
        return newSessionDocument(*session, pages, size, facing);
    }

    /// Paints until the background renderer has brought every visible tile.
    bool settleTiles() { return settleCanvasTiles(*view, *session, kTileWaitMs); }

    /// Registers a recording tool under `id`; the view owns it.
    RecordingTool* recordingTool(const QString& id = QStringLiteral("selection"))
    {
        auto* tool = new RecordingTool(view, id);
        view->registerTool(tool);
        return tool;
    }

    OwnSettingsFolder settings;
    std::unique_ptr<services::Session> session;
    std::unique_ptr<UiState> uiState;
    CanvasView* view;
    QStringList hints; ///< the toasts the view asked the shell for
};

} // namespace qv::ui::test
