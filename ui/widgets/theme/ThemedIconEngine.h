#pragma once

// The icon engine behind Theme::icon: draws one named icon in the current look's colours.

#include <QIconEngine>
#include <QString>

namespace qv::ui {

/// Paints icon `name` in the colour the current look gives the mode and state: textDisabled when
/// disabled, accent when selected or checked, textBright when hovered, text otherwise. Pixmaps
/// come from the icon pixmap cache; nothing is kept per engine, so a change of look shows at once.
class ThemedIconEngine : public QIconEngine
{
public:
    /// An engine for icon `name`.
    explicit ThemedIconEngine(const QString& name);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    QString iconName() override;
    bool isNull() override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;

    /// The colour an icon is drawn in for a mode and state, in the current look.
    static QColor colorFor(QIcon::Mode mode, QIcon::State state);

private:
    QString name;
};

} // namespace qv::ui
