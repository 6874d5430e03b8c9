#pragma once

// The Separations Preview panel: the document's printing plates (cyan, magenta, yellow, black and
// each spot ink), which of them the canvas shows, the ink under the cursor per plate and in
// total, and the ink limit the total is judged by. It talks to the canvas through the UI state
// only: it publishes "qv.plates" and "qv.inkLimit" and reads "qv.cursorCoverage".

#include "ui/panels/base/PanelBase.h"

#include <QColor>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace qv::ui {

class ValueField;

/// A plate's eye: checkable; remembers whether the click that toggles it had Alt held.
class SeparationsEyeButton : public QToolButton
{
    Q_OBJECT

public:
    explicit SeparationsEyeButton(QWidget* parent = nullptr);
    /// True only while a release with Alt held is being handled.
    bool altClick() const { return m_altClick; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_altClick = false;
};

/// The 16 x 16 chip of a plate's ink.
class SeparationsInkChip : public QWidget
{
    Q_OBJECT

public:
    explicit SeparationsInkChip(const QColor& color, QWidget* parent = nullptr);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

/// The panel "separations". Plate keys: the process plates "C", "M", "Y", "K", a spot plate
/// "spot:" + its ink name, so that a spot ink called "K" or "total" is a plate of its own.
class SeparationsPanel : public PanelBase
{
    Q_OBJECT

public:
    explicit SeparationsPanel(QObject* parent = nullptr);

    /// The key a spot ink's plate goes by.
    static QString spotPlateKey(const QString& ink);
    /// The plates of a document: the four process plates, then one per spot ink in swatch order.
    static QStringList platesOf(const model::DocumentData& data);
    /// The plates of the document, in plate order.
    QStringList plates() const { return m_plates; }
    /// The plates shown, in plate order.
    QStringList visiblePlates() const;
    /// Whether the separations view is on.
    bool isPreviewOn() const { return m_previewOn; }
    /// A coverage as "20%", half away from zero; the em dash for an invalid value.
    static QString coverageText(const QVariant& value);

protected:
    void documentBound() override;
    void refresh() override;
    void stateChanged(const QByteArray& key) override;

private:
    QWidget* build();
    void viewChosen(int index);
    void eyeClicked(SeparationsEyeButton* button, const QString& plate);
    void inkLimitChanged(double value);
    void rebuildRows();
    void updateEyeButtons();
    void updateCoverage();
    void publishPlates();
    QString plateName(const QString& plate) const;
    QColor plateColor(const QString& plate, int index) const;

    QComboBox* m_viewCombo = nullptr;
    QWidget* m_platesBox = nullptr;
    QVBoxLayout* m_platesLayout = nullptr;
    QLabel* m_totalLabel = nullptr;
    ValueField* m_inkLimitField = nullptr;
    bool m_previewOn = false;
    bool m_publishing = false;
    QStringList m_plates;
    QStringList m_rowPlates;
    QStringList m_hiddenPlates;
};

} // namespace qv::ui
