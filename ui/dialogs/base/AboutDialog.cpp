/*
 * Lays out the About box from top to bottom: picture and texts, the row of links, the credits and
 * a Close button. The links row is built as rich text by linksText, which looks in the folder it
 * is given each time it is called; the constructor passes the folder the program runs from. An
 * activated link goes back through a handler here, which picks between the caller's openLink and
 * the desktop. Name, version and domain come from the application object, so they must be set
 * before the box is made.
 */
#include "ui/dialogs/base/AboutDialog.h"

#include "ui/dialogs/base/FormHelpers.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The application picture's side, in device-independent pixels.
constexpr int kAboutPictureSize = 64;
/// How many points larger than the bold interface font the program's name is.
constexpr double kAboutNameGrowth = 5;
/// The credits line wraps at this width at least.
constexpr int kCreditsMinimumWidth = 440;
/// The maker's site when the program was given no organisation domain.
constexpr char kFallbackDomain[] = "quorvane.invalid";

/// One link of the links row.
QString linkHtml(const QUrl& url, const QString& text)
{
    // The address is percent-encoded first and HTML-escaped second, because it ends up inside a
    // quoted attribute. Both texts go into one arg call, which fills the places in a single pass;
    // with chained calls an escape such as "%2C" in the address could be taken for a place marker.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

QString AboutDialog::linksText(const QString& folder)
{
    QStringList links;
    const QDir dir(folder);
    const QString licence = dir.filePath(QStringLiteral("LICENSE.txt"));
    // A missing file, or a folder of that name, gives no link, so the row never offers a text that
    // is not there. The row holds between one and three links.
    if (QFileInfo(licence).isFile())
        links.append(linkHtml(QUrl::fromLocalFile(licence), tr("License Agreement")));
    const QString notices = dir.filePath(QStringLiteral("THIRD-PARTY-NOTICES.txt"));
    if (QFileInfo(notices).isFile())
        links.append(linkHtml(QUrl::fromLocalFile(notices), tr("Third-Party Notices")));
    QString domain = QCoreApplication::organizationDomain();
    // The web link is added in every case, so the joined text is never empty even when neither
    // licence file is found.
    if (domain.isEmpty())
        domain = QLatin1String(kFallbackDomain);
    links.append(linkHtml(QUrl(QStringLiteral("https://") + domain), domain));
    return links.join(QStringLiteral(" &nbsp;\u00b7&nbsp; "));
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("About Quorvane Sellevon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(Theme::appPixmap(kAboutPictureSize, devicePixelRatioF()));
    picture->setAlignment(Qt::AlignTop);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(16);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(tr("Quorvane Sellevon"), this);
    QFont nameFont = Theme::boldFont();
    // nameFont is a copy, so the theme's own bold font keeps its size. A 9 pt interface font gives
    // a 14 pt name.
    nameFont.setPointSizeF(nameFont.pointSizeF() + kAboutNameGrowth);
    name->setFont(nameFont);
    texts->addWidget(name);
    auto* version = new QLabel(tr("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    texts->addWidget(version);
    texts->addSpacing(8);
    auto* purpose = new QLabel(tr("Page layout and publishing of the Quorvane suite.\nPlaced files are never modified."), this);
    purpose->setWordWrap(true);
    texts->addWidget(purpose);
    texts->addWidget(new QLabel(tr("Copyright \u00a9 2025 Quorvane. All rights reserved."), this));
    top->addLayout(texts, 1);
    layout->addLayout(top);

    auto* links = new QLabel(linksText(QCoreApplication::applicationDirPath()), this);
    links->setObjectName(QStringLiteral("aboutLinks"));
    links->setTextFormat(Qt::RichText);
    // These flags replace the label's default ones, so access to links by mouse has to be named
    // again beside text selection and the keyboard.
    links->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label does not open links itself unless told to, and so emits linkActivated. openLink is
    // looked at when a link is activated, not here, so a caller can set it after the box has been
    // made.
    connect(links, &QLabel::linkActivated, this, [this](const QString& link) {
        const QUrl url(link);
        if (openLink)
            openLink(url);
        else
            QDesktopServices::openUrl(url);
    });
    layout->addWidget(links);

    auto* credits = makeNoteLabel(tr("Built with Qt and Little CMS. Spelling word lists from SCOWL (Spell Checker "
                                     "Oriented Word Lists); hyphenation patterns from the hyph-utf8 collection of TeX Live."),
        this);
    // With the 24 pixel margins on both sides this keeps the dialog at least 488 pixels wide.
    credits->setMinimumWidth(kCreditsMinimumWidth);
    layout->addWidget(credits);

    addCloseButton(this, layout);
}

} // namespace qv::ui
