#include "ui/widgets/theme/Theme.h"

#include "ui/widgets/theme/ThemeNotifier.h"
#include "ui/widgets/theme/ThemeRoles_p.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerThemeResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace qv::ui::Theme {

namespace detail {

const RoleRow kRoleTable[kColorRoleCount] = {
    { "window", 0xff2b2b2b, 0xfff0f0f0 },
    { "panel", 0xff333333, 0xffe6e6e6 },
    { "panelHeader", 0xff3d3d3d, 0xffd6d6d6 },
    { "canvas", 0xff5e5e5e, 0xff9a9a9a },
    { "input", 0xff1f1f1f, 0xffffffff },
    { "text", 0xffd6d6d6, 0xff1e1e1e },
    { "textDim", 0xff9c9c9c, 0xff5c5c5c },
    { "textBright", 0xffffffff, 0xff000000 },
    { "textDisabled", 0xff6a6a6a, 0xffa0a0a0 },
    { "accent", 0xff3a8fd6, 0xff1f74c4 },
    { "accentText", 0xffffffff, 0xffffffff },
    { "selection", 0xff2c68a0, 0xffa9cff2 },
    { "selectionText", 0xffffffff, 0xff000000 },
    { "border", 0xff1c1c1c, 0xffb0b0b0 },
    { "borderLight", 0xff585858, 0xffbebebe },
    { "hover", 0xff484848, 0xffdadada },
    { "pressed", 0xff262626, 0xffc4c4c4 },
    { "gridBackground", 0xff3a3a3a, 0xffc2c2c2 },
    { "gridCell", 0xff555555, 0xffcfcfcf },
    { "gridCellSelected", 0xff7a7a7a, 0xffe9e9e9 },
    { "gridCellActive", 0xff9c9c9c, 0xffffffff },
    { "labelRed", 0xffb53838, 0xffb53838 },
    { "labelYellow", 0xffe4d84c, 0xffe4d84c },
    { "labelAqua", 0xffa9cbc7, 0xffa9cbc7 },
    { "labelPink", 0xffe5bcc9, 0xffe5bcc9 },
    { "labelLavender", 0xffa9a9ca, 0xffa9a9ca },
    { "labelPeach", 0xffe7c19e, 0xffe7c19e },
    { "labelSeaFoam", 0xffb3c7b3, 0xffb3c7b3 },
    { "labelBlue", 0xff677de0, 0xff677de0 },
    { "labelGreen", 0xff4aa44c, 0xff4aa44c },
    { "labelPurple", 0xff8e2c9a, 0xff8e2c9a },
    { "labelOrange", 0xffe8920d, 0xffe8920d },
    { "labelBrown", 0xff7f452a, 0xff7f452a },
    { "labelFuchsia", 0xfff46dd6, 0xfff46dd6 },
    { "labelCyan", 0xff3da2a5, 0xff3da2a5 },
    { "labelSandstone", 0xffa89677, 0xffa89677 },
    { "labelDarkGreen", 0xff1e401e, 0xff1e401e },
    { "histogramBackground", 0xff1e1e1e, 0xff2a2a2a },
    { "histogramRed", 0xffd8463c, 0xffd8463c },
    { "histogramGreen", 0xff3db54c, 0xff3db54c },
    { "histogramBlue", 0xff3f6fe0, 0xff3f6fe0 },
    { "histogramLuma", 0xffb4b4b4, 0xffb4b4b4 },
    { "sliderGroove", 0xff1a1a1a, 0xffb4b4b4 },
    { "sliderHandle", 0xffcfcfcf, 0xff4a4a4a },
    { "warning", 0xffe0a030, 0xffb87400 },
    { "error", 0xffd64545, 0xffc23030 },
    { "success", 0xff4caf50, 0xff2e8b34 },
    { "toastBackground", 0xf0141414, 0xf0323232 },
    { "toastText", 0xfff2f2f2, 0xfff2f2f2 },
    { "timelineRow", 0xff2e2e2e, 0xffe2e2e2 },
    { "timelineRowAlt", 0xff343434, 0xffdadada },
    { "timelineRuler", 0xff3d3d3d, 0xffd0d0d0 },
    { "layerBar", 0xff7d8794, 0xff8c97a6 },
    { "workArea", 0xff8a8a8a, 0xff7a7a7a },
    { "cachedFrames", 0xff3fae4d, 0xff2f9a3d },
    { "currentTime", 0xff4aa8ff, 0xff1668c4 },
    { "keyframe", 0xffb8b8b8, 0xff5a5a5a },
    { "keyframeSelected", 0xff4aa8ff, 0xff1668c4 },
    { "graphGrid", 0xff4a4a4a, 0xffc4c4c4 },
    { "marker", 0xffe0a030, 0xffc98a10 },
    { "expressionText", 0xffe8695c, 0xffc0392b },
    { "transparencyLight", 0xff8c8c8c, 0xffffffff },
    { "transparencyDark", 0xff6e6e6e, 0xffcccccc },
};

} // namespace detail

