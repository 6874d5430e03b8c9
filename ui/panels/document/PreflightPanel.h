#pragma once

// The Preflight panel: the findings of the document's preflight service by category and rule or
// by page, with a fix hint for the current one and a click that goes to its text, object or page;
// the switch, the profile, and a light with the error and warning counts.

#include "services/preflight/PreflightResult.h"
#include "ui/panels/base/PanelBase.h"

#include <QList>
#include <QSet>
#include <QWidget>

class QComboBox;
class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::services {
class PreflightService;
} // namespace qv::services

namespace qv::ui {

class SegmentedControl;
class SwitchButton;

/// The round status light: grey without a document or with preflight off, green, amber or red
/// by the findings. Fixed 12 x 12.
class PreflightLight : public QWidget
{
    Q_OBJECT

public:
    /// The states, in the order of their colours.
    enum State { noDocument = 0, off = 1, clean = 2, warnings = 3, errors = 4 };

    explicit PreflightLight(QWidget* parent = nullptr);
    int state() const { return m_state; }
    /// Sets the state; repaints only when it changes.
    void setState(int state);
    /// The colour the light shows in a state, in the current look.
    static QColor stateColor(int state);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_state = noDocument;
};

/// The panel "preflight". Translation context "qv::ui::PreflightPanel".
class PreflightPanel : public PanelBase
{
    Q_OBJECT

public:
    /// Rows a rule or page group lists at most; the rest are counted in one row, so that a
    /// document with thousands of findings rebuilds its tree in a few milliseconds.
    static constexpr int kMaxRowsPerGroup = 500;

    explicit PreflightPanel(QObject* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    PreflightLight* light() const { return m_light; }
    /// The fix hint of a rule; empty for an unknown one.
    static QString fixHint(int rule);
    /// "No errors", or the error and warning counts joined by ", ".
    static QString summaryText(int errors, int warnings);

public Q_SLOTS:
    /// Opens the profile editor, then lists the profiles again.
    void defineProfiles();
    /// Goes to the current finding.
    void goToCurrentIssue();

protected:
    void documentBound() override;
    void refresh() override;
    void documentChanged(const model::ChangeSet& change) override;
    void selectionChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build();
    void buildFlyout();
    void connectTree();
    services::PreflightService* service() const;
    void refreshProfiles();
    void profileActivated(int index);
    void setGrouping(int mode);
    void rebuildTree();
    void fillByPage(const services::PreflightResult& result, QList<QTreeWidgetItem*>& rows);
    void fillByCategory(const services::PreflightResult& result, QList<QTreeWidgetItem*>& rows);
    void addIssueRows(QTreeWidgetItem* parent, const QList<services::PreflightIssue>& issues);
    QTreeWidgetItem* groupRow(QTreeWidgetItem* parent, const QString& text, const QString& key);
    void updateSummary();
    void updateActions();
    void updateInfo();
    const services::PreflightIssue* currentIssue() const;
    bool goToIssue(const services::PreflightIssue& issue);
    void expandAll();
    void collapseAll();

    SwitchButton* m_onSwitch = nullptr;
    SegmentedControl* m_groupingControl = nullptr;
    int m_grouping = 0;
    QComboBox* m_profileCombo = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    PreflightLight* m_light = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QAction* m_defineProfilesAction = nullptr;
    QAction* m_checkNowAction = nullptr;
    QAction* m_expandAllAction = nullptr;
    QAction* m_collapseAllAction = nullptr;
    QAction* m_goToIssueAction = nullptr;
    QList<services::PreflightIssue> m_issues;
    QSet<QString> m_collapsedKeys;
    bool m_updating = false;
};

} // namespace qv::ui
