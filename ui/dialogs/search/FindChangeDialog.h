#pragma once

// The Find/Change window, one per main window.

#include "services/find/FindChange.h"
#include "ui/contracts/ShellContext.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;

namespace qv::model {
class Document;
}

namespace qv::ui {

/// The modeless Find/Change window: finds and changes text and formatting in the active document
/// or in every open document through one finder of the find service, which it rebuilds when the
/// open documents change. "Done" hides the window; what is typed survives until the main window
/// goes. GUI thread only.
class FindChangeDialog : public QDialog
{
    Q_OBJECT

public:
    /// One menu entry of a special-character button: the label shown and the code typed.
    using SpecialEntry = QPair<QString, QString>;

    /// The window over the context's main window, its parent; not modal.
    explicit FindChangeDialog(const ShellContext& context);
    ~FindChangeDialog() override;

    /// The entries of the special-character menu of the find field (or, `forReplace`, of the change
    /// field) in Text mode or (`grep`) in GREP mode, in menu order.
    static QList<SpecialEntry> specialCharacterEntries(bool grep, bool forReplace);

    /// The work and time limits of every search from now on; the finder's defaults until set.
    void setSearchLimits(const services::FindLimits& limits);

private:
    /// The widgets of one format box.
    struct FormatCriteriaBox
    {
        QGroupBox* group = nullptr;
        QComboBox* paragraphStyle = nullptr;
        QComboBox* characterStyle = nullptr;
        QComboBox* fontFamily = nullptr;
        QComboBox* fontStyle = nullptr;
        QDoubleSpinBox* size = nullptr;
    };

    void buildWindow();
    QWidget* buildFields();
    QWidget* buildOptions();
    FormatCriteriaBox buildFormatBox(const QString& name, const QString& title);
    QWidget* buildButtons();
    void connectSession();
    void buildSpecialMenu(QToolButton* button, QLineEdit* edit, bool forReplace);
    void rebuildSpecialMenus();

    void rebind();
    void makeFinder();
    void dropFinder();
    void refreshLists();
    void refillFontStyles(const FormatCriteriaBox& box);
    void markDirty();
    void updateButtons();
    services::FindChange::Query currentQuery() const;
    static services::FindChange::Format criteriaFromBox(const FormatCriteriaBox& box);

    bool prepareSearch();
    void runFind(bool forward);
    void runChange();
    void runChangeAll();
    void runChangeFind();
    /// Runs one call on the finder, holding any rebind the Session asks for meanwhile until the
    /// call has returned.
    template<typename Call> auto guarded(Call&& call);
    void finishGuardedCall();
    void showMessage(const QString& text, bool problem);
    bool hasMatch() const;

    ShellContext m_context;
    std::unique_ptr<services::FindChange> m_finder;
    services::FindLimits m_limits;
    /// The active document the finder was made for.
    model::Document* m_finderActive = nullptr;
    bool m_dirty = true;
    /// Calls on the finder still running.
    int m_busy = 0;
    /// The Session changed its active document while a call ran.
    bool m_rebindHeld = false;
    QTabBar* m_modeBar = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLineEdit* m_changeEdit = nullptr;
    QToolButton* m_findSpecialButton = nullptr;
    QToolButton* m_changeSpecialButton = nullptr;
    QComboBox* m_scopeCombo = nullptr;
    QCheckBox* m_matchCaseBox = nullptr;
    QCheckBox* m_wholeWordBox = nullptr;
    QCheckBox* m_mastersBox = nullptr;
    QCheckBox* m_footnotesBox = nullptr;
    QCheckBox* m_lockedBox = nullptr;
    FormatCriteriaBox m_findFormatBox;
    FormatCriteriaBox m_changeFormatBox;
    QPushButton* m_findNextButton = nullptr;
    QPushButton* m_findPreviousButton = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_changeAllButton = nullptr;
    QPushButton* m_changeFindButton = nullptr;
    QLabel* m_resultLabel = nullptr;
};

} // namespace qv::ui
