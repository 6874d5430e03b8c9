#pragma once

// What the panel tests share: a real Session over a settings folder of its own, the UI state, a
// shell context whose toasts are recorded, documents with a builder, and hooks that answer every
// dialog, chooser and menu.

#include "DocumentBuilder.h"
#include "ServicesFixture.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/ValueField.h"
#include "ui/widgets/state/UiState.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qv::ui::test {

/// Types `text` into a field's editor and commits it with Return.
inline void typeInto(ValueField* field, const QString& text)
{
    field->openEditor(QString());
    ASSERT_TRUE(field->editor());
    field->editor()->setText(text);
    QTest::keyClick(field->editor(), Qt::Key_Return);
}

/// Installs panel hooks for its life and empties them after.
class PanelHooksScope
{
public:
    PanelHooksScope() = default;
    ~PanelHooksScope() { panelUiHooks() = PanelUiHooks(); }
    PanelHooksScope(const PanelHooksScope&) = delete;
    PanelHooksScope& operator=(const PanelHooksScope&) = delete;
    PanelUiHooks& hooks() { return panelUiHooks(); }
};

/// A Session of the test's own with its UI state and a shell context.
class PanelsTest : public ::testing::Test
{
protected:
    PanelsTest()
        : session(std::make_unique<services::Session>())
    {
        context.session = session.get();
        context.uiState = &uiState;
        context.showHint = [this](const QString& text) { hints.append(text); };
        context.openDialog = [this](const QString& id) { dialogs.append(id); };
        context.showPanel = [this](const QString& id) { shownPanels.append(id); };
    }
    /// The session goes before the settings folder it uses.
    ~PanelsTest() override { session.reset(); }

    /// A new open document of `pages` pages, made active.
    services::OpenDocument* newDocument(int pages = 1)
    {
        services::NewDocumentSpec spec;
        spec.pages = pages;
        services::OpenDocument* document = nullptr;
        EXPECT_TRUE(session->newDocument(spec, &document).ok);
        return document;
    }
    /// Closes an open document without a question.
    void closeDocument(services::OpenDocument* document) { session->closeDocument(document, {}); }

    qv::test::SettingsFolder settings;
    std::unique_ptr<services::Session> session;
    UiState uiState;
    ShellContext context;
    QStringList hints;
    QStringList dialogs;
    QStringList shownPanels;
    PanelHooksScope hookScope;
};

} // namespace qv::ui::test
