/*
 * Forks a child, installs a seccomp filter there and runs the body under it, so the refusal ends
 * with the child and the caller keeps its own renameat2. The body starts only after a probe call
 * has met the chosen error, and its result comes back as the exit status.
 */
#include "RefusedRenameFlag.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
constexpr unsigned kArch = AUDIT_ARCH_I386;
#else
#error "no seccomp architecture for this machine"
#endif

bool RefuseRenameat2(int error) {
    // A jump's last two numbers are instructions to skip. A foreign architecture, whose call
    // numbers differ, reaches the first ALLOW; a call other than renameat2 skips the ERRNO return.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    // An unprivileged process may install a filter only once no_new_privs is set.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The filter is in force only if a rename of nothing fails with error
// rather than with ENOENT.
bool RefusalInForce(int error) {
    errno = 0;
    return syscall(SYS_renameat2, AT_FDCWD, "/nonexistent/a", AT_FDCWD, "/nonexistent/b", 1) == -1 &&
           errno == error;
}

}  // namespace

int RunWithRenameFlagRefused(int error, const std::function<int()>& body) {
    // Output still buffered at the fork would be written by both processes.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (!RefuseRenameat2(error) || !RefusalInForce(error)) _exit(255);
        const int result = body();
        std::fflush(nullptr);
        // Seven bits keep results below 255, the mark of a failed setup; 128 comes back as 0.
        _exit(result & 0x7f);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}
