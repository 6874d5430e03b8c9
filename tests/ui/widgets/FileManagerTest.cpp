// Showing a file in the file manager: which desktop call each path leads to, and the ShowItems
// call itself, answered by a file manager of the test's own over a private D-Bus connection.

#include "ui/widgets/desktop/FileManager.h"

#include "PeerBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv::ui;

namespace {

/// Records the desktop calls instead of making them; the file manager fails when told to.
class FileManagerRecorder
{
public:
    FileManagerRecorder()
        : m_saved(fileManagerCalls())
    {
        fileManagerCalls().showItem = [this](const QUrl& item, const std::function<void()>& failed) {
            shown.append(item);
            if (fileManagerFails)
                failed();
        };
        fileManagerCalls().openFolder = [this](const QUrl& folder) { opened.append(folder); };
    }
    ~FileManagerRecorder() { fileManagerCalls() = m_saved; }
    FileManagerRecorder(const FileManagerRecorder&) = delete;
    FileManagerRecorder& operator=(const FileManagerRecorder&) = delete;

    bool fileManagerFails = false;
    QList<QUrl> shown;
    QList<QUrl> opened;

private:
    FileManagerCalls m_saved;
};

/// A file manager that records ShowItems and answers it, or refuses it as a desktop without one.
class FakeFileManager : public QDBusVirtualObject
{
public:
    bool refuse = false;
    QList<QVariantList> calls;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& from) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        calls.append(message.arguments());
        from.send(refuse ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                               QStringLiteral("No file manager"))
                         : message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

} // namespace

TEST(FileManager, ShowsFilesAndOpensOnlyFolders)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture one.png"));
    QFile(file).open(QIODevice::WriteOnly);
    const QUrl folderUrl = QUrl::fromLocalFile(dir.path());

    FileManagerRecorder desktop;
    ASSERT_TRUE(revealInFileManager(file));
    EXPECT_EQ(desktop.shown, QList<QUrl> { QUrl::fromLocalFile(file) });
    EXPECT_TRUE(desktop.opened.isEmpty());

    // No file manager answers: the folder opens instead, never the file.
    desktop.shown.clear();
    desktop.fileManagerFails = true;
    ASSERT_TRUE(revealInFileManager(file));
    EXPECT_EQ(desktop.opened, QList<QUrl> { folderUrl });

    // A missing file in a folder that exists: the folder; nothing at all for a missing folder.
    desktop.shown.clear();
    desktop.opened.clear();
    ASSERT_TRUE(revealInFileManager(dir.filePath(QStringLiteral("gone.tif"))));
    EXPECT_TRUE(desktop.shown.isEmpty());
    EXPECT_EQ(desktop.opened, QList<QUrl> { folderUrl });
    desktop.opened.clear();
    EXPECT_FALSE(revealInFileManager(dir.filePath(QStringLiteral("no/such/folder/x.png"))));
    EXPECT_FALSE(revealInFileManager(QString()));
    EXPECT_TRUE(desktop.shown.isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST(FileManager, ShowItemsCallsTheFileManagerAndReportsItsFailure)
{
    FakeFileManager fileManager;
    {
        qv::ui::test::PeerBus bus(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
            QStringLiteral("qv-file-manager-test"));
        ASSERT_TRUE(bus.connect());
        const QDBusConnection& client = bus.client();

        const QUrl item = QUrl::fromLocalFile(QStringLiteral("/tmp/a folder/b#1.png"));
        int failures = 0;
        showItemOnBus(client, item, [&] { ++failures; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls.isEmpty(); }));
        const QVariantList arguments = fileManager.calls.constFirst();
        ASSERT_EQ(arguments.size(), 2);
        EXPECT_EQ(arguments.at(0).toStringList(), QStringList { QString::fromUtf8(item.toEncoded()) });
        EXPECT_EQ(arguments.at(1).toString(), QString());

        // Answers come in order: once the refused call has failed, the first one has succeeded.
        fileManager.refuse = true;
        showItemOnBus(client, item, [&] { ++failures; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return failures > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(failures, 1);
    }

    int failures = 0;
    showItemOnBus(QDBusConnection(QStringLiteral("qv-not-connected")), QUrl(), [&] { ++failures; });
    EXPECT_EQ(failures, 1);
}
