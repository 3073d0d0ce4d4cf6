// The test suite's case runner: runs many cases of one GoogleTest executable
// in one process and files each case's result under the case's own name, so
// that ctest still reports every case by itself while the suite pays one
// process start (sanitizer runtime, engine, GL window) per batch of cases
// instead of one per case. tests/common/case_tests.cmake makes the ctest
// tests that call it.
//
//   kest_case_runner batch <cases file> <results folder> <case limit s> <executable> [args...]
//     Runs the cases the file lists (one full GoogleTest name a line) and
//     writes one result file per case into the folder. A case that crashes
//     its process, or hangs, fails with the output it left; the cases after
//     it run on in a fresh process. A case hangs when its process group uses
//     more than the limit of processor time, or less than a hundredth of it
//     while the limit passes on the clock: a slow or busy machine stretches
//     a case, it does not fail it. A process that fails
//     after its cases passed (a leak found at exit) has its cases run once
//     more one by one, and the case that fails alone takes the failure. Exits
//     0 whatever the cases did: the cases' own tests report them.
//
//   kest_case_runner report <results folder> <case> <executable> [args...]
//     Prints the case's filed result and fails when the case failed. With no
//     result filed since the executable was built (its batch did not run, as
//     under `ctest -R <case> -FS`), runs the case alone in its own process.
//     A result is read once: the next report of the case runs it again
//     unless a batch filed a new one.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Outcome { Pass, Fail, Skip };

struct CaseResult {
    std::string name;
    Outcome outcome = Outcome::Fail;
    std::string text; // the case's own lines of output, from its RUN line
};

// What one process did with the cases it was given.
struct ProcessRun {
    std::vector<CaseResult> finished;
    std::string unfinished;     // the case that was running when the process ended, if any
    std::string unfinishedText; // its output so far, and anything the process wrote after it
    std::string outside;        // output outside every case: start-up, summary, leak reports
    int status = 0;             // waitpid status
    std::string hang;           // why the process was stopped as hung, if it was
};

const char* const kRun = "[ RUN      ] ";
const char* const kOk = "[       OK ] ";
const char* const kFailed = "[  FAILED  ] ";
const char* const kSkipped = "[  SKIPPED ] ";

// A file name for a case name: letters, digits, '_', '-' and '.' stay,
// every other byte becomes %XX.
std::string FileNameOf(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string ResultPath(const std::string& folder, const std::string& name) { return folder + "/" + FileNameOf(name); }

void WriteResult(const std::string& folder, const CaseResult& r) {
    const std::string path = ResultPath(folder, r.name);
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << (r.outcome == Outcome::Pass ? "PASS" : r.outcome == Outcome::Skip ? "SKIP" : "FAIL") << '\n'
            << r.text;
    }
    std::rename(temp.c_str(), path.c_str());
}

// The case a marker line names: the text after the marker up to " (" (the
// time GoogleTest adds) or the end of the line.
bool MarkerNames(const std::string& line, const char* marker, const std::string& name) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) return false;
    const std::string rest = line.substr(at + std::strlen(marker));
    return rest.compare(0, name.size(), name) == 0 &&
           (rest.size() == name.size() || rest[name.size()] == ' ' || rest[name.size()] == '\r' ||
            rest[name.size()] == '\n');
}

std::string RunName(const std::string& line) {
    const std::size_t at = line.find(kRun);
    if (at == std::string::npos) return {};
    std::string rest = line.substr(at + std::strlen(kRun));
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
    return rest;
}

std::string DescribeStatus(int status, const std::string& hang) {
    if (!hang.empty()) return hang + " and its process was stopped";
    if (WIFSIGNALED(status)) return "the process ended on signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "the process exited with code " + std::to_string(WEXITSTATUS(status));
    return "the process ended";
}

// Starts `command` with the filter added, its standard output and error in
// one pipe, in a process group of its own (the group is stopped whole).
pid_t Start(const std::vector<std::string>& command, const std::string& filter, int& readEnd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t runner = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // A runner stopped from outside (ctest's timeout, ^C) takes its
        // test process with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != runner) _exit(127);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<std::string> args = command;
        args.push_back("--gtest_filter=" + filter);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "kest_case_runner: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    setpgid(pid, pid);
    readEnd = fds[0];
    return pid;
}

