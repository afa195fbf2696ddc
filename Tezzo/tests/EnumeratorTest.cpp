#include <Tezzo/Enumerator.h>

#include <gtest/gtest.h>

#include <list>

namespace Tezzo
{
namespace
{

TEST(Enumerator, WalksOnceUntilItIsReset)
{
    VectorEnumerator<int> builder(2);
    builder[0] = 10;
    builder[1] = 20;
    ConstEnumerator<int> items(builder.Release());

    EXPECT_FALSE(items.IsEmpty() || items.IsAtBegin());
    EXPECT_TRUE(items.MoveNext() && items.IsAtBegin() && items.Current() == 10);
    EXPECT_TRUE(items.MoveNext() && !items.IsAtBegin() && items.Current() == 20);
    EXPECT_FALSE(items.MoveNext() || items.MoveNext());
    items.Reset();
    EXPECT_TRUE(items.MoveNext() && items.Current() == 10);

    auto none = Enumerate(std::list<int>());
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.MoveNext() || none.IsAtBegin());
}

TEST(Enumerator, CloneOfAContainerEnumeratorGoesOnAloneFromTheSamePlace)
{
    auto source = std::make_unique<ContainerEnumerator<std::list<int>>>(std::list{1, 2, 3});
    source->MoveNext();
    source->MoveNext();
    const auto clone = source->Clone();
    source.reset();

    EXPECT_EQ(clone->Current(), 2);
    EXPECT_TRUE(clone->MoveNext() && clone->Current() == 3);
    EXPECT_FALSE(clone->MoveNext());
}

TEST(Enumerator, CopiesAndClonesOfAHandleShareOnePosition)
{
    auto items = Enumerate(std::vector{1, 2, 3});
    auto copy = items;
    copy.MoveNext();
    items.Clone()->MoveNext();
    EXPECT_EQ(items.Current(), 2);
}

} // namespace
} // namespace Tezzo