namespace {

/// The current look: 0 dark, anything else light. Only `apply` writes it.
int currentLook = 0;

/// The labels' names, labels 1 to 16 (label n has the role kFirstLabelRole + n - 1).
constexpr std::array<const char*, 16> kLabelNames = {
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Red"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Yellow"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Aqua"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Pink"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Lavender"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Peach"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Sea Foam"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Blue"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Green"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Purple"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Orange"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Brown"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Fuchsia"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Cyan"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Sandstone"),
    QT_TRANSLATE_NOOP("qv::ui::Theme", "Dark Green"),
};

/// The family the look is designed for, taken only where it is installed: fontconfig would
/// otherwise hand out an unrelated face under its name.
const QString kPreferredFamily = QStringLiteral("Segoe UI");
/// Point sizes of the UI font and of the small font.
constexpr double kUiPointSize = 9.0;
constexpr double kSmallPointSize = 8.0;
/// Weight of the bold font (semibold).
constexpr int kBoldWeight = 600;

/// The family of the UI font, settled on the first call (the font database needs the app).
const QString& uiFamily()
{
    static const QString family = QFontDatabase::families().contains(kPreferredFamily)
        ? kPreferredFamily
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return family;
}

/// The palette roles the look sets in every colour group, with their colour roles.
constexpr std::pair<QPalette::ColorRole, ColorRole> kPaletteRoles[] = {
    { QPalette::Window, ColorRole::Window },
    { QPalette::WindowText, ColorRole::Text },
    { QPalette::Base, ColorRole::Input },
    { QPalette::AlternateBase, ColorRole::Panel },
    { QPalette::Text, ColorRole::Text },
    { QPalette::Button, ColorRole::PanelHeader },
    { QPalette::ButtonText, ColorRole::Text },
    { QPalette::BrightText, ColorRole::TextBright },
    { QPalette::ToolTipBase, ColorRole::PanelHeader },
    { QPalette::ToolTipText, ColorRole::Text },
    { QPalette::Highlight, ColorRole::Selection },
    { QPalette::HighlightedText, ColorRole::SelectionText },
    { QPalette::Link, ColorRole::Accent },
    { QPalette::PlaceholderText, ColorRole::TextDisabled },
    { QPalette::Light, ColorRole::BorderLight },
    { QPalette::Midlight, ColorRole::Hover },
    { QPalette::Mid, ColorRole::BorderLight },
    { QPalette::Dark, ColorRole::Border },
    { QPalette::Shadow, ColorRole::Border },
};

/// The palette roles drawn in `textDisabled` in the Disabled group.
constexpr QPalette::ColorRole kDisabledTextRoles[] = { QPalette::WindowText, QPalette::Text, QPalette::ButtonText };

QPalette lookPalette(bool light)
{
    QPalette palette;
    for (const auto& [paletteRole, role] : kPaletteRoles)
        palette.setBrush(QPalette::All, paletteRole, QBrush(roleColor(role, light)));
    for (QPalette::ColorRole paletteRole : kDisabledTextRoles)
        palette.setBrush(QPalette::Disabled, paletteRole, QBrush(roleColor(ColorRole::TextDisabled, light)));
    return palette;
}

/// The title bar buttons' icons, which every dock asks for when it is made: Fusion reads each
/// from its image files at every size anew, which for the window's two dozen docks cost a tenth
/// of the time before its first picture. None depends on the widget, the option or the look.
constexpr QStyle::StandardPixmap kSharedTitleBarIcons[] = { QStyle::SP_TitleBarCloseButton,
    QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton,
    QStyle::SP_DockWidgetCloseButton };

/// Fusion as the looks use it: push buttons in dialog button boxes carry their words only, as in
/// the layout programs designers know, not the desktop theme's check-mark and cross icons; the
/// title bar icons are made once and shared.
class LookStyle final : public QProxyStyle {
public:
    explicit LookStyle(QStyle* fusion) : QProxyStyle(fusion) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if (std::find(std::begin(kSharedTitleBarIcons), std::end(kSharedTitleBarIcons), icon)
            == std::end(kSharedTitleBarIcons))
            return QProxyStyle::standardIcon(icon, option, widget);
        auto found = m_titleBarIcons.constFind(icon);
        if (found == m_titleBarIcons.constEnd())
            found = m_titleBarIcons.insert(icon, QProxyStyle::standardIcon(icon, option, widget));
        return *found;
    }

private:
    mutable QHash<int, QIcon> m_titleBarIcons;
};

} // namespace