// The processor time, in seconds, that the processes of a group have used:
// each live member's own and that of the children it has reaped (a program a
// case starts and waits for is in the case's group while it runs).
double GroupProcessorSeconds(pid_t group) {
    static const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    unsigned long long ticks = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0.0;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat;
        std::getline(in, stat);
        // After "pid (name) ": state ppid pgrp session tty tpgid flags
        // minflt cminflt majflt cmajflt utime stime cutime cstime ...
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(stat.substr(nameEnd + 1));
        std::string state;
        long long ppid = 0, pgrp = 0, skipped = 0;
        fields >> state >> ppid >> pgrp;
        if (!fields || pgrp != group) continue;
        for (int i = 0; i < 8; ++i) fields >> skipped;
        unsigned long long utime = 0, stime = 0, cutime = 0, cstime = 0;
        if (fields >> utime >> stime >> cutime >> cstime) ticks += utime + stime + cutime + cstime;
    }
    closedir(proc);
    return static_cast<double>(ticks) / ticksPerSecond;
}

// Tells a hung case from a slow one by the processor time its process group
// uses, never by the clock alone: a case hangs when it has used more than
// the limit of processor time (a loop that never ends), or less than a
// hundredth of the limit while the whole limit passed on the clock (a wait
// that never ends). On a busy machine a case runs longer on the clock but
// still uses its processor time at the same pace once it gets a core.
class HangGuard {
public:
    // Reading every process's figures takes some milliseconds, so they are
    // read once in a thirtieth of the limit (1 to 10 s), and a case is
    // measured from the first reading after it starts.
    HangGuard(pid_t group, int limitSeconds)
        : m_group(group), m_limit(limitSeconds),
          m_every(std::chrono::seconds(std::clamp(limitSeconds / 30, 1, 10))), m_checkedAt(Clock::now()) {}

    // A case starts (or ends).
    void Restart() { m_measured = false; }

    // Why the current case counts as hung, or "" while it does not.
    std::string Check() {
        const auto now = Clock::now();
        if (now - m_checkedAt < m_every) return {};
        m_checkedAt = now;
        const double used = GroupProcessorSeconds(m_group);
        if (!m_measured) {
            m_measured = true;
            m_start = m_progress = used;
            m_progressAt = now;
            return {};
        }
        if (used - m_start > m_limit)
            return "the case used more than " + std::to_string(m_limit) + " s of processor time";
        if (used - m_progress >= m_limit / 100.0) {
            m_progress = used;
            m_progressAt = now;
        } else if (now - m_progressAt >= std::chrono::seconds(m_limit)) {
            return "the case used under " + std::to_string(m_limit / 100.0).substr(0, 4) +
                   " s of processor time in " + std::to_string(m_limit) + " s";
        }
        return {};
    }

private:
    using Clock = std::chrono::steady_clock;
    pid_t m_group;
    int m_limit;
    Clock::duration m_every;
    Clock::time_point m_checkedAt;
    bool m_measured = false;
    double m_start = 0.0;
    double m_progress = 0.0;
    Clock::time_point m_progressAt;
};

// Runs the cases in one process, following its output line by line. Only
// the hang guard looks at the clock: nothing waits on it.
ProcessRun RunProcess(const std::vector<std::string>& command, const std::vector<std::string>& cases,
                      int limitSeconds) {
    ProcessRun run;
    std::string filter;
    for (const std::string& c : cases) filter += (filter.empty() ? "" : ":") + c;
    int fd = -1;
    const pid_t pid = Start(command, filter, fd);
    if (pid < 0) {
        run.outside = "kest_case_runner: cannot start " + command[0] + "\n";
        run.status = 127 << 8;
        return run;
    }
    HangGuard guard(pid, limitSeconds);
    std::string current, section, pending;
    const auto take = [&](const std::string& line) {
        if (current.empty()) {
            const std::string name = RunName(line);
            if (!name.empty()) {
                current = name;
                section = line;
                guard.Restart();
            } else {
                run.outside += line;
            }
            return;
        }
        section += line;
        const Outcome outcomes[] = {Outcome::Pass, Outcome::Fail, Outcome::Skip};
        const char* markers[] = {kOk, kFailed, kSkipped};
        for (int i = 0; i < 3; ++i) {
            if (MarkerNames(line, markers[i], current)) {
                run.finished.push_back({current, outcomes[i], section});
                guard.Restart();
                current.clear();
                section.clear();
                return;
            }
        }
    };
    char buffer[65536];
    enum class Read { Data, Nothing, End };
    const auto drain = [&](int timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0) return errno == EINTR ? Read::Data : Read::End;
        if (ready == 0) return Read::Nothing;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) return errno == EINTR ? Read::Data : Read::End;
        if (n == 0) return Read::End;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
            take(pending.substr(start, nl + 1 - start));
        pending.erase(0, start);
        return Read::Data;
    };
    for (;;) {
        // Wake at least once a second to see whether the process has ended
        // (a process it started may hold the pipe open after it).
        const Read got = drain(1000);
        if (got == Read::End) {
            waitpid(pid, &run.status, 0);
            break;
        }
        if (waitpid(pid, &run.status, WNOHANG) == pid) {
            while (drain(0) == Read::Data) {}
            break;
        }
        run.hang = guard.Check();
        if (!run.hang.empty()) {
            kill(-pid, SIGKILL);
            waitpid(pid, &run.status, 0);
            while (drain(0) == Read::Data) {}
            break;
        }
    }
    // Whatever the process's group left behind goes with it.
    kill(-pid, SIGKILL);
    if (!pending.empty()) take(pending + "\n");
    close(fd);
    if (!current.empty()) {
        run.unfinished = current;
        run.unfinishedText = section;
    }
    return run;
}

