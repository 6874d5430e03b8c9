#pragma once

// One document open in the session: the editable document with its selection, its services and
// colour engine, and what the session keeps for its file, autosave and recovery.

#include "color/ColorEngine.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace qv::model {
class Document;
class Selection;
} // namespace qv::model

namespace qv::render {
class DisplayColorResolver;
class Thumbnails;
} // namespace qv::render

namespace qv::services {

class LayoutService;
class LinkService;
class PreflightService;
class Session;
class StorySpelling;
class TocService;

/// A document of the session, made and freed by it: the document and its selection, its
/// layout, link, preflight, spelling and table-of-contents services and page thumbnails, its
/// colour engine, and its file path or untitled name, load notice and warnings. GUI thread only.
class OpenDocument : public QObject
{
    Q_OBJECT

public:
    class Private;

    /// Frees the services, then the selection and the document.
    ~OpenDocument() override;

    /// The editable document.
    qv::model::Document* document() const;
    /// The selection, bound to the document.
    qv::model::Selection* selection() const;
    /// The background layout.
    LayoutService* layoutService() const;
    /// The placed images and their files.
    LinkService* linkService() const;
    /// The live preflight check.
    PreflightService* preflightService() const;
    /// The background spelling check of the stories.
    StorySpelling* storySpelling() const;
    /// The tables of contents.
    TocService* tocService() const;
    /// The page thumbnails.
    qv::render::Thumbnails* thumbnails() const;

    /// The colour engine of the document's colour settings.
    qv::color::ColorEngine colorEngine() const;
    /// Why the engine differs from the settings (profiles not installed); empty when it does not.
    QString colorWarnings() const;
    /// The screen colour resolver over the colour engine, made on first use.
    std::shared_ptr<qv::render::DisplayColorResolver> displayResolver() const;

    /// The cleaned absolute path of the document's file; empty for a document never saved, one
    /// made from a template and one salvaged from a damaged file.
    QString filePath() const;
    /// The absolute folder of the file; empty without one.
    QString folder() const;
    /// The file's name without its last suffix, or the untitled name.
    QString displayName() const;
    /// Unsaved changes, or a document salvaged or recovered that was not saved since.
    bool isModified() const;
    /// The document refuses edits (a newer version's file, or a salvaged file).
    bool isReadOnly() const;
    /// The document was salvaged from a damaged file, which it may not overwrite.
    bool hasDamagedSource() const;
    /// The damaged file the document was salvaged from; empty when it was not, or once it was saved.
    QString damagedSource() const;
    /// How the document was opened when it is worth saying (newer version, salvaged, recovered).
    QString loadNotice() const;
    /// The warnings of reading the document's file, or the notes of its salvage.
    QStringList loadWarnings() const;
    /// The id naming the document's lock file and recovery copy.
    QString recoveryId() const;

    /// Whether undo would act.
    bool canUndo() const;
    /// Whether redo would act.
    bool canRedo() const;
    /// One step back; an "Auto-Size Frame" step goes back with the edit before it.
    bool undo();
    /// One step forward, with an "Auto-Size Frame" step right after it.
    bool redo();
    /// The label of the step undo would take back.
    QString undoText() const;
    /// The label of the step redo would restore.
    QString redoText() const;

Q_SIGNALS:
    /// A save gave the document another file.
    void filePathChanged(const QString& path);
    /// The modified state changed.
    void modifiedChanged(bool modified);
    /// The colour engine was rebuilt.
    void colorEngineChanged();
    /// The document was saved to its file.
    void saved(const QString& path);

private:
    friend class Session;
    explicit OpenDocument(Session* session);

    std::unique_ptr<Private> d;
};

} // namespace qv::services
