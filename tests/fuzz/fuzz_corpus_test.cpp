// The fuzz targets on their committed seed corpora: every input that once found a fault, and
// the seeds the fuzzing starts from, must run through without a crash or a broken promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

extern "C" int fuzz_record_reader(const std::uint8_t* data, std::size_t size);
extern "C" int fuzz_input_line(const std::uint8_t* data, std::size_t size);
extern "C" int fuzz_music(const std::uint8_t* data, std::size_t size);
extern "C" int fuzz_tile_sheet(const std::uint8_t* data, std::size_t size);

namespace {

struct Target {
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EverySeedRunsClean) {
  const std::filesystem::path folder = std::filesystem::path(TB_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_FALSE(seeds.empty()) << folder;
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.filename().string());
    std::ifstream in(seed, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
      EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    } catch (const std::exception& e) {
      ADD_FAILURE() << seed.filename() << ": " << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"record_reader", fuzz_record_reader},
                                           Target{"input_line", fuzz_input_line}, Target{"music", fuzz_music},
                                           Target{"tile_sheet", fuzz_tile_sheet}),
                         [](const ::testing::TestParamInfo<Target>& target) { return std::string(target.param.name); });

}  // namespace
