#pragma once

// The link service's state and the steps its operations share.

#include "services/links/LinkService.h"

#include "model/ImageLink.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>

namespace qv::model {
class DocumentData;
struct PageObject;
} // namespace qv::model

namespace qv::services {

/// What the last check (or a placement) found for one status key.
struct LinkFileState
{
    bool known = false; ///< the entry comes from a check or a placement
    bool exists = false; ///< the file was found (embedded data: the data is there)
    QString notAFile; ///< what is at the path instead of a file ("a named pipe"); empty otherwise
    qint64 size = -1; ///< bytes; -1 when not found
    qint64 modifiedMs = 0; ///< modification time, ms since the epoch; 0 when not found and for embedded data
    bool hasMeta = false; ///< `meta` holds a probe
    ImageMeta meta; ///< the probe
};

/// One file of a background check, built on the GUI thread and handed to the pool.
struct RefreshItem
{
    QString key; ///< the status key
    bool embedded = false; ///< the item is embedded data, not a linked file
    QString path; ///< the absolute path to check; empty for embedded data
    QByteArray bytes; ///< the embedded data; empty for a linked file
    QString name; ///< the embedded file's name; empty for a linked file
    LinkFileState previous; ///< the table's entry for the key, or a default entry
};

/// The states a check found, by status key.
using LinkFileStates = QHash<QString, LinkFileState>;

class LinkService::Private
{
public:
    Private(LinkService& service, qv::model::Document& document, const ImageBackend& backend);

    // ---- The list (LinkService.cpp) ----

    /// The status of a link, from the status table alone.
    int linkStatus(const qv::model::ImageLink& link) const;
    /// The status of a link whose table entry (or the table's end) is `state`.
    int linkStatus(const qv::model::ImageLink& link, LinkFileStates::const_iterator state) const;
    /// The page name a row shows for `page`: its label, "PB" for the pasteboard.
    static QString pageName(const qv::model::DocumentData& data, qv::core::Id page);
    /// The row of an image frame of `data` on the page named `pageName`.
    LinkInfo row(const qv::model::DocumentData& data, const qv::model::PageObject& object,
        const QString& pageName) const;
    /// The status of every image frame of the current snapshot, for the counts.
    int countStatus(int status) const;

    // ---- Checks (LinkService.cpp) ----

    /// (Re)starts the refresh timer.
    void scheduleRefresh();
    /// The work of one check: every status key of the snapshot once.
    QList<RefreshItem> refreshItems(const qv::model::DocumentData& data) const;
    /// Runs on the pool: what each item's file or data looks like now.
    static LinkFileStates checkFiles(const QList<RefreshItem>& items, const ImageBackend& backend);
    /// Stores a check's result back on the GUI thread and starts the next check when one was asked for.
    void applyCheck(const LinkFileStates& found);

    // ---- Placing and the steps link edits share (LinkService.cpp) ----

    /// Places the probed file at `path` into `frame` (undo step "Place" or "Relink").
    OpResult place(qv::core::Id frame, const QString& path, const ImageMeta& meta);
    /// Records the state of a file just placed or retargeted, so that its link shows status 0 at once.
    void rememberFile(const qv::model::ImageLink& link, const ImageMeta& meta);
    /// Forgets the cached image of `link` and announces that the frame's image changed.
    void dropImage(const qv::model::ImageLink& link, qv::core::Id frame);

    // ---- Link edits (LinkEditing.cpp) ----

    /// Points the frame's image at the file at `path`, keeping its size on the page, as one step
    /// `label` (or part of the caller's macro).
    OpResult retarget(qv::core::Id frame, const QString& path, const QString& label);
    /// Writes embedded data out under a new file name in `folder`; the path written, or the reason.
    OpResult writeOut(const QString& folder, const qv::model::EmbeddedFile& file, QString* written) const;

    LinkService& q;
    qv::model::Document& document;
    ImageBackend backend;
    LinkFileStates states; ///< entries are added and replaced, never removed
    bool refreshing = false; ///< a check runs
    bool pending = false; ///< a check was asked for while one ran
    QTimer refreshTimer;
    std::shared_ptr<qv::render::ImageSource> source;
    qv::render::ImageCache* cache = nullptr; ///< a child of the service
};

/// The refusal of an image file that is no regular file: "The file PATH does not exist." when
/// nothing is there, else the file reader's "Cannot open PATH: It is not a regular file.", so that
/// a folder or a FIFO is not reported as missing.
OpResult notARegularFileFailure(const QString& path);

} // namespace qv::services
