#pragma once
// Child processes for tests that kill a program half-way or give it file systems of its
// own (POSIX only).

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace marnock::testing {

/// Runs body in a forked child: its exit code, 128 + the signal that ended it, or -1.
inline int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// What withOwnMounts gives when mounting is not permitted here.
inline constexpr int kNoMounts = 77;

/// Runs body in a child with a mount namespace of its own (as root, or in a user
/// namespace), so its mounts vanish with it. kNoMounts when mounting is not permitted.
inline int withOwnMounts(const std::function<int()>& body) {
  return inChild([&] {
    if (::unshare(CLONE_NEWNS) != 0) {
      // Not root: a user namespace in which this user is root, so the tmpfs mounted
      // there is its own to write to.
      const uid_t uid = ::getuid();
      const gid_t gid = ::getgid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return kNoMounts;
      auto put = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY);
        if (fd < 0) return false;
        const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return ok;
      };
      if (!put("/proc/self/setgroups", "deny") ||
          !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return kNoMounts;
    }
    // Keep the mounts of this child from reaching the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoMounts;
    return body();
  });
}

}  // namespace marnock::testing
#endif
