#pragma once

// Painting the same picture on several threads at once, for the tests that pin what shared caches
// and engines do under concurrent painting.

#include <QImage>

#include <functional>
#include <thread>
#include <vector>

namespace qv::test {

/// The pictures `render` makes on `count` threads running at once.
inline std::vector<QImage> renderOnThreads(int count, const std::function<QImage()>& render)
{
    std::vector<QImage> images(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] { images[size_t(i)] = render(); });
    for (std::thread& thread : threads)
        thread.join();
    return images;
}

} // namespace qv::test
