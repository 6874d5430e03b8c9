/*
 * Builds the application's style sheet for the dark or the light look by filling the tokens of one
 * template. Colour tokens become hex colours; image tokens become quoted paths of PNG files, which
 * are rendered from the themed icons into a temporary folder the first time they are needed. The
 * folder is shared by both looks and lasts until the application object goes, so going back to an
 * earlier look reuses its files. Failing to write an image does not stop the sheet from being
 * built; its path is then inserted without a file behind it.
 */
#include "ui/widgets/theme/Theme.h"

#include "ui/widgets/theme/ThemeRoles_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

namespace qv::ui::Theme {

namespace {

/// The application style sheet; "@role@" stands for a role's colour and "@img-…@" for a style
/// image. It begins and ends with a line break. A style sheet's width excludes the border, so the
/// checked radio button, whose ring is 2 pixels wider, is 4 pixels narrower inside: it keeps its
/// round 15-pixel outline and its label stays where it was.
const char kStyleSheetTemplate[] = R"qss(
QToolTip { color: @text@; background-color: @panelHeader@; border: 1px solid @borderLight@; padding: 3px 6px; }

QMainWindow, QDialog { background-color: @window@; }
QMainWindow::separator { background-color: @border@; width: 1px; height: 1px; }

QMenuBar { background-color: @panelHeader@; border-bottom: 1px solid @border@; }
QMenuBar::item { background: transparent; padding: 4px 8px; }
QMenuBar::item:selected, QMenuBar::item:pressed { background-color: @hover@; }

QMenu { background-color: @panel@; border: 1px solid @borderLight@; padding: 4px 0px; }
QMenu::item { padding: 4px 24px 4px 24px; }
QMenu::item:selected { background-color: @selection@; color: @selectionText@; }
QMenu::item:disabled { color: @textDisabled@; }
QMenu::separator { height: 1px; background-color: @borderLight@; margin: 4px 8px; }
QMenu::indicator { width: 16px; height: 16px; left: 4px; }
QMenu::indicator:checked { image: url(@img-check@); }

QStatusBar { background-color: @panelHeader@; border-top: 1px solid @border@; }
QStatusBar::item { border: none; }

QToolBar { background-color: @panelHeader@; border: none; spacing: 4px; padding: 2px 4px; }
QToolBar::separator { background-color: @borderLight@; width: 1px; margin: 4px 4px; }

QPushButton { color: @text@; background-color: @panelHeader@; border: 1px solid @borderLight@; border-radius: 3px;
    padding: 3px 12px; min-height: 16px; }
QPushButton:hover { background-color: @hover@; color: @textBright@; }
QPushButton:pressed, QPushButton:checked { background-color: @pressed@; }
QPushButton:focus { border-color: @accent@; }
QPushButton:default { border-color: @accent@; }
QPushButton:disabled { color: @textDisabled@; border-color: @border@; }

QToolButton { color: @text@; background: transparent; border: 1px solid transparent; border-radius: 3px; padding: 2px; }
QToolButton:hover { background-color: @hover@; }
QToolButton:pressed { background-color: @pressed@; }
QToolButton:checked { background-color: @pressed@; border-color: @borderLight@; }
QToolButton:focus { border-color: @accent@; }
QToolButton:disabled { color: @textDisabled@; }
QToolButton::menu-indicator { image: none; }

QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox { color: @text@; background-color: @input@;
    border: 1px solid @borderLight@; border-radius: 3px; padding: 2px 4px;
    selection-background-color: @selection@; selection-color: @selectionText@; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus { border-color: @accent@; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled { color: @textDisabled@; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { border: none; background: transparent; width: 14px; }
QAbstractSpinBox::up-arrow { image: url(@img-up@); width: 10px; height: 10px; }
QAbstractSpinBox::down-arrow { image: url(@img-down@); width: 10px; height: 10px; }

QComboBox { color: @text@; background-color: @panelHeader@; border: 1px solid @borderLight@; border-radius: 3px;
    padding: 2px 6px; min-height: 16px; }
QComboBox:hover { background-color: @hover@; }
QComboBox:focus { border-color: @accent@; }
QComboBox:disabled { color: @textDisabled@; }
QComboBox::drop-down { border: none; width: 18px; }
QComboBox::down-arrow { image: url(@img-down@); width: 12px; height: 12px; }
QComboBox QAbstractItemView { background-color: @panel@; border: 1px solid @borderLight@;
    selection-background-color: @selection@; selection-color: @selectionText@; outline: none; }

QCheckBox, QRadioButton { color: @text@; spacing: 6px; }
QCheckBox:disabled, QRadioButton:disabled { color: @textDisabled@; }
QCheckBox::indicator, QRadioButton::indicator { width: 13px; height: 13px; background-color: @input@;
    border: 1px solid @borderLight@; }
QCheckBox::indicator { border-radius: 2px; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: @accent@; }
QCheckBox::indicator:focus, QRadioButton::indicator:focus { border-color: @accent@; }
QCheckBox::indicator:checked { image: url(@img-check-accent@); background-color: @accent@; border-color: @accent@; }
QRadioButton::indicator:checked { background-color: @accent@; border: 3px solid @input@; width: 9px; height: 9px; }

QGroupBox { border: 1px solid @borderLight@; border-radius: 3px; margin-top: 8px; padding-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0px 4px; color: @textDim@; }

QScrollBar:vertical { background: @panel@; width: 10px; margin: 0px; }
QScrollBar:horizontal { background: @panel@; height: 10px; margin: 0px; }
QScrollBar::handle:vertical { background: @borderLight@; min-height: 24px; border-radius: 3px; margin: 2px; }
QScrollBar::handle:horizontal { background: @borderLight@; min-width: 24px; border-radius: 3px; margin: 2px; }
QScrollBar::handle:hover { background: @textDim@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QAbstractItemView { color: @text@; background-color: @input@; alternate-background-color: @panel@;
    border: 1px solid @border@; selection-background-color: @selection@; selection-color: @selectionText@; outline: none; }
QTreeView::item, QListView::item { padding: 2px 0px; }
QTreeView::item:hover, QListView::item:hover { background-color: @hover@; }
QTreeView::item:selected, QListView::item:selected { background-color: @selection@; color: @selectionText@; }
QHeaderView::section { color: @textDim@; background-color: @panelHeader@; border: none;
    border-right: 1px solid @border@; border-bottom: 1px solid @border@; padding: 3px 6px; }

QTabWidget::pane { border: 1px solid @border@; }
QTabBar::tab { color: @textDim@; background: transparent; padding: 4px 12px; border-bottom: 2px solid transparent; }
QTabBar::tab:hover { color: @textBright@; }
QTabBar::tab:selected { color: @text@; border-bottom-color: @accent@; }

QSplitter::handle { background-color: @border@; }
QSplitter::handle:horizontal { width: 1px; }
QSplitter::handle:vertical { height: 1px; }
QSplitter::handle:hover { background-color: @accent@; }

QProgressBar { background-color: @input@; border: 1px solid @border@; border-radius: 2px; text-align: center;
    color: @text@; max-height: 10px; }
QProgressBar::chunk { background-color: @accent@; border-radius: 1px; }

QLabel { color: @text@; background: transparent; }
QLabel:disabled { color: @textDisabled@; }
QLabel[dim="true"] { color: @textDim@; }
QLabel[role="warning"] { color: @warning@; }
QLabel[role="error"] { color: @error@; }

QScrollArea { border: none; background: transparent; }
)qss";

/// An image token of the template: the icon, its colour role and its size in pixels.
struct StyleImageToken {
    // Holds both "@" signs, since it is searched for as it stands.
    const char* token;
    const char* icon;
    ColorRole role;
    // In logical pixels: the file for ratio 2 has twice as many on each side.
    int size;
};

// The closing "@" keeps "@img-check@" from matching inside "@img-check-accent@". File names carry
// the icon and the role but not the size, so each pair of icon and role may appear here with one
// size only; that is why both kinds of down arrow share the 12-pixel image, although the spin box
// shows it at 10.
constexpr StyleImageToken kStyleImageTokens[] = {
    { "@img-check@", "check", ColorRole::Text, 16 }, // checked menu indicator
    { "@img-check-accent@", "check", ColorRole::AccentText, 13 }, // checked check-box indicator
    { "@img-up@", "chevron-up", ColorRole::TextDim, 10 }, // spin-box up arrow
    { "@img-down@", "chevron-down", ColorRole::TextDim, 12 }, // spin-box and combo-box arrows
};

/// The folder of the style images, made on first need and removed with the application object
/// (or at process exit at the latest).
std::unique_ptr<QTemporaryDir>& styleImageFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

void removeStyleImageFolder()
{
    // Destroying the QTemporaryDir deletes the folder with its files. The pointer is null
    // afterwards, so a later request would make a new folder.
    styleImageFolder().reset();
}

QTemporaryDir* ensureStyleImageFolder()
{
    std::unique_ptr<QTemporaryDir>& folder = styleImageFolder();
    if (!folder) {
        // QTemporaryDir replaces the six X with random characters, so several running instances do
        // not share a folder.
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qs-theme-XXXXXX"));
        // Registered together with each folder made, not on every call; Qt runs the routine when
        // the application object is destroyed.
        qAddPostRoutine(removeStyleImageFolder);
    }
    // The static keeps ownership. The pointer is not null even when the folder could not be
    // created, so callers have to ask isValid() before they write.
    return folder.get();
}

/// Writes one rendering of a style image; a failure leaves no partial file behind.
void saveStyleImage(const QPixmap& pixmap, const QString& path)
{
    // An icon name without a drawing yields a null pixmap, and then no file is created.
    if (pixmap.isNull())
        return;
    // QSaveFile writes to a temporary file and puts it under the final name only at commit().
    // Leaving without a commit, after a failed open or a failed PNG encoding, discards what was
    // written.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && pixmap.save(&file, "PNG"))
        file.commit();
}

/// `path` as a quoted style-sheet string: the temporary folder may hold spaces, brackets and
/// quotes, any of which would end an unquoted url(...) and with it the whole style sheet.
QString quotedStyleSheetString(const QString& path)
{
    QString quoted;
    // Room for the two enclosing quotes; each escaped character makes the string one longer than
    // that.
    quoted.reserve(path.size() + 2);
    quoted += QLatin1Char('"');
    for (QChar c : path) {
        // A backslash goes before each character that would end or alter the quoted string: a
        // folder named a"b is written as a\"b.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
            || c == QLatin1Char('\f'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

} // namespace

QString styleSheet(bool light)
{
    ensureResources();
    QString sheet = QString::fromLatin1(kStyleSheetTemplate);
    // Goes through the whole role table, so a new role can be used in the template without a
    // change here. The token must spell the role's name exactly, case included; one that matches
    // no role stays in the sheet as text.
    for (int role = 0; role < kColorRoleCount; ++role) {
        const QColor colour = QColor::fromRgba(detail::roleValue(role, light));
        // Opaque colours take the short form and others keep their alpha in front: 0xff2b2b2b
        // becomes "#2b2b2b", while 0xf0141414 becomes "#f0141414".
        const QString name = colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
        // Both "@" signs belong to the search text, so replacing "@text@" leaves "@textDim@"
        // alone. Every occurrence is replaced at once.
        sheet.replace(QLatin1Char('@') + detail::roleName(role) + QLatin1Char('@'), name);
    }
    // Images come after the colours, so that a folder path which happens to contain something like
    // "@text@" is not changed by the colour pass.
    for (const StyleImageToken& image : kStyleImageTokens) {
        // Besides giving the path, this call writes the image files when they are not there yet,
        // so building a sheet can touch the disk.
        const QString path = styleImagePath(QLatin1StringView(image.icon), int(image.role), light, image.size);
        sheet.replace(QLatin1StringView(image.token), quotedStyleSheetString(path));
    }
    return sheet;
}

// Returns the path of the ratio-1 image and renders it on demand. The path comes back for any
// valid role, even if the icon is unknown or the file could not be written; only an invalid role
// gives an empty string.
QString styleImagePath(const QString& iconName, int role, bool light, int size)
{
    if (!detail::isRole(role))
        return {};
    QTemporaryDir* folder = ensureStyleImageFolder();
    // The "check" icon in the dark look's text colour becomes "d-check-text" in the folder. The
    // look's letter lets the images of both looks lie side by side. Passing all parts in one arg()
    // call keeps a "%1" inside the folder's path from being taken for a placeholder.
    const QString base = QStringLiteral("%1/%2-%3-%4")
                             .arg(folder->path(), light ? QStringLiteral("l") : QStringLiteral("d"), iconName,
                                 detail::roleName(role));
    const QString plain = base + QStringLiteral(".png");
    // An existing file is reused as it is, whatever size is asked for now. Without a valid folder
    // nothing is rendered.
    if (folder->isValid() && !QFileInfo::exists(plain)) {
        // Takes the look from the argument rather than the current one, so a sheet can be built
        // for a look that is not applied.
        const QColor colour = roleColor(role, light);
        // The plain file comes last: its presence stands for both.
        saveStyleImage(iconPixmap(iconName, size, 2.0, colour), base + QStringLiteral("@2x.png"));
        // Size 16 gives 16 pixels here and 32 in the "@2x" file, which Qt picks by its name on
        // high-density screens. If this write fails, the next call renders both again.
        saveStyleImage(iconPixmap(iconName, size, 1.0, colour), plain);
    }
    return plain;
}

} // namespace qv::ui::Theme