bool Failed(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

int Batch(const std::string& casesFile, const std::string& folder, int limitSeconds,
          const std::vector<std::string>& command) {
    std::vector<std::string> pending = ReadLines(casesFile);
    mkdir(folder.c_str(), 0755);
    for (const std::string& c : pending) std::remove(ResultPath(folder, c).c_str());

    while (!pending.empty()) {
        const ProcessRun run = RunProcess(command, pending, limitSeconds);
        std::vector<std::string> done;
        bool anyFailed = false;
        for (const CaseResult& r : run.finished) {
            WriteResult(folder, r);
            done.push_back(r.name);
            anyFailed = anyFailed || r.outcome == Outcome::Fail;
        }
        const std::string how = DescribeStatus(run.status, run.hang);
        if (!run.unfinished.empty()) {
            // The process ended inside this case: it crashed, or hung and was stopped.
            WriteResult(folder, {run.unfinished, Outcome::Fail,
                                 run.unfinishedText + "\n*** " + how + " during this case\n" + run.outside});
            done.push_back(run.unfinished);
        } else if (run.finished.empty()) {
            // Not one case began: the process fails before its first case.
            for (const std::string& c : pending)
                WriteResult(folder, {c, Outcome::Fail,
                                     run.outside + "\n*** " + how + " before running this case\n"});
            break;
        } else if (Failed(run.status) && !(anyFailed && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1)) {
            // The cases passed but the process did not (a leak report at
            // exit, a crash in a destructor): find the case that fails alone.
            bool found = false;
            for (const CaseResult& r : run.finished) {
                if (r.outcome == Outcome::Fail) continue;
                const ProcessRun alone = RunProcess(command, {r.name}, limitSeconds);
                if (!Failed(alone.status)) continue;
                found = true;
                std::string text = alone.finished.empty() ? alone.unfinishedText : alone.finished[0].text;
                WriteResult(folder, {r.name, Outcome::Fail,
                                     text + alone.outside + "\n*** run alone, " +
                                         DescribeStatus(alone.status, alone.hang) + "\n"});
            }
            if (!found) {
                for (const CaseResult& r : run.finished)
                    WriteResult(folder, {r.name, Outcome::Fail,
                                         r.text + "\n*** the cases of this process passed, but " + how +
                                             " after them, and no case fails alone:\n" + run.outside});
            }
        }
        std::vector<std::string> rest;
        for (const std::string& c : pending)
            if (std::find(done.begin(), done.end(), c) == done.end()) rest.push_back(c);
        if (rest.size() == pending.size()) {
            for (const std::string& c : rest)
                WriteResult(folder, {c, Outcome::Fail, run.outside + "\n*** " + how + "; this case did not run\n"});
            break;
        }
        pending = std::move(rest);
    }
    return 0;
}

int Report(const std::string& folder, const std::string& name, const std::vector<std::string>& command) {
    const std::string path = ResultPath(folder, name);
    struct stat result {}, executable {};
    const bool filed = stat(path.c_str(), &result) == 0 && stat(command[0].c_str(), &executable) == 0 &&
                       result.st_mtime >= executable.st_mtime;
    if (!filed) {
        // Run alone, as the case's own process.
        std::vector<std::string> args = command;
        args.push_back("--gtest_filter=" + name);
        args.push_back("--gtest_also_run_disabled_tests");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "kest_case_runner: cannot run %s: %s\n", argv[0], std::strerror(errno));
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    std::string outcome;
    std::getline(in, outcome);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::remove(path.c_str());
    std::cout << text.str() << std::flush;
    return outcome == "FAIL" ? 1 : 0;
}

int Usage() {
    std::fprintf(stderr, "usage: kest_case_runner batch <cases file> <results folder> <case limit s> <executable> "
                         "[args...]\n       kest_case_runner report <results folder> <case> <executable> [args...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 5 && args[0] == "batch") {
        const int limit = std::atoi(args[3].c_str());
        if (limit <= 0) return Usage();
        return Batch(args[1], args[2], limit, std::vector<std::string>(args.begin() + 4, args.end()));
    }
    if (args.size() >= 4 && args[0] == "report")
        return Report(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    return Usage();
}
