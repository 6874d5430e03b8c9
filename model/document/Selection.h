#pragma once

#include "core/Id.h"
#include "model/story/TextAttributes.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace qv::model {

class Document;
struct ChangeSet;

/// What the user has selected in one open document, and where the next action happens.
/// At most one of objects, text and cells is selected at a time; the selection follows the
/// bound document's changes and drops what no longer exists.
class Selection : public QObject
{
    Q_OBJECT

public:
    /// A caret or a text range in one story; the anchor may lie after the cursor.
    struct TextRange
    {
        qv::core::Id story = qv::core::kNoId; ///< 0: no text selection
        int anchor = 0; ///< where the selection started
        int cursor = 0; ///< where the caret is

        /// Member-wise comparison.
        friend bool operator==(const TextRange&, const TextRange&) = default;
    };

    /// A rectangle of table cells, bounds inclusive and ordered.
    struct CellRange
    {
        qv::core::Id table = qv::core::kNoId; ///< 0: no cell selection
        int row0 = 0; ///< first selected row
        int col0 = 0; ///< first selected column
        int row1 = 0; ///< last selected row
        int col1 = 0; ///< last selected column

        /// Member-wise comparison.
        friend bool operator==(const CellRange&, const CellRange&) = default;
    };

    /// An empty selection bound to no document.
    explicit Selection(QObject* parent = nullptr);
    /// Frees the private state.
    ~Selection() override;

    /// Binds the selection to a document (or none), starting from an empty selection.
    void setDocument(Document* document);
    /// Follows a document change: a reset clears everything, then the selection is revalidated.
    void onDocumentChanged(const ChangeSet& change);

    /// The selected page objects, in selection order.
    QList<qv::core::Id> objects() const;
    /// Whether the object is selected.
    bool contains(qv::core::Id id) const;
    /// The key object; 0 when none.
    qv::core::Id keyObject() const;
    /// Selects the given objects (0, repeats and, with a document, unknown ids are skipped).
    void setObjects(const QList<qv::core::Id>& ids);
    /// Selects one object, alone or added at the end of the selection.
    void selectObject(qv::core::Id id, bool add);
    /// Removes the object from the selection.
    void deselectObject(qv::core::Id id);
    /// Deselects a selected object, else adds it.
    void toggleObject(qv::core::Id id);
    /// Makes a selected object the key object; any other id clears the key object.
    void setKeyObject(qv::core::Id id);
    /// Replaces every selected frame content by its frame; true when any was replaced.
    bool selectContainers();
    /// Replaces every selected frame by its content; true when any was replaced.
    bool selectContents();

    /// The text selection.
    TextRange text() const;
    /// Selects text in a story (story 0 clears the text selection); positions are clamped.
    void setText(qv::core::Id story, int anchor, int cursor);
    /// The character format for the next typed text at the caret.
    std::optional<CharAttr> typingFormat() const;
    /// Sets or drops the typing format; ignored without a text selection.
    void setTypingFormat(const std::optional<CharAttr>& format);

    /// The cell selection.
    CellRange cells() const;
    /// Selects a rectangle of cells (table 0 clears it), clamped and grown over merged cells.
    void setCells(qv::core::Id table, int row0, int col0, int row1, int col1);

    /// Empties objects, text and cells; the active page and layer stay.
    void clear();
    /// How many changes the selection announced: each `selectionChanged` comes with a new count.
    quint64 changeCount() const;

    /// The active page; 0 when none.
    qv::core::Id activePage() const;
    /// The active layer; 0 when none.
    qv::core::Id activeLayer() const;
    /// Makes a page active; with a document, an id that is not a page is ignored.
    void setActivePage(qv::core::Id id);
    /// Makes a layer active; with a document, an id that is not a layer is ignored.
    void setActiveLayer(qv::core::Id id);
    /// The master that owns the active page when it is a master page; 0 otherwise.
    qv::core::Id activeMaster() const;
    /// The index of the document spread holding the active page; -1 when none.
    int activeSpread() const;

Q_SIGNALS:
    /// The object list or the key object changed.
    void objectsChanged();
    /// The text selection or the typing format changed.
    void textChanged();
    /// The cell selection changed.
    void cellsChanged();
    /// The active page changed.
    void activePageChanged(qv::core::Id pageId);
    /// The active layer changed.
    void activeLayerChanged(qv::core::Id layerId);
    /// Follows every change of objects, key object, text, typing format or cells.
    void selectionChanged();

private:
    struct Private;

    /// Drops what no longer exists in the bound document and repairs the active page and layer.
    void revalidate();
    /// Emits the specific signals for what changed, then `selectionChanged`.
    void announce(bool objects, bool text, bool cells);

    std::unique_ptr<Private> d;
};

} // namespace qv::model
