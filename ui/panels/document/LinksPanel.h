#pragma once

// The Links panel: every placed image of the document with the state of its file, the current
// link's details, and the link commands (relink one by one or to a folder, update, embed,
// unembed, go to, show in the file manager, open, copy paths), each through the document's link
// service and as one undo step.

#include "core/Id.h"
#include "services/links/LinkInfo.h"
#include "ui/panels/base/PanelBase.h"

#include <QHash>

class QLabel;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::services {
class LinkService;
struct OpResult;
} // namespace qv::services

namespace qv::ui {

class ElidedLabel;
class PanelSection;

/// The panel "links". Translation context "qv::ui::LinksPanel".
class LinksPanel : public PanelBase
{
    Q_OBJECT

public:
    /// At most this many distinct failure messages are listed in one report; the rest are counted.
    static constexpr int kMaxReportedFailures = 20;

    explicit LinksPanel(QObject* parent = nullptr);

    /// The list of links.
    QTreeWidget* list() const { return m_list; }
    /// How many rows were (re)filled since the panel was made: a measure of the work a change cost.
    quint64 filledRows() const { return m_filledRows; }

    /// The text "Copy Path" puts on the clipboard for `path` of a document in `folder`: relative
    /// with "/" when the file lies inside the folder, else the absolute path with "/".
    static QString copyPathText(const QString& folder, const QString& path);

public Q_SLOTS:
    void relink();
    void relinkToFolder();
    void updateSelected();
    void updateAll();
    void goToLink();
    void embedSelected();
    void unembedSelected();
    void reveal();
    void editOriginal();
    void copyPath(bool full);
    void refreshLinks();

protected:
    void documentBound() override;
    void refresh() override;
    void documentChanged(const model::ChangeSet& change) override;
    void selectionChanged() override;

private:
    QWidget* build();
    QWidget* buildInfoArea(QWidget* parent);
    void buildFlyout();
    services::LinkService* linkService() const;
    bool isWritable() const;

    void rebuildList();
    void refreshRows(const QList<core::Id>& frames);
    void fillRow(QTreeWidgetItem* row, const services::LinkInfo& link, int pageKey);
    void updateStatusLine();
    void updateInfo();
    void updateActions();
    void syncToSelection();
    void selectRows(const QList<core::Id>& ids);
    void goToFrame(core::Id id);

    core::Id currentLinkId() const;
    QList<core::Id> selectedIds() const;
    QList<services::LinkInfo> selectedLinks() const;
    services::LinkInfo currentLink() const;
    QTreeWidgetItem* rowOf(core::Id id) const;
    /// Runs `operation` for each id as one undo step (`one` or `many` by the count), then reports
    /// the failures.
    void runOnEach(const QList<core::Id>& ids, const QString& one, const QString& many,
        const std::function<services::OpResult(core::Id)>& operation);
    void reportFailures(const QStringList& messages);

    QTreeWidget* m_list = nullptr;
    QLabel* m_countsLabel = nullptr;
    PanelSection* m_infoSection = nullptr;
    QScrollArea* m_infoArea = nullptr;
    QHash<QString, ElidedLabel*> m_infoLabels;
    QHash<QString, QAction*> m_actions;
    bool m_updating = false;
    /// Rows are drawn anew whatever they showed (the look changed).
    bool m_repaintAll = false;
    /// The snapshot revision the list was last built from whole.
    quint64 m_builtRevision = 0;
    quint64 m_filledRows = 0;
};

} // namespace qv::ui
