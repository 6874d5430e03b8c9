#pragma once

// Layout engines for the layout service's tests: one whose results the test scripts, and one
// that runs the text engine with no time budget at all, so that every run stops after its first
// story and the worker has to finish the layout.

#include "services/layout/LayoutEngine.h"

#include "model/snapshot/DocumentData.h"

#include <QCoreApplication>
#include <QHash>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <new>

namespace qv::test {

/// A view whose answers come from the script (or the test) that made it.
class ScriptedView final : public services::LayoutView
{
public:
    quint64 viewRevision = 0;
    QHash<core::Id, int> overset; ///< overset characters by story; its keys are the overset stories
    QList<services::AutoSizeRequest> requests;
    QList<core::Id> pending; ///< stories still to compose
    QHash<std::pair<core::Id, int>, services::TextLocation> locations; ///< by story and position
    QList<services::FrameKey> unjustified; ///< frames whose vertical justification was not applied

    quint64 revision() const override { return viewRevision; }
    QList<core::Id> pendingStories() const override { return pending; }
    bool isStoryComposed(core::Id story) const override { return !pending.contains(story); }
    int oversetCharacters(core::Id story) const override { return overset.value(story); }
    QList<core::Id> oversetStories() const override { return overset.keys(); }
    services::TextLocation locate(core::Id story, int index, core::Id) const override
    {
        return locations.value({ story, index });
    }
    QList<services::AutoSizeRequest> autoSizeRequests() const override { return requests; }
    QList<std::pair<QString, QString>> usedFonts() const override { return {}; }
    QList<text::FontUse> fontsUsed() const override { return {}; }
    QList<services::FrameKey> unjustifiedFrames(const model::DocumentData&) const override
    {
        return unjustified;
    }
    const text::LayoutSnapshot* snapshot() const override { return nullptr; }
};

/// What a scripted engine does and what it saw; shared between the test and the engine the
/// service owns. Fields the worker reads are atomics or taken under `mutex`.
struct EngineScript
{
    std::mutex mutex;
    int updates = 0;
    int resets = 0;
    services::LayoutEngine::Options lastOptions;
    bool lastHadChanges = false;
    bool lastUpdateOnGuiThread = false; ///< the last update ran on the application's thread
    /// Slices each request needs on the worker after its update; 0: complete at once.
    int slicesPerRequest = 0;
    /// While set, slices stay incomplete (after a 1 ms pause each).
    std::atomic<bool> hold { false };
    std::atomic<int> resumes { 0 };
    /// The budget of every slice the worker asked for, in order (under `mutex`).
    QList<int> resumeBudgets;
    std::atomic<int> sliceSleepMs { 0 };
    std::atomic<bool> sliceEnded { false };
    QSemaphore sliceEntered;
    /// Overset stories of every view made from now on.
    QHash<core::Id, int> overset;
    /// Auto-size requests of a view of `data`.
    std::function<QList<services::AutoSizeRequest>(const model::DocumentData& data)> requests;
    /// The next updates, and the next slices, that run out of memory: each throws std::bad_alloc.
    std::atomic<int> failingUpdates { 0 };
    std::atomic<int> failingResumes { 0 };
};

/// Composes nothing and answers as its script says: each view carries the revision of the
/// snapshot last given, worker slices list story 1 as changed.
class ScriptedEngine final : public services::LayoutEngine
{
public:
    explicit ScriptedEngine(std::shared_ptr<EngineScript> script)
        : m_script(std::move(script))
    { }

    Result update(const std::shared_ptr<const model::DocumentData>& snapshot, const model::ChangeSet* changes,
        const Options& options) override
    {
        if (m_script->failingUpdates > 0) {
            --m_script->failingUpdates;
            throw std::bad_alloc();
        }
        const std::lock_guard lock(m_script->mutex);
        ++m_script->updates;
        m_script->lastOptions = options;
        m_script->lastHadChanges = changes != nullptr;
        m_script->lastUpdateOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        m_snapshot = snapshot;
        m_remaining = m_script->slicesPerRequest;
        return make(m_remaining <= 0 && !m_script->hold, {});
    }

    Result resume(int budgetMs) override
    {
        if (m_script->failingResumes > 0) {
            --m_script->failingResumes;
            throw std::bad_alloc();
        }
        m_script->sliceEnded = false;
        ++m_script->resumes;
        {
            const std::lock_guard lock(m_script->mutex);
            m_script->resumeBudgets.append(budgetMs);
        }
        m_script->sliceEntered.release();
        if (budgetMs < 0) {
            // A run without a budget goes to the end, held or not.
            m_remaining = 0;
            const std::lock_guard lock(m_script->mutex);
            Result result = make(true, { 1 });
            m_script->sliceEnded = true;
            return result;
        }
        if (const int pause = m_script->sliceSleepMs)
            QThread::msleep(pause);
        const bool held = m_script->hold;
        if (held)
            QThread::msleep(1);
        else
            --m_remaining;
        const std::lock_guard lock(m_script->mutex);
        Result result = make(!held && m_remaining <= 0, { 1 });
        m_script->sliceEnded = true;
        return result;
    }

    void reset() override
    {
        const std::lock_guard lock(m_script->mutex);
        ++m_script->resets;
    }

private:
    /// Called with the script's mutex held.
    Result make(bool complete, const QList<core::Id>& stories) const
    {
        auto view = std::make_shared<ScriptedView>();
        if (m_snapshot) {
            view->viewRevision = m_snapshot->revision;
            if (m_script->requests)
                view->requests = m_script->requests(*m_snapshot);
        }
        view->overset = m_script->overset;
        return { view, stories, {}, complete };
    }

    std::shared_ptr<EngineScript> m_script;
    std::shared_ptr<const model::DocumentData> m_snapshot;
    int m_remaining = 0;
};

/// The text engine run with no time budget: each update and slice composes its first story only.
class StarvedTextEngine final : public services::LayoutEngine
{
public:
    Result update(const std::shared_ptr<const model::DocumentData>& snapshot, const model::ChangeSet* changes,
        const Options& options) override
    {
        Options starved = options;
        starved.budgetMs = 0;
        return m_engine->update(snapshot, changes, starved);
    }
    Result resume(int) override { return m_engine->resume(0); }
    void reset() override { m_engine->reset(); }

private:
    const std::unique_ptr<services::LayoutEngine> m_engine = services::makeTextEngine();
};

} // namespace qv::test
