#pragma once

// What the spelling tests share: a data folder of their own, and documents whose stories hold
// text in a chosen language.

#include "DocumentBuilder.h"

#include "model/CharProps.h"
#include "model/document/Document.h"
#include "model/snapshot/NewDocument.h"
#include "services/settings/AppPaths.h"
#include "services/spelling/SpellService.h"
#include "services/spelling/SpellService_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

/// A test with its own data folder (so its own Spelling folder and user dictionaries) and a service.
class SpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dataDir.isValid());
        qputenv(qv::services::AppPaths::kSettingsDirVariable, m_dataDir.path().toUtf8());
        spell = std::make_unique<qv::services::SpellService>();
    }

    void TearDown() override
    {
        // Background checks hold the service's data; let them end before the folder goes.
        QThreadPool::globalInstance()->waitForDone();
        spell.reset();
        qunsetenv(qv::services::AppPaths::kSettingsDirVariable);
    }

    /// The data folder of this test.
    QString dataDir() const { return m_dataDir.path(); }
    /// The user dictionary file of a dictionary language in this test's data folder.
    QString userFile(const QString& language) const
    {
        return m_dataDir.path() + QStringLiteral("/Spelling/user-%1.txt").arg(language);
    }
    /// The bytes of a file; empty when it cannot be read.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    /// Writes a file in this test's data folder; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dataDir.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    /// The service's shared data, whose checks the tests call directly.
    qv::services::SpellService::Private& checker() const { return *spell->privateData(); }

    std::unique_ptr<qv::services::SpellService> spell;

private:
    QTemporaryDir m_dataDir;
};

/// A one-page document to put stories in.
inline std::unique_ptr<qv::model::Document> makeSpellingDocument()
{
    return std::make_unique<qv::model::Document>(qv::model::NewDocumentOptions {});
}

/// Sets the language of a range of a story.
inline void setStoryLanguage(qv::model::Document& document, qv::core::Id story, int start, int length,
    const QString& language)
{
    qv::model::CharProps props;
    props.language = language;
    EXPECT_TRUE(document.applyCharProps(story, start, length, props));
}

/// Adds a main story of `text` in a text frame; with a language, every character is set in it.
inline qv::core::Id addSpellingStory(
    qv::model::Document& document, const QString& text, const QString& language = {})
{
    DocumentBuilder builder(document);
    const qv::core::Id frame = builder.addTextFrame(text);
    const qv::core::Id story = document.data()->object(frame)->story;
    if (!language.isEmpty())
        setStoryLanguage(document, story, 0, -1, language);
    return story;
}

/// Waits for the background checks to end and delivers what they posted back.
inline void settleSpellChecks()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}
