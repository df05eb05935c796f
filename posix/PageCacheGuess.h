#pragma once

// Whether the files being read lie in the page cache, as their first reads
// found: a read-ahead hint pays only for a file that does not. On a warm
// cache the hint is one more system call for nothing, about a fifth of what
// opening, reading and closing a file cost. It starts cold, where a missing
// hint costs most.
class PageCacheGuess {
public:
    // While cold, one file in kSampleEvery goes without the hint, so that its
    // read tells whether the cache has become warm.
    static constexpr unsigned kSampleEvery = 16;

    // Whether the file opened now is to be hinted.
    bool ShouldHint() {
        if (!m_cold) return false;
        if (!m_canTell) return true;
        return ++m_opened % kSampleEvery != 0;
    }

    // What a file's first read found. A hinted file found in the cache
    // tells nothing: the hint may have put it there.
    void Learn(bool cached, bool hinted) {
        if (!cached) {
            m_cold = true;
        } else if (!hinted) {
            m_cold = false;
        }
    }

    // Where reads cannot say whether they would wait, every file is hinted.
    void CannotTell() {
        m_canTell = false;
        m_cold = true;
    }
    bool CanTell() const { return m_canTell; }

private:
    bool m_cold = true;
    bool m_canTell = true;
    unsigned m_opened = 0;
};
