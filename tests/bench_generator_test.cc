// The benchmark's corpus generator is the project's shared one, copied into
// bench/ unchanged, so that the figures are those of the shared corpora.

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace kalipto {
namespace {

using kalipto::testing::fileExists;
using kalipto::testing::readFile;
using kalipto::testing::sourcePath;

TEST(BenchGeneratorTest, IsTheSharedGeneratorUnchanged) {
  const std::string shared = sourcePath("../shared/bench/gen_corpus.py");
  if (!fileExists(shared)) GTEST_SKIP() << "no shared generator at " << shared;
  const std::string copy = readFile(sourcePath("bench/gen_corpus.py"));
  ASSERT_FALSE(copy.empty());
  EXPECT_TRUE(copy == readFile(shared)) << "bench/gen_corpus.py differs from " << shared;
}

}  // namespace
}  // namespace kalipto
