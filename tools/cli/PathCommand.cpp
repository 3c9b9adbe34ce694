// tilepath-cli path: runs one of the two path searches on a bare grid and prints the cells it returns.
//
//   tilepath-cli path link|classic --grid W,H --from C,R --to C,R [--block C,R]...
//   tilepath-cli path --batch        (one case a line on stdin: link|classic W,H C,R C,R [C,R ...])
//
// A result is "C,R C,R ..." in the order the search gives it (link: from the end back to the start;
// classic: the straight segments as appended, corners twice), or "none". Blank input lines are skipped.
// Bad input stops with a message on stderr and exit code 1.
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "board/Int2.h"
#include "board/PathFinding.h"
#include "board/PathFindingClassic.h"

namespace tp::cli {

namespace {

// The limit is inclusive and holds for each side: 256 passes, 257 does not.
constexpr int32_t kMaxGridSide = 256;
constexpr int kInputError = 1;

// A case that has passed its checks: the grid is parsed before the cells, so the end points and
// obstacles lie inside gridSize. Nothing here turns down equal end points or an obstacle on one of
// them.
struct PathCase {
    bool classic = false;
    int2 gridSize;
    int2 from;
    int2 to;
    std::vector<int2> blocks;
};

// Thrown for bad input; the message says what and where.
struct InputError {
    std::string message;
};

// Outside text for a message: in quotes, at most 60 bytes, bytes that are not printable ASCII as \xNN.
std::string Quote(std::string_view text) {
    // The cut counts input bytes, not output characters: an escaped byte counts once but prints as
    // four characters.
    constexpr size_t kShown = 60;
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The quote and the backslash are escaped too, as \x22 and \x5c, so the closing quote and
        // a real escape cannot be mistaken for input.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            quoted += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            quoted += "\\x";
            quoted += kHex[c >> 4];
            quoted += kHex[c & 0xf];
        }
    }
    if (text.size() > kShown) quoted += "...";
    return quoted + "\"";
}

// Parses one half of a pair, while whole carries the full pair so that the message shows what was
// typed. Negative numbers pass here; the callers check the range.
int32_t ParseInt(std::string_view text, std::string_view what, std::string_view whole) {
    int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars skips no leading space, takes no plus sign and reports overflow in ec; comparing
    // end with last rejects trailing text such as "3x".
    if (text.empty() || ec != std::errc() || end != last) {
        throw InputError{std::string(what) + " " + Quote(whole) +
                         " is not of the form C,R with whole numbers"};
    }
    return value;
}

// "C,R" -> (C, R); what names the value in messages ("--from", "grid", ...).
int2 ParsePair(std::string_view text, std::string_view what) {
    // The first comma splits the pair, so "1,2,3" leaves "2,3" for the second number and fails
    // there.
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        throw InputError{std::string(what) + " " + Quote(text) +
                         " is not of the form C,R with whole numbers"};
    }
    return {ParseInt(text.substr(0, comma), what, text), ParseInt(text.substr(comma + 1), what, text)};
}

int2 ParseGrid(std::string_view text) {
    const int2 grid = ParsePair(text, "grid");
    if (grid.x < 1 || grid.y < 1 || grid.x > kMaxGridSide || grid.y > kMaxGridSide) {
        throw InputError{"grid " + Quote(text) + " must be 1 to " + std::to_string(kMaxGridSide) +
                         " columns by 1 to " + std::to_string(kMaxGridSide) + " rows"};
    }
    return grid;
}

// Needs a grid that ParseGrid has accepted. A cell such as -1,0 parses well and is turned down
// here; a 10 x 8 grid admits columns 0 to 9 and rows 0 to 7.
int2 ParseCellInGrid(std::string_view text, std::string_view what, int2 grid) {
    const int2 cell = ParsePair(text, what);
    if (!PathFinding::IsPositionInsideGrid(cell, grid)) {
        std::ostringstream message;
        message << what << " cell " << cell << " is outside the " << grid.x << " x " << grid.y
                << " grid (columns 0 to " << grid.x - 1 << ", rows 0 to " << grid.y - 1 << ")";
        throw InputError{message.str()};
    }
    return cell;
}

// Returns the value for PathCase::classic. The match is exact, so "Link" is refused.
bool ParseMode(std::string_view text) {
    if (text == "link") return false;
    if (text == "classic") return true;
    throw InputError{"mode " + Quote(text) + " is neither link nor classic"};
}

std::string FormatPath(const std::vector<int2>& path) {
    if (path.empty()) return "none";
    std::ostringstream out;
    for (size_t i = 0; i < path.size(); ++i) out << (i ? " " : "") << path[i];
    return out.str();
}

// Keeps one object of each search, so a batch runs all its lines through the same two.
class PathRunner {
public:
    std::string Run(const PathCase& c) {
        std::vector<int2> path;
        if (c.classic) {
            // A failed classic search is known by its return value, so the path is cleared to make
            // FormatPath print "none". For the link search the empty path itself is the sign.
            if (!classic_.FindPath(c.from, c.to, path, c.blocks, c.gridSize)) path.clear();
        } else {
            link_.FindPath(c.from, c.to, path, c.blocks, c.gridSize);
        }
        return FormatPath(path);
    }

private:
    PathFinding link_;
    PathFindingClassic classic_;
};

