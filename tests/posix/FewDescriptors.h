#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

// The process's limit of open descriptors lowered to this many above the
// lowest free one, for as long as the object lives.
class FewDescriptors {
public:
    explicit FewDescriptors(int more) {
        const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (getrlimit(RLIMIT_NOFILE, &m_saved) != 0 || lowestFree < 0) throw std::runtime_error("descriptor limit");
        close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree + more);
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) throw std::runtime_error("setrlimit");
    }
    ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;

private:
    rlimit m_saved;
};

// Every descriptor left below a lowered limit taken, until the object goes.
class NoDescriptorLeft {
public:
    NoDescriptorLeft() : m_few(16) {
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) m_taken.push_back(fd);
    }
    ~NoDescriptorLeft() {
        for (const int fd : m_taken) close(fd);
    }
    NoDescriptorLeft(const NoDescriptorLeft&) = delete;
    NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

private:
    FewDescriptors m_few;
    std::vector<int> m_taken;
};
