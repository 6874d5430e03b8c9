#pragma once

// The Info panel, read only: the pointer on the rulers, the selection's position, size, rotation
// and line, its fill and stroke with the colour in the other model, and one block of context:
// text counts, a placed image's resolution, or the document's page size and state.

#include "core/Id.h"
#include "text/results/StorySummary.h"
#include "ui/panels/base/PanelBase.h"

#include <QByteArray>
#include <QHash>
#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;
class QStackedWidget;

namespace qv::ui {

class ElidedLabel;

/// The 14 x 14 chip of a swatch at a tint; empty for swatch 0.
class InfoSwatchChip : public QWidget
{
    Q_OBJECT

public:
    explicit InfoSwatchChip(QWidget* parent = nullptr);
    /// Shows `swatch` of `snapshot` at `tint`; none when the snapshot is empty.
    void setSwatch(std::shared_ptr<const model::DocumentData> snapshot, std::shared_ptr<color::ColorEngine> engine,
        core::Id swatch, double tint);
    core::Id swatch() const { return m_swatch; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const model::DocumentData> m_snapshot;
    std::shared_ptr<color::ColorEngine> m_engine;
    core::Id m_swatch = core::kNoId;
    double m_tint = 100;
};

/// The panel "info". Translation context "qv::ui::InfoPanel".
class InfoPanel : public PanelBase
{
    Q_OBJECT

public:
    explicit InfoPanel(QObject* parent = nullptr);

    /// The text of the value row `key` ("infoX", "infoFill" …); empty for an unknown key.
    QString valueText(const char* key) const;
    /// The overset mark beside the character count ("+3"), empty when none.
    QString oversetText() const;
    /// The context block shown: "infoTextBlock", "infoImageBlock" or "infoDocumentBlock".
    QString shownBlock() const;
    /// How many refreshes counted a story's plain text because its layout was not there.
    int plainTextCounts() const { return m_plainTextCounts; }

protected:
    void documentBound() override;
    void refresh() override;
    void stateChanged(const QByteArray& key) override;

private:
    /// A fill or a stroke as the selection has it; not valid when none or mixed.
    struct Paint
    {
        core::Id swatch = core::kNoId;
        double tint = 100;
        bool valid = false;
    };

    QWidget* build();
    void addValue(QGridLayout* grid, const char* key, int row, int column);
    void setValue(const char* key, const QString& text);
    void updateCursor();
    void clearGeometry();
    void updateGeometry(const model::DocumentData& data, const QList<core::Id>& objects);
    void updatePaints(const std::shared_ptr<const model::DocumentData>& data, const QList<core::Id>& leaves,
        bool textFormat);
    void describePaint(InfoSwatchChip* chip, const char* valueKey, const char* convertedKey, const Paint& paint,
        const std::shared_ptr<const model::DocumentData>& data);
    QString convertedText(
        const model::DocumentData& data, const std::shared_ptr<color::ColorEngine>& engine, const Paint& paint);
    bool updateText(const model::DocumentData& data, const QList<core::Id>& leaves);
    bool updateImage(const model::DocumentData& data, const QList<core::Id>& leaves);
    void updateDocument(const model::DocumentData& data);
    void clearAll();

    QHash<QByteArray, ElidedLabel*> m_valueLabels;
    InfoSwatchChip* m_fillChip = nullptr;
    InfoSwatchChip* m_strokeChip = nullptr;
    QLabel* m_oversetLabel = nullptr;
    QStackedWidget* m_contextStack = nullptr;
    QWidget* m_textBlock = nullptr;
    QWidget* m_imageBlock = nullptr;
    QWidget* m_documentBlock = nullptr;
    /// The last counts the layout gave per root story, shown while the story waits to be
    /// composed again, so that a keystroke costs no count of the whole text and the numbers do
    /// not jump between the layout's and a plain count.
    QHash<core::Id, text::TextStatistics> m_lastStatistics;
    int m_plainTextCounts = 0;
    /// The colour texts of recent conversions by swatch, tint, swatch list and engine.
    QHash<QString, QString> m_convertedTexts;
};

} // namespace qv::ui
