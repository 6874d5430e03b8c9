#pragma once

// What the session tests share: a session over a settings folder of its own, document files
// written into a temporary folder, and the files of the recovery folder.

#include "ServicesFixture.h"

#include "model/document/Document.h"
#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/OpResult.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/AppPaths.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {

/// Longest a session test waits for background work; never reached when it finishes.
inline constexpr int kSessionWaitMs = 20000;

/// The snapshot of a new document of `pages` pages.
inline qv::model::DocumentData pagedDocumentData(int pages)
{
    qv::model::NewDocumentOptions options;
    options.pages = pages;
    return qv::model::DocumentData(options);
}

/// An id no process holds, as a crash leaves in a lock: a child's, after it was reaped.
inline qint64 freeProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

/// A test with a session of its own over a fresh settings folder, and a folder for documents.
class SessionTest : public ::testing::Test
{
protected:
    SessionTest()
        : session(std::make_unique<qv::services::Session>())
    { }
    /// The session goes before the settings folder it uses.
    ~SessionTest() override { session.reset(); }

    /// A path in the documents folder.
    QString filePath(const QString& name) const { return files.filePath(name); }

    /// Writes a document file of `pages` pages and returns its path.
    QString writeDocumentFile(const QString& name, int pages = 1) const
    {
        const QString path = filePath(name);
        EXPECT_TRUE(qv::model::saveDocumentFile(pagedDocumentData(pages), path));
        return path;
    }

    /// Opens a file that must open; its open document.
    qv::services::OpenDocument* openFile(const QString& path)
    {
        qv::services::OpenDocument* document = nullptr;
        const qv::services::OpResult result = session->openDocument(path, &document);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return document;
    }

    /// A new untitled document.
    qv::services::OpenDocument* newDocument()
    {
        qv::services::OpenDocument* document = nullptr;
        EXPECT_TRUE(session->newDocument(qv::services::NewDocumentSpec(), &document).ok);
        return document;
    }

    /// Makes one undoable change: a layer more.
    static void edit(qv::services::OpenDocument* document)
    {
        document->document()->addLayer(QStringLiteral("Edit"), -1);
    }

    /// The names in the recovery folder, sorted.
    static QStringList recoveryFiles()
    {
        return QDir(qv::services::AppPaths::recoveryDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    SettingsFolder settingsFolder;
    std::unique_ptr<qv::services::Session> session;
    QTemporaryDir files;
};

} // namespace qv::test
