/*
 * Feeds the stored fuzz inputs to each harness as ordinary tests and checks that the harness table
 * and the folders on disk agree. A harness's name ties these together: it is the corpus and
 * crashes folder, the start of the source file's name and the name of the test. The first test
 * reads the folders named by the table; the second looks for files and folders the table does not
 * name.
 */
#include "fuzz/Harnesses.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace Korvel::Fuzz {
// Test names and failures show the harness by its name.
void PrintTo(const Harness& harness, std::ostream* out) {
    *out << harness.name;
}
} // namespace Korvel::Fuzz

namespace {

namespace fs = std::filesystem;
using Korvel::Fuzz::Harness;
using Korvel::Fuzz::HARNESSES;

const fs::path FUZZ_DIR = fs::path(HD_SOURCE_DIR) / "fuzz";

// Not recursive, and a missing folder gives an empty list. Directory order is unspecified, so
// sorting keeps the runs alike.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps the bytes as stored; a file that cannot be opened reads as empty.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<Harness> {};

// A harness aborts on what it finds, so an input that breaks its loader again ends this test's process, named by
// the harness; its fuzz program run on the corpus folder names the input.
TEST_P(FuzzReplay, EveryCorpusInputAndCrashFixtureLoadsOrIsRefused) {
    const Harness harness = GetParam();
    const std::vector<fs::path> corpus = FilesIn(FUZZ_DIR / "corpus" / harness.name);
    EXPECT_FALSE(corpus.empty()) << "fuzz/corpus/" << harness.name << " holds no seeds";
    std::vector<fs::path> inputs = corpus;
    // A harness may have no crashes folder, while an empty corpus is a failure.
    const std::vector<fs::path> crashes = FilesIn(FUZZ_DIR / "crashes" / harness.name);
    inputs.insert(inputs.end(), crashes.begin(), crashes.end());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::string bytes = Bytes(input);
        EXPECT_EQ(harness.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplay, ::testing::ValuesIn(HARNESSES),
                         [](const ::testing::TestParamInfo<Harness>& harness) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, so harness names must too.
                             return std::string(harness.param.name);
                         });

TEST(FuzzHarnesses, EveryHarnessFileIsReplayedAndEveryFolderBelongsToOne) {
    std::set<std::string> listed;
    for (const Harness& h : HARNESSES)
        listed.insert(h.name);
    std::set<std::string> files;
    for (const fs::path& file : FilesIn(FUZZ_DIR)) {
        const std::string stem = file.stem().string();
        // Cuts the four letters of Fuzz: MeshFuzz.cpp would give Mesh.
        if (file.extension() == ".cpp" && stem.ends_with("Fuzz"))
            files.insert(stem.substr(0, stem.size() - 4));
    }
    EXPECT_EQ(files, listed) << "each fuzz/NAMEFuzz.cpp needs its entry in HARNESSES";
    for (const char* kind : {"corpus", "crashes"}) {
        if (!fs::is_directory(FUZZ_DIR / kind))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(FUZZ_DIR / kind))
            EXPECT_TRUE(listed.contains(entry.path().filename().string()))
                << "fuzz/" << kind << "/" << entry.path().filename().string() << " belongs to no harness";
    }
}

} // namespace
