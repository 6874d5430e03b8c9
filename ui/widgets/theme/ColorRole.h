#pragma once

// The named colour roles of the desktop look.

namespace qv::ui {

/// The 63 colour roles of a look, numbered in the order of the role table (Theme.cpp). Functions
/// that take a role take it as an int; the enumerators convert with `int(role)` or through the
/// ColorRole overloads of the theme.
enum class ColorRole : int {
    Window,
    Panel,
    PanelHeader,
    Canvas,
    Input,
    Text,
    TextDim,
    TextBright,
    TextDisabled,
    Accent,
    AccentText,
    Selection,
    SelectionText,
    Border,
    BorderLight,
    Hover,
    Pressed,
    GridBackground,
    GridCell,
    GridCellSelected,
    GridCellActive,
    LabelRed,
    LabelYellow,
    LabelAqua,
    LabelPink,
    LabelLavender,
    LabelPeach,
    LabelSeaFoam,
    LabelBlue,
    LabelGreen,
    LabelPurple,
    LabelOrange,
    LabelBrown,
    LabelFuchsia,
    LabelCyan,
    LabelSandstone,
    LabelDarkGreen,
    HistogramBackground,
    HistogramRed,
    HistogramGreen,
    HistogramBlue,
    HistogramLuma,
    SliderGroove,
    SliderHandle,
    Warning,
    Error,
    Success,
    ToastBackground,
    ToastText,
    TimelineRow,
    TimelineRowAlt,
    TimelineRuler,
    LayerBar,
    WorkArea,
    CachedFrames,
    CurrentTime,
    Keyframe,
    KeyframeSelected,
    GraphGrid,
    Marker,
    ExpressionText,
    TransparencyLight,
    TransparencyDark,
};

/// How many colour roles a look has.
inline constexpr int kColorRoleCount = 63;

/// The first of the sixteen label roles; label n (1 to 16) has the role kFirstLabelRole + n - 1.
inline constexpr int kFirstLabelRole = int(ColorRole::LabelRed);

} // namespace qv::ui
