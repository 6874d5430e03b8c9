#pragma once

// What the headless session tests share: a session over a settings folder of its own, documents
// opened through the core session, and calls written as JSON text.

#include "HeadlessTestSupport.h"
#include "ServicesFixture.h"

#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

/// Longest a headless test lets a wait take; never reached when the work finishes.
inline constexpr int kHeadlessWaitMs = 20000;

/// A test with a headless session of its own and a folder for document files.
class HeadlessTest : public ::testing::Test
{
protected:
    using Result = qv::headless::HeadlessSession::Result;

    HeadlessTest() { session->setWaitLimitMs(kHeadlessWaitMs); }
    /// The session goes before the settings folder it uses.
    ~HeadlessTest() override { session.reset(); }

    /// A document of the core session made from `spec`, active.
    qv::services::OpenDocument* openNew(const qv::services::NewDocumentSpec& spec = qv::services::NewDocumentSpec())
    {
        qv::services::OpenDocument* open = nullptr;
        const qv::services::OpResult made = session->coreSession().newDocument(spec, &open);
        EXPECT_TRUE(made.ok) << made.message.toStdString();
        return open;
    }
    /// The active document.
    qv::model::Document& doc() const { return *session->document(); }
    /// A call with arguments written as JSON text.
    Result call(const QString& tool, const char* args = "{}") { return session->call(tool, jsonObject(args)); }
    /// A call with arguments built as text (ids and paths filled in).
    Result callText(const QString& tool, const QString& args)
    {
        return session->call(tool, jsonObject(args.toUtf8().constData()));
    }
    /// A path in the files folder.
    QString filePath(const QString& name) const { return files.filePath(name); }

    qv::test::SettingsFolder settingsFolder;
    QTemporaryDir files;
    std::unique_ptr<qv::headless::HeadlessSession> session = std::make_unique<qv::headless::HeadlessSession>();
};

/// The state a failed call must leave as it found: the snapshot itself, the undo list and its index.
struct DocumentState
{
    std::shared_ptr<const qv::model::DocumentData> snapshot;
    QStringList undoLabels;
    int undoIndex = 0;

    explicit DocumentState(const qv::model::Document& document)
        : snapshot(document.data())
        , undoLabels(document.undoLabels())
        , undoIndex(document.undoIndex())
    { }
    /// True when `document` is exactly as it was when the state was taken.
    bool unchangedIn(const qv::model::Document& document) const
    {
        return document.data() == snapshot && document.undoLabels() == undoLabels
            && document.undoIndex() == undoIndex && !document.isInMacro();
    }
};
