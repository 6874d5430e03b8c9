#pragma once

// The program's name, version, purpose, notices and credits.

#include <QDialog>
#include <QUrl>

#include <functional>

namespace qv::ui {

/// The About box: the application picture, name, version, a short description, the copyright
/// notice, links to the licence texts next to the program and to the maker's web site, and the
/// credits. GUI thread only.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    /// The box over `parent`.
    explicit AboutDialog(QWidget* parent = nullptr);

    /// The rich text of the links row: the licence files that lie in `folder`, then the web site.
    static QString linksText(const QString& folder);

    /// Opens an activated link; the desktop's URL opener when empty.
    std::function<void(const QUrl&)> openLink;
};

} // namespace qv::ui
