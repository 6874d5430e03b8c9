#pragma once

#include <cstddef>
#include <vector>

namespace qv::io::pdf {

/// Object numbers marked by a walk over a document, a bit a number up to the highest one marked rather
/// than a tree node each: a long file has many objects.
class ObjectNumberSet
{
public:
    /// Marks the number; true when it was not marked yet. Numbers below 1 name no object and are never
    /// marked: false.
    bool insert(int number)
    {
        if (number < 1 || contains(number))
            return false;
        if (size_t(number) >= m_marked.size())
            m_marked.resize(size_t(number) + 1);
        m_marked[size_t(number)] = true;
        ++m_count;
        return true;
    }
    /// True for a marked number.
    bool contains(int number) const
    {
        return number >= 1 && size_t(number) < m_marked.size() && m_marked[size_t(number)];
    }
    /// The count of numbers marked.
    size_t size() const { return m_count; }
    /// The numbers marked, ascending.
    std::vector<int> ascending() const
    {
        std::vector<int> numbers;
        numbers.reserve(m_count);
        for (size_t n = 0; n < m_marked.size(); ++n) {
            if (m_marked[n])
                numbers.push_back(int(n));
        }
        return numbers;
    }

private:
    std::vector<bool> m_marked;
    size_t m_count = 0;
};

} // namespace qv::io::pdf
