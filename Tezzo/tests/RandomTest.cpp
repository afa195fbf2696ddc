/*
 * Pins the random engine to known outputs and checks the distributions drawn from it. With a fixed
 * seed the tests can tell how many outputs a call consumed, by looking at which output comes next.
 * `ValuesOf` gathers the distinct results of many draws to show which values a distribution can
 * reach.
 */
#include <Tezzo/RandomDistributions.h>

#include <Tezzo/RandomImpl.h>
#include <Tezzo/Testing/ThrowsTezzo.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <thread>

using namespace Tezzo;
using namespace Tezzo::Testing;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::Ge;
using testing::Lt;

namespace
{

// The published check values of MT19937.
constexpr std::uint32_t SEED = 5489;
constexpr std::uint32_t FIRST_OUTPUT = 3499211612;
constexpr std::uint32_t TEN_THOUSANDTH_OUTPUT = 4123659995;

// The set is sorted, so matchers can list the values in ascending order and `rbegin` is the
// largest.
template <class Distribution>
auto ValuesOf(Distribution distribution)
{
    std::set<decltype(distribution.Next())> values;
    for (int i = 0; i < 2000; ++i)
        values.insert(distribution.Next());
    return values;
}

} // namespace

TEST(Random, ASeedFixesEveryKindOfDraw)
{
    EXPECT_EQ(Random(SEED).Next(), FIRST_OUTPUT);
    EXPECT_EQ(Random(SEED).NextUint(0, UINT32_MAX), FIRST_OUTPUT);
    // The draw is chosen by division, not by remainder: 2^32 / 10 gives buckets of 429496729, and
    // 3499211612 falls in bucket 8. The remainder would be 2.
    EXPECT_EQ(Random(SEED).NextUint(0, 9), 8u);
    EXPECT_EQ(Random(SEED).NextUint(10, 5), 3499211622u);
    EXPECT_EQ(Random(SEED).NextUint(0, 0x8000'0000), 581869302u); // The first output lies beyond the last bucket.
    // 3499211612 / 2^32 is 0.8147, which also lies between the two probabilities tried below.
    EXPECT_EQ(Random(SEED).NextFloat(), 0.81472367f);
    EXPECT_FALSE(RandomImpl(SEED).NextBool(0.81f));
    EXPECT_TRUE(RandomImpl(SEED).NextBool(0.82f));
}

TEST(Random, ACertainOutcomeDrawsNothing)
{
    RandomImpl engine(SEED);

    EXPECT_EQ(engine.NextUint(7, 7), 7u);
    EXPECT_FALSE(engine.NextBool(0));
    // Still the first output, so neither call above advanced the engine.
    EXPECT_EQ(engine.Next(), FIRST_OUTPUT);
}

TEST(Random, CopiesAndDistributionsOnAnyThreadShareOneSequence)
{
    Random random(SEED);
    const auto drawAThird = [](auto source) {
        for (int i = 0; i < 3333; ++i)
            source.Next();
    };
    {
        const std::jthread copy(drawAThird, random);
        const std::jthread integers(drawAThird, UniformRandomUint(random, 0, UINT32_MAX));
        const std::jthread fractions(drawAThird, UniformRandomFloat(random, 0, 1));
    }
    // The threads have joined at the end of the block. They took 3 * 3333 = 9999 outputs, one per
    // draw, so this is the 10000th.
    EXPECT_EQ(random.Next(), TEN_THOUSANDTH_OUTPUT);
}

TEST(Random, AutomaticSeedsAreMixedAndDiffer)
{
    EXPECT_EQ(Detail::MixSeed(1, {2, 3, 4, 5}), 3593762307u);
    EXPECT_EQ(Detail::MixSeed(0, {0, 0, 0, 0}), 4001093297u);
    EXPECT_GT(std::set({Random().Next(), Random().Next(), Random().Next()}).size(), 1u);
}

TEST(RandomDistributions, StayInsideTheirRanges)
{
    const Random random(SEED);

    EXPECT_THAT(ValuesOf(UniformRandomUint(random, 3, 5)), ElementsAre(3, 4, 5));
    // The upper bound is excluded, which leaves 1 as the one float in the range.
    EXPECT_THAT(ValuesOf(UniformRandomFloat(random, 1, std::nextafter(1.0f, 2.0f))), ElementsAre(1));
    // The width of this range, twice FLT_MAX, is beyond what a float can hold.
    EXPECT_THAT(ValuesOf(UniformRandomFloat(random, -FLT_MAX, FLT_MAX)), Each(AllOf(Ge(-FLT_MAX), Lt(FLT_MAX))));
    EXPECT_THAT(ValuesOf(NormalRandomInt(random, -2, 3)), ElementsAre(-2, -1, 0, 1, 2, 3));
    EXPECT_THAT(ValuesOf(NormalRandomInt(-3, -3)), ElementsAre(-3));
    EXPECT_EQ(*ValuesOf(ExponentialRandomUint(100, 250)).rbegin(), 250u);
    EXPECT_THAT(ValuesOf(ExponentialRandomUint(0, 250)), ElementsAre(0));
}

TEST(RandomDistributions, RefuseWhatCouldNeverBeDrawn)
{
    // An empty range, since the upper bound is excluded; the integer range from -3 to -3 above
    // includes both ends and is valid.
    EXPECT_THAT([] { UniformRandomFloat(1, 1); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THAT([] { UniformRandomFloat(0, NAN); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THAT([] { UniformRandomFloat(-INFINITY, 0); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THAT([] { NormalRandomInt(2, 1); }, ThrowsTezzo("Invalid argument"));
    // The bounds are in order, but they span 2^31 values, one more than INT_MAX.
    EXPECT_THAT([] { NormalRandomInt(0, INT_MAX); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THAT([] { UniformRandomUint().Next(); }, ThrowsTezzo("Invalid operation"));
}
