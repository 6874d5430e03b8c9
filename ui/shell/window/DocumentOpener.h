#pragma once

// The window's reading of document files, off the GUI thread.

#include "services/session/Session.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qv::ui {

/// Reads document and template files on threads of its own, so that a large or hostile file
/// (reading and repairing it grows with its objects) never holds up the window, and hands each read
/// back on the GUI thread in the order the files were asked for, whatever order the reads end in.
/// A file is read once however often it is asked for while it is being read. GUI thread only.
class DocumentOpener : public QObject
{
    Q_OBJECT

public:
    /// Runs on the reading thread just before a file is read, with its path.
    using ReadHook = std::function<void(const QString& path)>;

    /// An opener reading at most kReadingThreads files at once.
    explicit DocumentOpener(QObject* parent = nullptr);
    /// Drops every read asked for and waits for those still running.
    ~DocumentOpener() override;

    /// Starts reading `path` (absolute and cleaned), `hook` (when set) first on the reading thread;
    /// false when that file is being read already.
    bool open(const QString& path, const ReadHook& hook = {});
    /// Drops the read of `path`: it is never handed back, and the reads asked after it no longer
    /// wait for it. Nothing for a file not being read.
    void cancel(const QString& path);
    /// Drops every read asked for.
    void cancelAll();
    /// True while a file asked for has not been handed back or dropped.
    bool isOpening() const;
    /// True while `path` is being read for opening.
    bool isOpening(const QString& path) const;

    /// Most files read at once: each read holds its file and its document in memory.
    static constexpr int kReadingThreads = 2;

Q_SIGNALS:
    /// A file asked for has been read (or failed to be): its turn has come to be opened. Never
    /// emitted again while a receiver of it is still running (one asking a question, say): the
    /// reads that ended meanwhile follow when it returns.
    void readyToOpen(const qv::services::DocumentOpenRead& read);
    /// The last file asked for was handed back or dropped: nothing is being opened.
    void idle();

private:
    /// One file asked for, in the order asked.
    struct Request
    {
        quint64 serial = 0; ///< tells two requests of one path apart
        QString path;
        bool dropped = false;
        /// Shared with the reading thread: a read dropped before it starts is not made.
        std::shared_ptr<std::atomic_bool> skip;
        std::optional<services::DocumentOpenRead> read; ///< set once the read ended
    };

    /// Marks the request dropped, for the reading thread too.
    static void drop(Request& request);

    /// Back on the GUI thread: the read of request `serial`.
    void onRead(quint64 serial, services::DocumentOpenRead read);
    /// Hands back the reads at the front of the queue, in order; then says when nothing is left.
    void deliver();

    QList<Request> m_requests;
    quint64 m_nextSerial = 1;
    bool m_delivering = false;
    /// `idle` was emitted and no file was asked for since.
    bool m_announcedIdle = true;
    QThreadPool m_readers;
};

} // namespace qv::ui
