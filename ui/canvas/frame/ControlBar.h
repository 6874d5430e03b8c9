#pragma once

// The control bar: the context strip above the canvas. It shows nothing, the geometry of the
// selection (reference point, position, size, scale, rotation, shear), the type at the text
// caret, or the size of the active page while the Page tool is current, and every field writes
// back at once through the canvas commands, the text editor or one document operation. After
// each edit it reads its values again, so a refused or clamped edit shows the document's state.

#include <QList>
#include <QMetaObject>
#include <QWidget>

class QComboBox;
class QLabel;
class QStackedLayout;
class QToolButton;

namespace qv::ui {

class CanvasValueField;
class CanvasView;
class ReferencePointWidget;

/// The bar's pages, in the order of its stacked layout.
enum class ControlBarPage { empty = 0, object = 1, text = 2, pageSize = 3 };

/// The control bar of one canvas view ("canvasControlBar"), 34 pixels high. Until the view has a
/// command table its alignment buttons stand for their commands, disabled. GUI thread only.
class ControlBarWidget : public QWidget
{
    Q_OBJECT

public:
    /// The bar for `view` (not owned), following the documents it binds.
    explicit ControlBarWidget(CanvasView* view, QWidget* parent = nullptr);
    ~ControlBarWidget() override;

    /// The page shown now.
    ControlBarPage currentPage() const;
    /// Narrow: the bar's fields run out of sight rather than hold the window wide.
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    /// Chooses the page for the view's state and fills it from the document.
    void sync();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (ControlBar.cpp).
    void buildObjectPage();
    void buildTextPage();
    void buildPageSizePage();
    void buildAlignmentButtons(QWidget* page);
    void connectEdits();
    void rebindDocument();
    void watchUiState();

    // Filling the pages (ControlBar.cpp).
    ControlBarPage choosePage() const;
    void syncObjectPage();
    void syncTextPage();
    void syncFontLists(const QString& family, const QString& style);
    void syncParagraphStyles(quint64 styleId);
    void syncPageSizePage();

    // Edits (ControlBarEdits.cpp).
    void editPosition(bool horizontal, double value);
    void editSize(bool horizontal, double value);
    void editScale(bool horizontal, double value);
    void editRotation(double value);
    void editShear(double value);
    void editFontFamily(const QString& family);
    void editFontStyle(const QString& style);
    void editFontSize(double value);
    void editLeading(double value);
    void editLeadingText();
    void editStrokeWeight(double value);
    void editParagraphStyle(int index);
    void editPageSize(bool horizontal, double value);
    void focusView();

    CanvasValueField* pageWidthField = nullptr;
    CanvasValueField* pageHeightField = nullptr;
    CanvasView* view;
    QStackedLayout* pagesLayout = nullptr;
    bool syncing = false;
    bool stateWatched = false;
    QList<QMetaObject::Connection> documentConnections;
    ReferencePointWidget* referencePointWidget = nullptr;
    CanvasValueField* xField = nullptr;
    CanvasValueField* yField = nullptr;
    CanvasValueField* wField = nullptr;
    CanvasValueField* hField = nullptr;
    CanvasValueField* scaleXField = nullptr;
    CanvasValueField* scaleYField = nullptr;
    CanvasValueField* rotationField = nullptr;
    CanvasValueField* shearField = nullptr;
    QToolButton* constrainButton = nullptr;
    QComboBox* fontFamilyBox = nullptr;
    QComboBox* fontStyleBox = nullptr;
    CanvasValueField* fontSizeField = nullptr;
    CanvasValueField* leadingField = nullptr;
    QComboBox* paragraphStyleBox = nullptr;
    bool leadingIsAuto = false;
    bool leadingTyped = false;
    QString leadingText;
    QLabel* strokeLabel = nullptr;
    CanvasValueField* textStrokeWeightField = nullptr;
    QObject* commands = nullptr; ///< the view's command table, or the bar's disabled stand-ins
};

/// The 3 x 3 reference point picker at the left of the object page: its choice is the UI state's
/// "qv.referencePoint", which the transform commands and the bar read.
class ReferencePointWidget : public QWidget
{
    Q_OBJECT

public:
    /// A picker for `view`'s UI state.
    explicit ReferencePointWidget(CanvasView* view, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasView* view;
};

/// A new control bar for `view`, without parent (the canvas adapters take it over).
ControlBarWidget* createControlBar(CanvasView* view);

} // namespace qv::ui
