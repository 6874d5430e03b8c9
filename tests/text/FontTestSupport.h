#pragma once

#include "text/fonts/FontRegistry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace qv::test {

/// Font files of the build root's font packages, as the test configuration lists them.
inline const QString kDejaVuSansFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
inline const QString kDejaVuSansBoldFile
    = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");

/// A style of a fake family.
struct FakeStyle
{
    QString name;
    int weight = 400;
    bool italic = false;
    text::FaceSlant slant = italic ? text::FaceSlant::italic : text::FaceSlant::upright;
    int width = text::kNormalWidth;
    bool type1 = false; ///< read from a Type 1 file
};

/// A fake family; `isPrivate` and `symbol` answer the source's questions about it.
struct FakeFamily
{
    QString name;
    QList<FakeStyle> styles;
    bool isPrivate = false;
    bool symbol = false;
};

/// A style whose weight and slant are what its name spells (400 for a regular name).
inline FakeStyle styleNamed(const QString& name)
{
    const text::StyleTraits traits = text::parseStyleName(name);
    return {name, traits.weight, traits.slanted(), traits.slant, traits.width};
}

/// A family whose styles are named only.
inline FakeFamily familyWith(const QString& name, const QStringList& styles)
{
    FakeFamily family{name, {}};
    for (const QString& style : styles)
        family.styles.append(styleNamed(style));
    return family;
}

/// A font source over fixed lists; counts the style lists it hands out.
class FakeFontSource final : public text::FontSource
{
public:
    QList<FakeFamily> familyList;
    QList<text::FontFileRecord> files;
    std::function<text::FaceMetrics(const text::FaceKey&)> measurer;
    QHash<QString, QString> matches; ///< what the system's configuration matches a family with
    mutable int styleListReads = 0;
    mutable std::atomic<int> familyListReads = 0;
    mutable std::atomic<Qt::HANDLE> familyListThread = nullptr; ///< the thread of the last read

    QStringList families() const override
    {
        ++familyListReads;
        familyListThread = QThread::currentThreadId();
        QStringList names;
        for (const FakeFamily& family : familyList)
            names.append(family.name);
        return names;
    }
    bool isPrivateFamily(const QString& family) const override
    {
        return find(family) && find(family)->isPrivate;
    }
    bool isSymbolFamily(const QString& family) const override { return find(family) && find(family)->symbol; }
    QStringList styles(const QString& family) const override
    {
        ++styleListReads;
        QStringList names;
        if (const FakeFamily* f = find(family)) {
            for (const FakeStyle& style : f->styles)
                names.append(style.name);
        }
        return names;
    }
    text::StyleTraits traits(const QString& family, const QString& style) const override
    {
        const FakeStyle* s = findStyle(family, style);
        return s ? text::StyleTraits { s->weight, s->slant, s->width } : text::StyleTraits { 0 };
    }
    bool isType1(const QString& family, const QString& style) const override
    {
        const FakeStyle* s = findStyle(family, style);
        return s && s->type1;
    }
    QList<text::FontFileRecord> fontFiles() const override { return files; }
    QString matchFamily(const QString& family) const override { return matches.value(family); }
    text::FaceMetrics measure(const text::FaceKey& face) const override
    {
        return measurer ? measurer(face) : text::FaceMetrics();
    }

private:
    const FakeFamily* find(const QString& name) const
    {
        for (const FakeFamily& family : familyList) {
            if (family.name == name)
                return &family;
        }
        return nullptr;
    }
    const FakeStyle* findStyle(const QString& family, const QString& style) const
    {
        if (const FakeFamily* f = find(family)) {
            for (const FakeStyle& s : f->styles) {
                if (s.name == style)
                    return &s;
            }
        }
        return nullptr;
    }
};

/// A registry over the given families, and the fake behind it.
struct FakeRegistry
{
    explicit FakeRegistry(const QList<FakeFamily>& families)
    {
        auto owned = std::make_unique<FakeFontSource>();
        owned->familyList = families;
        source = owned.get();
        registry = std::make_unique<text::FontRegistry>(std::move(owned));
    }

    FakeFontSource* source = nullptr;
    std::unique_ptr<text::FontRegistry> registry;
};

} // namespace qv::test
