// tilepath-cli path, run as the built program: answers, batch mode and refusals of bad input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Starts the command-line tool as a child process and compares its exit code, standard output and
// standard error with what is expected. The fixture gives each test a scratch folder, and its Cli
// method passes input and output through files there. The tests cover single questions given as
// arguments, batches read from standard input, and refusals. The child gets this process's
// environment through the variable declared here.
extern char** environ;

namespace tp {
namespace {

namespace fs = std::filesystem;

// The build puts the tool at <build>/tools/tilepath-cli and this test at <build>/tests/.
fs::path CliPath() {
    // Starts from the running test's own path, so the working directory does not matter:
    // /b/tests/x loses two parts and becomes /b/tools/tilepath-cli. The /proc link exists on Linux
    // only.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "tilepath-cli";
}

struct CliRun {
    // Stays -1 when the tool could not be started, which no test accepts as the expected code.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PathCli : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(CliPath())) GTEST_SKIP() << "build the tilepath-cli target first: " << CliPath();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("tilepath-path-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // TearDown also runs after a skip in SetUp, when dir_ was not set yet and there is nothing
        // to remove.
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }

    // Takes args by value because it puts the program name in front and hands the child pointers
    // into the strings. With files instead of pipes, long output can't fill a pipe and stall the
    // child while the test waits for it.
    CliRun Cli(std::vector<std::string> args, const std::string& input = "") {
        const fs::path in = dir_ / "in", out = dir_ / "out", err = dir_ / "err";
        // The temporary stream closes at the end of this statement, so the input is fully written
        // before the child opens it.
        std::ofstream(in, std::ios::binary) << input;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        // O_TRUNC drops the output of an earlier call in the same test, since every call uses the
        // same three files.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string program = CliPath().string();
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        // Must loop by reference: the pointers have to lead into args itself, which may not change
        // until the child is started.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        CliRun run;
        // Returns an error number rather than setting errno, so anything but 0 means that no child
        // exists to wait for.
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "could not start " << program;
            return run;
        }
        int status = 0;
        // The output files are complete only once the child has ended, so the wait has to come
        // before reading them.
        waitpid(pid, &status, 0);
        // A child killed by a signal gives 128 plus its number, such as 139 for signal 11, so a
        // crash can't pass for the exit code 1 of a refusal.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    fs::path dir_;
};

TEST_F(PathCli, PrintsThePathInTheOrderTheSearchGivesIt) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Link prints each cell once with the end first, while classic prints its segments with
    // corners doubled. Having no path is an answer, not an error: "none" with exit code 0.
    const std::vector<Case> cases = {
        {{"path", "link", "--grid", "7,8", "--from", "1,1", "--to", "3,3"}, "3,3 2,3 2,2 2,1 1,1\n"},
        {{"path", "link", "--grid", "7,8", "--from", "1,1", "--to", "3,1", "--block", "2,1"},
         "3,1 3,0 2,0 1,0 1,1\n"},
        {{"path", "classic", "--grid", "7,8", "--from", "1,1", "--to", "3,1", "--block", "2,1"},
         "1,0 1,1 1,0 2,0 3,0 3,0 3,1\n"},
        {{"path", "classic", "--grid", "7,8", "--from", "1,1", "--to", "1,4", "--block", "1,2", "--block",
          "5,5"},
         "0,1 1,1 0,1 0,2 0,3 0,4 0,4 1,4\n"},
        {{"path", "link", "--grid", "7,8", "--from", "2,2", "--to", "2,2"}, "none\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[1] << " " << c.args.back();
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(PathCli, BatchAnswersEveryLineAndSkipsBlankOnes) {
    // Five input lines, four answers. Besides the blank line they hold a carriage return, leading
    // and repeated spaces, and a last line without a newline.
    const CliRun run = Cli({"path", "--batch"},
                           "link 7,8 1,1 3,3\n"
                           "\n"
                           "classic 7,8 1,1 3,1 2,1\r\n"
                           "  link   7,8 2,2 5,5 1,2 3,2 2,1 2,3\n"
                           "classic 7,8 2,2 5,5 1,2 3,2 2,1 2,3");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "3,3 2,3 2,2 2,1 1,1\n1,0 1,1 1,0 2,0 3,0 3,0 3,1\nnone\nnone\n");
}

TEST_F(PathCli, BatchStopsAtTheFirstBadLineAndSaysWhich) {
    // Rows run from 0 to 7, so 3,9 is refused. The third line is valid, yet its answer must not
    // appear, while the first line's answer stays.
    const CliRun run = Cli({"path", "--batch"}, "link 7,8 1,1 3,3\nlink 7,8 1,1 3,9\nlink 7,8 1,1 3,3\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.out, "3,3 2,3 2,2 2,1 1,1\n");
    EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("3,9 is outside the 7 x 8 grid"), std::string::npos) << run.err;
}

TEST_F(PathCli, RefusesBadInputWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        // Only a fragment, looked for anywhere in standard error, so the rest of the wording may
        // change.
        std::string message;
    };
    // The cases include a number too large for 32 bits, trailing characters after a pair, a batch
    // line with no end cell, and unprintable bytes, which the message has to show as \x escapes.
    const std::vector<Case> cases = {
        {{"path", "link", "--grid", "7,8", "--from", "7,1", "--to", "3,3"}, "", "7,1 is outside"},
        {{"path", "link", "--grid", "7,8", "--from", "1,1", "--to", "3,3", "--block", "0,8"},
         "",
         "0,8 is outside"},
        {{"path", "link", "--grid", "7,8", "--from", "1;1", "--to", "3,3"}, "", "not of the form C,R"},
        {{"path", "link", "--grid", "7,8", "--from", "1,1x", "--to", "3,3"}, "", "not of the form C,R"},
        {{"path", "link", "--grid", "7,8", "--from", "99999999999,1", "--to", "3,3"},
         "",
         "not of the form C,R"},
        {{"path", "classic", "--grid", "0,8", "--from", "1,1", "--to", "3,3"}, "", "grid \"0,8\""},
        {{"path", "classic", "--grid", "7000,8", "--from", "1,1", "--to", "3,3"}, "", "grid \"7000,8\""},
        {{"path", "diagonal", "--grid", "7,8", "--from", "1,1", "--to", "3,3"},
         "",
         "neither link nor classic"},
        {{"path", "link", "--grid", "7,8", "--from", "1,1"}, "", "--to"},
        {{"path", "--batch", "link"}, "", "takes no mode"},
        {{"path", "--batch"}, "link 7,8 1,1\n", "line 1"},
        {{"path", "--batch"}, "walk 7,8 1,1 2,2\n", "neither link nor classic"},
        {{"path", "--batch"}, "link 7,8 1,1 2,2 ,\n", "not of the form C,R"},
        {{"path", "--batch"}, "link -7,8 1,1 2,2\n", "grid \"-7,8\""},
        {{"path", "--batch"}, std::string("li\x01\xffnk 7,8 1,1 2,2\n"), "mode \"li\\x01\\xffnk\""},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args, c.input);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        // A refusal must leave standard output empty, so that a caller reading it never takes part
        // of a message for a path.
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos)
            << "wanted \"" << c.message << "\" in: " << run.err;
    }
}

}  // namespace
}  // namespace tp
