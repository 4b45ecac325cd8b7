// Runs a job in a child process as a user without privileges (nobody, when the test runs as root, as it does
// in CI), so that file and folder permissions apply to it as to any other user's program. The job's answer
// comes back as text.
#pragma once

#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The job's answer, or a line saying why there is none (the child could not drop its privileges, threw, or
// died).
inline std::string AsAnotherUser(const std::function<std::string()>& Job) {
    int answer[2];
    if (pipe(answer) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        constexpr uid_t Nobody = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(100);
        std::string text;
        try {
            text = Job();
        } catch (const std::exception& e) {
            text = std::string("escaped: ") + e.what();
        } catch (...) {
            text = "escaped: an unknown exception";
        }
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = write(answer[1], text.data() + done, text.size() - done);
            if (n <= 0) _exit(101);
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(answer[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(answer[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(answer[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return "no child";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended with status " + std::to_string(status);
    return text;
}
