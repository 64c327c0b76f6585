// The superuser passes every file permission check, and the tests run as the superuser (so does
// CI). A test of what a read-only file or folder prevents runs that part in a child process that
// has given up the capabilities that let it past permissions; what the child starts inherits
// that. The child stays the owner of the test's files, as a user is of theirs, and can still
// read whatever its parent could hand it (the X authority, the sanitizers' files). Linux only.
#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>

namespace kestrum {

// Writing what the owner's bits forbid, reading and searching past them, changing another's
// file: what an ordinary user cannot do.
inline constexpr std::array<int, 3> kFilePrivileges = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH,
                                                       CAP_FOWNER};

// Gives up the file privileges for this process and whatever it executes later: from the
// bounding set (which an executed program's capabilities come from) and the inheritable,
// permitted and effective sets. Uses system calls only, so a forked child may call it before
// exec. False when the privileges are still held afterwards.
inline bool dropFilePrivileges() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> sets{};
    if (syscall(SYS_capget, &header, sets.data()) != 0)
        return false;
    for (const int capability : kFilePrivileges) {
        // Without CAP_SETPCAP (not the superuser) the bounding set stays, but then there is
        // nothing to give up: an ordinary user's programs never get these.
        if (prctl(PR_CAPBSET_READ, capability) == 1)
            prctl(PR_CAPBSET_DROP, capability);
        const unsigned bit = 1u << (capability % 32);
        auto& set = sets[static_cast<std::size_t>(capability / 32)];
        set.effective &= ~bit;
        set.permitted &= ~bit;
        set.inheritable &= ~bit;
    }
    if (syscall(SYS_capset, &header, sets.data()) != 0)
        return false;
    if (syscall(SYS_capget, &header, sets.data()) != 0)
        return false;
    for (const int capability : kFilePrivileges) {
        const unsigned bit = 1u << (capability % 32);
        const auto& set = sets[static_cast<std::size_t>(capability / 32)];
        const bool bounded = prctl(PR_CAPBSET_READ, capability) == 1;
        if ((set.effective | set.permitted | set.inheritable) & bit)
            return false;
        // Still in the bounding set: an executed program would get it back as the superuser.
        if (bounded && geteuid() == 0)
            return false;
    }
    return true;
}

// Runs `body` in a forked child without the file privileges and returns the text it returned.
// When the child cannot give them up or does not end normally, the text says so instead, so
// the test's comparison fails with the reason.
inline std::string inChildWithoutFilePrivileges(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe to the child";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        const std::string text =
            dropFilePrivileges() ? body() : "the child kept its file privileges";
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t step = write(pipeEnds[1], text.data() + written, text.size() - written);
            if (step <= 0)
                _exit(1);
            written += static_cast<std::size_t>(step);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return "no child process";
    }
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child did not end normally (status " + std::to_string(status) + ")";
    return text;
}

}  // namespace kestrum