// One batch line: link|classic W,H C,R C,R [C,R ...]; nullopt for a blank line.
std::optional<PathCase> ParseBatchLine(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    // Splitting on white space lets tabs and repeated spaces through and makes a line of spaces
    // count as blank.
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) return std::nullopt;
    if (words.size() < 4) {
        throw InputError{"expected \"link|classic W,H C,R C,R [C,R ...]\", got " + Quote(line)};
    }
    PathCase c;
    c.classic = ParseMode(words[0]);
    // The grid must come before the cells, because each cell is checked against it.
    c.gridSize = ParseGrid(words[1]);
    c.from = ParseCellInGrid(words[2], "start", c.gridSize);
    c.to = ParseCellInGrid(words[3], "end", c.gridSize);
    for (size_t i = 4; i < words.size(); ++i)
        c.blocks.push_back(ParseCellInGrid(words[i], "obstacle", c.gridSize));
    return c;
}

struct PathOptions {
    std::string mode;
    std::string grid;
    std::string from;
    std::string to;
    std::vector<std::string> blocks;
    bool batch = false;
};

// Stops at the first bad line, but the results of the lines before it are still printed. Blank
// lines print nothing yet count, so the number in a message matches the line in the input.
int RunBatch() {
    PathRunner runner;
    std::string line;
    for (long lineNumber = 1; std::getline(std::cin, line); ++lineNumber) {
        // getline leaves the carriage return of a CRLF line in place; without this step it would
        // show up as \x0d in a message that quotes the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            const std::optional<PathCase> c = ParseBatchLine(line);
            if (c) std::cout << runner.Run(*c) << '\n';
        } catch (const InputError& e) {
            std::cout.flush();
            std::cerr << "tilepath-cli path: line " << lineNumber << ": " << e.message << '\n';
            return kInputError;
        }
    }
    std::cout.flush();
    // The loop ends in the same way at the end of input and on a read error; bad() tells the error
    // apart.
    if (std::cin.bad()) {
        std::cerr << "tilepath-cli path: could not read stdin\n";
        return kInputError;
    }
    return 0;
}

int RunSingle(const PathOptions& options) {
    // The parser cannot mark these as required, since --batch runs without them, so a missing one
    // is found here. Obstacles stay optional.
    if (options.mode.empty() || options.grid.empty() || options.from.empty() || options.to.empty()) {
        throw InputError{"give link or classic with --grid, --from and --to, or --batch"};
    }
    PathCase c;
    c.classic = ParseMode(options.mode);
    c.gridSize = ParseGrid(options.grid);
    c.from = ParseCellInGrid(options.from, "--from", c.gridSize);
    c.to = ParseCellInGrid(options.to, "--to", c.gridSize);
    for (const std::string& block : options.blocks)
        c.blocks.push_back(ParseCellInGrid(block, "--block", c.gridSize));
    PathRunner runner;
    std::cout << runner.Run(c) << std::endl;
    return 0;
}

// Turns input errors into an exit code. Those of a batch line are caught in RunBatch, which knows
// the line number; the ones caught here come from a single case or from mixing --batch with other
// arguments.
int RunPath(const PathOptions& options) {
    try {
        if (options.batch) {
            if (!options.mode.empty() || !options.grid.empty() || !options.from.empty() ||
                !options.to.empty() || !options.blocks.empty()) {
                throw InputError{"--batch reads every case from stdin and takes no mode or cells"};
            }
            return RunBatch();
        }
        return RunSingle(options);
    } catch (const InputError& e) {
        std::cerr << "tilepath-cli path: " << e.message << '\n';
        return kInputError;
    }
}

}  // namespace

// The parser writes into options after this function has returned; the callback's copy of the
// shared pointer keeps that storage alive.
void RegisterPathCommand(CLI::App& app) {
    auto options = std::make_shared<PathOptions>();
    CLI::App* path =
        app.add_subcommand("path", "Run a path search on a bare grid and print the cells it returns");
    // A name without dashes makes this a positional argument.
    path->add_option("mode", options->mode, "link (fewest steps, any turns) or classic (at most two turns)");
    path->add_option("--grid", options->grid, "grid size W,H, the border ring included");
    path->add_option("--from", options->from, "start cell C,R");
    path->add_option("--to", options->to, "end cell C,R");
    path->add_option("--block", options->blocks, "a cell C,R the path may not enter (repeatable)");
    path->add_flag("--batch", options->batch,
                   "read one case a line from stdin: link|classic W,H C,R C,R [C,R ...] (cells after the two "
                   "end points are obstacles)");
    path->callback([options] {
        const int code = RunPath(*options);
        // The message is already on stderr; the exception carries just the exit code out of the
        // parse, where CLI11_PARSE in main returns it.
        if (code != 0) throw CLI::RuntimeError(code);
    });
}

}  // namespace tp::cli
