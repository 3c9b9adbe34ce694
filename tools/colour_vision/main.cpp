// tilepath-colour-check: reads the built tile sets and, for every set and every kind of colour vision,
// finds the faces a player could mistake for each other (close in colour and in outline) and the faces
// whose rim fades into the tile plate. Writes a Markdown report and one contact sheet per kind of
// vision; exits 1 when a set fails, so the asset build stops on a set that some players cannot play.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ColourScience.h"
#include "ContactSheet.h"
#include "FaceSignature.h"
#include "platform/assets/TileSetArchive.h"

namespace {

using namespace tp::colour;

// Two faces are confusable when their small pictures differ by less than this (mean CIEDE2000 per
// cell, AppearanceDifference). Chosen from the shipped sets: the pairs that read as one face at tile
// size on the contact sheets (onion and egg 3.5, evergreen and Christmas tree 3.3 for red-green
// deficiencies, red apple and tomato 7.0 for deuteranopia) fall below it; the closest pairs that still
// read apart (a pleading and an angry face 8.0, deer and goat 8.3) lie above. The median pair is 27.
constexpr float kSameLook = 7.0f;
// A face's rim must stand out from the plate beside it by at least this (median CIEDE2000): on the
// cream plate a pale rim below it leaves the face without an edge.
constexpr float kRimFromPlate = 10.0f;

// The tile plate's gradient (assets/ui/tile_plate.svg, rows 5 to 111 of 120) and where the face sits on
// it (92 units high, centred 3 units above the tile's centre: rows 11 to 103).
const Plate kPlate{{0xFF / 255.0f, 0xFD / 255.0f, 0xF6 / 255.0f},
                   {0xFB / 255.0f, 0xEF / 255.0f, 0xD6 / 255.0f},
                   (11.0f - 5.0f) / 106.0f,
                   (103.0f - 5.0f) / 106.0f};

struct Face {
    std::string name;
    FacePixels pixels;
};

struct Set {
    int number = 0;
    std::string theme;
    std::vector<Face> faces;
};

struct PairFinding {
    int first = -1, second = -1;
    float colour = 0, overlap = 0, look = 0;
};

struct SetFindings {
    PairFinding closestColour;   // smallest colour difference
    PairFinding closestOutline;  // largest silhouette overlap
    PairFinding closestLook;     // smallest difference of the small pictures: the verdict's measure
    std::vector<PairFinding> confusable;
    int weakestRim = -1;
    float weakestRimValue = 0;
    std::vector<int> fadingFaces;
};

std::string ShortName(const std::string& entry) {
    std::string name = entry.substr(entry.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

std::vector<Set> LoadSets(const std::string& assetDir) {
    std::vector<Set> sets;
    for (int number = 1; number <= tp::TileSetArchive::kSetCount; ++number) {
        auto archive = tp::TileSetArchive::Open(assetDir, number);
        auto names = archive ? archive->FaceNames() : std::nullopt;
        auto sprites = archive ? archive->LoadFaces() : std::nullopt;
        if (!names || !sprites) throw std::runtime_error("cannot read tile set " + std::to_string(number));
        Set set{number, archive->Theme(), {}};
        for (size_t i = 0; i < sprites->size(); ++i) {
            const auto& texture = *(*sprites)[i]->texture;
            set.faces.push_back({ShortName((*names)[i]), {texture.width, texture.height, texture.rgba}});
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

SetFindings Examine(const Set& set, Vision vision) {
    std::vector<FaceSignature> signatures;
    for (const Face& face : set.faces) signatures.push_back(Signature(face.pixels, vision, kPlate));
    SetFindings findings;
    findings.closestColour.colour = 1e9f;
    findings.closestOutline.overlap = -1;
    findings.closestLook.look = 1e9f;
    for (int i = 0; i < int(signatures.size()); ++i) {
        for (int j = i + 1; j < int(signatures.size()); ++j) {
            const PairFinding pair{i, j, ColourDifference(signatures[i], signatures[j]),
                                   SilhouetteOverlap(signatures[i], signatures[j]),
                                   AppearanceDifference(signatures[i], signatures[j])};
            if (pair.colour < findings.closestColour.colour) findings.closestColour = pair;
            if (pair.overlap > findings.closestOutline.overlap) findings.closestOutline = pair;
            if (pair.look < findings.closestLook.look) findings.closestLook = pair;
            if (pair.look < kSameLook) findings.confusable.push_back(pair);
        }
    }
    findings.weakestRimValue = 1e9f;
    for (int i = 0; i < int(signatures.size()); ++i) {
        const float rim = RimDifference(signatures[i]);
        if (rim < findings.weakestRimValue) {
            findings.weakestRimValue = rim;
            findings.weakestRim = i;
        }
        if (rim < kRimFromPlate) findings.fadingFaces.push_back(i);
    }
    return findings;
}

std::string Fixed(float value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, double(value));
    return text;
}

std::string Pair(const Set& set, const PairFinding& pair) {
    return set.faces[pair.first].name + " / " + set.faces[pair.second].name;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Checks every tile set for faces that players with a colour-vision deficiency could confuse"};
    std::string assetDir, reportPath, sheetDir;
    app.add_option("--assets", assetDir, "the built read-only asset folder (sets/set1 ..)")->required();
    app.add_option("--report", reportPath, "write the Markdown report here");
    app.add_option("--sheets", sheetDir, "write one contact sheet per kind of vision into this folder");
    CLI11_PARSE(app, argc, argv);

    std::vector<Set> sets;
    try {
        sets = LoadSets(assetDir);
    } catch (const std::exception& error) {
        std::cerr << "colour check: " << error.what() << "\n";
        return 2;
    }

    std::ostringstream report;
    report << "| set | vision | closest look (difference) | closest colours (CIEDE2000) | closest outlines "
              "(overlap) "
              "| weakest rim (CIEDE2000) | verdict |\n|---|---|---|---|---|---|---|\n";
    // Each kind of vision on a thread of its own; their rows join the report in a fixed order.
    struct Outcome {
        std::string rows;
        int failures = 0;
        bool sheetWritten = true;
    };
    auto examineAll = [&](Vision vision) {
        Outcome outcome;
        std::ostringstream out;
        std::vector<ContactRow> rows;
        for (const Set& set : sets) {
            const SetFindings f = Examine(set, vision);
            const bool fails = !f.confusable.empty() || !f.fadingFaces.empty();
            outcome.failures += fails;
            std::string verdict = fails ? "**fails**:" : "passes";
            for (const PairFinding& pair : f.confusable)
                verdict += " " + Pair(set, pair) + " look alike (" + Fixed(pair.look, 1) + ");";
            for (int face : f.fadingFaces) verdict += " " + set.faces[face].name + " fades into the plate;";
            out << "| " << set.number << " " << set.theme << " | " << VisionName(vision) << " | "
                << Pair(set, f.closestLook) << " (" << Fixed(f.closestLook.look, 1) << ") | "
                << Pair(set, f.closestColour) << " (" << Fixed(f.closestColour.colour, 1) << ") | "
                << Pair(set, f.closestOutline) << " (" << Fixed(f.closestOutline.overlap, 2) << ") | "
                << set.faces[f.weakestRim].name << " (" << Fixed(f.weakestRimValue, 1) << ") | " << verdict
                << " |\n";
            ContactRow row{std::to_string(set.number) + " " + set.theme,
                           {},
                           {f.closestLook.first, f.closestLook.second}};
            for (const Face& face : set.faces) row.faces.push_back(&face.pixels);
            rows.push_back(std::move(row));
        }
        outcome.rows = out.str();
        if (!sheetDir.empty()) {
            std::string name(VisionName(vision));
            std::replace(name.begin(), name.end(), ' ', '-');
            outcome.sheetWritten = WriteContactSheet(sheetDir + "/" + name + ".png", rows, vision, kPlate);
        }
        return outcome;
    };
    std::vector<std::future<Outcome>> jobs;
    for (Vision vision : kAllVisions) jobs.push_back(std::async(std::launch::async, examineAll, vision));
    int failures = 0;
    for (auto& job : jobs) {
        Outcome outcome = job.get();
        report << outcome.rows;
        failures += outcome.failures;
        if (!outcome.sheetWritten) {
            std::cerr << "colour check: cannot write a contact sheet into " << sheetDir << "\n";
            return 2;
        }
    }
    if (!reportPath.empty()) {
        std::ofstream out(reportPath);
        out << report.str();
        if (!out) {
            std::cerr << "colour check: cannot write " << reportPath << "\n";
            return 2;
        }
    } else {
        std::cout << report.str();
    }
    std::cout << "colour check: " << sets.size() << " sets under " << kAllVisions.size()
              << " kinds of vision, " << failures << " failing\n";
    return failures == 0 ? 0 : 1;
}
