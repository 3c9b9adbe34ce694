// tilepath-cli grade: many seeded bot runs per level, spread over worker processes, summed up per level.
//
//   tilepath-cli grade --mode link|classic --from A --to B --runs R --player MODEL
//                      [--jobs J] [--csv FILE] [--seed S] [--levels CATALOGUE.json] [--assets DIR]
//
// Run r (0 to R - 1) of every level plays seed S + r. Prints one line a level: finish rate, median time
// left (a lost run counts 0; then over the finished runs only), the level's full time, shuffles and hints a
// run, time-ups, bombs exploded and stuck runs.
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "Commands.h"
#include "Grading.h"
#include "LabOptions.h"
#include "game_data/LevelCatalogue.h"

namespace tp::cli {

namespace {

struct GradeOptions {
    LabOptions lab;
    int32_t from = 1;
    int32_t to = 100;
    int32_t runs = 10;
    int32_t jobs = 1;
    uint64_t seed = 1;
    std::string csvPath;
    bool quiet = false;
};

void RunGrade(GradeOptions& o) {
    lab::GradeRequest request;
    request.mode = o.lab.mode;
    request.model = &o.lab.Model("grade");
    request.assetPath = o.lab.AssetFolder("grade");
    request.catalogue = o.lab.Catalogue("grade");
    if (o.from < 1 || o.to < o.from || o.to > LevelCatalogue::kMaxLevelNumber)
        Fail("grade",
             "levels must satisfy 1 <= from <= to <= " + std::to_string(LevelCatalogue::kMaxLevelNumber));
    if (o.runs < 1) Fail("grade", "--runs must be at least 1");
    if (o.jobs < 1) Fail("grade", "--jobs must be at least 1");
    request.from = o.from;
    request.to = o.to;
    request.runs = o.runs;
    request.jobs = o.jobs;
    request.firstSeed = o.seed;

    std::ofstream csv;
    if (!o.csvPath.empty()) {
        csv.open(o.csvPath, std::ios::trunc);
        if (!csv) Fail("grade", "cannot write \"" + o.csvPath + "\"");
    }
    int32_t shown = -1;
    auto progress = [&](int32_t done, int32_t total) {
        const int32_t percent = done * 100 / total;
        if (o.quiet || percent / 10 == shown / 10) return;
        shown = percent;
        std::cerr << "grade: " << done << " of " << total << " runs\n";
    };
    const std::vector<lab::LevelGrade> grades = lab::Grade(request, progress);
    lab::PrintGradeTable(std::cout, request, grades);
    if (csv.is_open()) {
        lab::WriteGradeCsv(csv, request, grades);
        csv.close();
        if (!csv) Fail("grade", "writing \"" + o.csvPath + "\" failed");
    }
}

}  // namespace

void RegisterGradeCommand(CLI::App& app) {
    auto o = std::make_shared<GradeOptions>();
    CLI::App* grade = app.add_subcommand("grade", "Grade levels: many bot runs per level, summed up");
    o->lab.AddTo(*grade);
    grade->add_option("--from", o->from, "First level number")->required();
    grade->add_option("--to", o->to, "Last level number")->required();
    grade->add_option("--runs", o->runs, "Runs (seeds) per level")->required();
    grade->add_option("--jobs", o->jobs, "Worker processes (default 1)");
    grade->add_option("--seed", o->seed, "Seed of the first run of each level (default 1)");
    grade->add_option("--csv", o->csvPath, "Also write the figures as CSV to FILE");
    grade->add_flag("--quiet", o->quiet, "No progress lines on stderr");
    grade->callback([o] { Guarded("grade", [&] { RunGrade(*o); }); });
}

}  // namespace tp::cli