void apply(QApplication* app, bool light)
{
    ensureResources();
    currentLook = light ? 1 : 0;
    // Replacing the style or the font repolishes every widget of the window, so a switch of look
    // with every panel built does it only where something changes. Once a sheet is set the
    // application's style is the sheet's wrapper, so the installed look style is remembered; the
    // application deletes it when another style replaces it.
    static QPointer<QStyle> installedStyle;
    if (!installedStyle) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            installedStyle = new LookStyle(fusion);
            QApplication::setStyle(installedStyle);
        }
    }
    if (QApplication::font() != uiFont())
        QApplication::setFont(uiFont());
    QApplication::setPalette(lookPalette(light));
    if (app)
        app->setStyleSheet(styleSheet(light));
    Q_EMIT ThemeNotifier::instance()->changed();
}

bool isLight()
{
    return currentLook != 0;
}

QColor color(int role)
{
    return roleColor(role, isLight());
}

QColor roleColor(int role, bool light)
{
    if (!detail::isRole(role))
        return {};
    return QColor::fromRgba(detail::roleValue(role, light));
}

QColor labelColor(int label)
{
    if (label < 1 || label > int(kLabelNames.size()))
        return {};
    return color(kFirstLabelRole + label - 1);
}

QString labelName(int label)
{
    if (label < 1 || label > int(kLabelNames.size()))
        return QCoreApplication::translate("qv::ui::Theme", "None");
    return QCoreApplication::translate("qv::ui::Theme", kLabelNames[size_t(label - 1)]);
}

QFont uiFont()
{
    QFont font(uiFamily());
    font.setPointSizeF(kUiPointSize);
    return font;
}

QFont boldFont()
{
    QFont font = uiFont();
    font.setWeight(QFont::Weight(kBoldWeight));
    return font;
}

QFont smallFont()
{
    QFont font = uiFont();
    font.setPointSizeF(kSmallPointSize);
    return font;
}

void ensureResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerThemeResources();
}

void updateOnChange(QWidget* widget)
{
    if (!widget)
        return;
    QObject::connect(ThemeNotifier::instance(), &ThemeNotifier::changed, widget, qOverload<>(&QWidget::update));
}

} // namespace qv::ui::Theme
