/*
 * Numbers each pair of level and seed as one task, plays the tasks in this process or in forked
 * children, and folds the results into per-level figures that the two writers at the end put out.
 * A task number is enough to rebuild its level and seed, so results may arrive in any order. With
 * more than one job, children send text lines through pipes, and the parent polls, decodes and
 * then reaps them. Grade rejects a missing model or a run count below 1 first, because the task
 * arithmetic divides by that count.
 */
#include "Grading.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#if !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tp::lab {

namespace {

struct RunLine {
    int32_t task = 0;
    PlayResult result;
};

// Levels are the outer count and seeds the inner one: with from 5, runs 10 and firstSeed 1, task
// 23 is level 5 + 2 = 7 with seed 1 + 3 = 4. Grade repeats the level half of this formula when it
// groups the results, so change both together.
LevelRun TaskRun(const GradeRequest& request, int32_t task) {
    return LevelRun{request.mode, request.from + task / request.runs,
                    request.firstSeed + static_cast<uint64_t>(task % request.runs), request.model,
                    request.catalogue};
}

// Works on its own copy because it sorts. An even count averages the middle two in whole numbers:
// 10, 20, 25, 40 gives 45 / 2 = 22.
int32_t Median(std::vector<int32_t> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

#if !defined(__EMSCRIPTEN__)
// Decode reads the fields in this same order. Stars, taps, frames and shufflesUsed do not cross
// the pipe and keep their defaults in the parent, so a new figure for Grade to sum has to be added
// on both sides.
std::string Encode(int32_t task, const PlayResult& r) {
    std::ostringstream s;
    s << task << ' ' << static_cast<int>(r.outcome) << ' ' << r.timeLeft << ' ' << r.maxTime << ' '
      << r.shuffles << ' ' << r.hintsUsed << '\n';
    return s.str();
}

RunLine Decode(const std::string& line) {
    std::istringstream s(line);
    RunLine out;
    int outcome = 0;
    s >> out.task >> outcome >> out.result.timeLeft >> out.result.maxTime >> out.result.shuffles >>
        out.result.hintsUsed;
    // A failed read makes the later ones fail too, so one test after the chain covers all the
    // fields.
    if (!s) throw std::runtime_error("a grading worker sent a line that cannot be read: " + line);
    out.result.outcome = static_cast<Outcome>(outcome);
    return out;
}

// Workers take every jobs-th task and send one line per run back through their pipe.
void RunWorkers(const GradeRequest& request, int32_t total, std::vector<RunLine>& lines,
                const std::function<void(int32_t, int32_t)>& progress) {
    const int32_t jobs = std::max(1, std::min(request.jobs, total));
    std::vector<pid_t> pids;
    std::vector<int> fds;
    // A fork copies unflushed stdio buffers; emptying them first keeps a child from printing the
    // parent's text a second time.
    std::fflush(nullptr);
    for (int32_t k = 0; k < jobs; ++k) {
        int fd[2];
        if (pipe(fd) != 0) throw std::runtime_error("cannot open a pipe to a grading worker");
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("cannot start a grading worker");
        if (pid == 0) {
            close(fd[0]);
            int code = 0;
            try {
                // With 3 jobs and 8 tasks, worker 0 plays 0, 3, 6, worker 1 plays 1, 4, 7 and
                // worker 2 plays 2, 5.
                for (int32_t task = k; task < total; task += jobs) {
                    const std::string line =
                        Encode(task, PlayFreshLevel(TaskRun(request, task), request.assetPath));
                    if (write(fd[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                        code = 2;
                        break;
                    }
                }
            } catch (...) {
                // An exception must not unwind into the child's copy of the parent's call stack,
                // so it becomes an exit code. _exit then skips the exit handlers and static
                // destructors inherited from the parent.
                code = 3;
            }
            close(fd[1]);
            _exit(code);
        }
        // Closed before the next fork so that no later worker inherits this write end; otherwise
        // the pipe would not report its end when its own worker stops.
        close(fd[1]);
        pids.push_back(pid);
        fds.push_back(fd[0]);
    }
    std::vector<std::string> pending(fds.size());
    size_t open = fds.size();
    while (open > 0) {
        std::vector<pollfd> polls;
        for (int fd : fds)
            if (fd >= 0) polls.push_back({fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        for (const pollfd& p : polls) {
            // A hang-up also leads to read, which hands over the bytes still in the pipe before it
            // returns 0, so a finished worker's last lines are kept.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const size_t k = static_cast<size_t>(std::find(fds.begin(), fds.end(), p.fd) - fds.begin());
            char buffer[4096];
            const ssize_t n = read(p.fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(p.fd);
                // The slot stays in place as -1, so the indexes of fds and pending keep matching.
                fds[k] = -1;
                --open;
                continue;
            }
            // A read can stop in the middle of a line, so bytes collect per worker until the
            // newline arrives.
            pending[k].append(buffer, static_cast<size_t>(n));
            for (size_t eol; (eol = pending[k].find('\n')) != std::string::npos;) {
                lines.push_back(Decode(pending[k].substr(0, eol)));
                pending[k].erase(0, eol + 1);
                if (progress) progress(static_cast<int32_t>(lines.size()), total);
            }
        }
    }
    bool failed = false;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
    }
    // A non-zero exit, a signal or a missing line fails the whole grading, so no figures come from
    // a partial set of runs.
    if (failed || static_cast<int32_t>(lines.size()) != total)
        throw std::runtime_error("a grading worker failed (" + std::to_string(lines.size()) + " of " +
                                 std::to_string(total) + " runs came back)");
}
#endif

}  // namespace

std::vector<LevelGrade> Grade(const GradeRequest& request,
                              const std::function<void(int32_t done, int32_t total)>& progress) {
    if (!request.model) throw std::invalid_argument("no player model");
    if (request.runs < 1 || request.to < request.from) throw std::invalid_argument("nothing to grade");
    // Both ends count: levels 1 to 100 with 10 runs make 1000 tasks.
    const int32_t total = (request.to - request.from + 1) * request.runs;
    std::vector<RunLine> lines;
#if !defined(__EMSCRIPTEN__)
    if (request.jobs > 1) {
        RunWorkers(request, total, lines, progress);
    } else
#endif
    {
        for (int32_t task = 0; task < total; ++task) {
            lines.push_back({task, PlayFreshLevel(TaskRun(request, task), request.assetPath)});
            if (progress) progress(task + 1, total);
        }
    }

    std::vector<LevelGrade> grades;
    for (int32_t level = request.from; level <= request.to; ++level) {
        LevelGrade g;
        g.level = level;
        std::vector<int32_t> left, leftWon;
        for (const RunLine& line : lines) {
            if (request.from + line.task / request.runs != level) continue;
            const PlayResult& r = line.result;
            ++g.runs;
            g.maxTime = r.maxTime;
            g.totalShuffles += r.shuffles;
            g.totalHints += r.hintsUsed;
            switch (r.outcome) {
                case Outcome::finished:
                    ++g.finished;
                    leftWon.push_back(r.timeLeft);
                    break;
                case Outcome::timeUp:
                    ++g.timeUps;
                    break;
                case Outcome::bomb:
                    ++g.bombs;
                    break;
                case Outcome::stuck:
                    ++g.stuck;
                    break;
            }
            // Finished runs with 40 and 30 seconds left and one lost run give 40, 30, 0 here, a
            // median of 30, while leftWon holds 40 and 30 and gives 35.
            left.push_back(r.outcome == Outcome::finished ? std::max(0, r.timeLeft) : 0);
        }
        g.medianTimeLeft = Median(left);
        g.medianTimeLeftWon = Median(leftWon);
        grades.push_back(g);
    }
    return grades;
}

namespace {
std::string Mean(int32_t total, int32_t runs) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << (runs > 0 ? static_cast<double>(total) / runs : 0.0);
    return s.str();
}
const char* ModeName(GameMode mode) {
    return mode == GameMode::Link ? "link" : "classic";
}
}  // namespace

void PrintGradeTable(std::ostream& out, const GradeRequest& request, const std::vector<LevelGrade>& grades) {
    out << ModeName(request.mode) << ", player " << request.model->name << ", levels " << request.from
        << " to " << request.to << ", " << request.runs << " runs a level (seeds " << request.firstSeed
        << " to " << request.firstSeed + static_cast<uint64_t>(request.runs) - 1 << ")\n";
    // The setw widths below are matched to these headings by hand.
    out << "level  finished  time left (median, won)  of   shuffles  hints  time up  bombs  stuck\n";
    int32_t finished = 0, runs = 0;
    for (const LevelGrade& g : grades) {
        out << std::setw(5) << g.level << std::setw(8) << g.finishPercent() << " %" << std::setw(12)
            << g.medianTimeLeft << std::setw(7) << g.medianTimeLeftWon << std::setw(11) << g.maxTime
            << std::setw(10) << Mean(g.totalShuffles, g.runs) << std::setw(7) << Mean(g.totalHints, g.runs)
            << std::setw(9) << g.timeUps << std::setw(7) << g.bombs << std::setw(7) << g.stuck << '\n';
        finished += g.finished;
        runs += g.runs;
    }
    // Taken from the run totals, not from the rounded rows: 1 of 3 and 2 of 3 print 33 and 66, but
    // the total is 300 / 6 = 50.
    out << "all    " << (runs > 0 ? finished * 100 / runs : 0) << " % finished (" << finished << " of "
        << runs << " runs)\n";
}

// The finish rate keeps one decimal here, so 2 of 3 is 66.7 where the printed table shows 66.
void WriteGradeCsv(std::ostream& out, const GradeRequest& request, const std::vector<LevelGrade>& grades) {
    out << "mode,player,level,runs,finished,finish_rate,median_time_left,median_time_left_won,max_time,"
           "mean_shuffles,mean_hints,time_ups,bombs,stuck\n";
    for (const LevelGrade& g : grades)
        out << ModeName(request.mode) << ',' << request.model->name << ',' << g.level << ',' << g.runs << ','
            << g.finished << ',' << Mean(g.finished * 100, g.runs) << ',' << g.medianTimeLeft << ','
            << g.medianTimeLeftWon << ',' << g.maxTime << ',' << Mean(g.totalShuffles, g.runs) << ','
            << Mean(g.totalHints, g.runs) << ',' << g.timeUps << ',' << g.bombs << ',' << g.stuck << '\n';
}

}  // namespace tp::lab
