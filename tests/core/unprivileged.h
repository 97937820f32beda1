#pragma once
// Folder permissions do not stop root. Tests of write-protected folders run
// their check as the user "nobody" in a child process when the tests run as
// root (as on the CI machine), and directly otherwise.
#include <functional>

#ifdef _WIN32
// Windows has no permission bits for these tests to take away: they skip there.
#define ORBELLE_SKIP_ON_WINDOWS(why) GTEST_SKIP() << "not on Windows: " << (why)
namespace orbelle::test {
inline bool as_unprivileged_user(const std::function<bool()>& check) { return check(); }
}  // namespace orbelle::test
#else
#define ORBELLE_SKIP_ON_WINDOWS(why) static_cast<void>(why)
#include <sys/wait.h>
#include <unistd.h>

namespace orbelle::test {

inline constexpr uid_t nobody_id = 65534;

// The check's verdict; false when it could not run. No test assertions inside
// the check: it may run in another process.
inline bool as_unprivileged_user(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::setgid(nobody_id) != 0 || ::setuid(nobody_id) != 0) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace orbelle::test
#endif
