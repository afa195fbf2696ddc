#include <Tezzo/Lexical/Amounts.h>
#include <Tezzo/Lexical/IpAddressFilter.h>
#include <Tezzo/Lexical/IpAddressRange.h>
#include <Tezzo/Lexical/MacAddress.h>
#include <Tezzo/Lexical/PropertyList.h>
#include <Tezzo/Testing/ThrowsTezzo.h>

using namespace Tezzo;
using namespace Tezzo::Lexical;
using namespace Tezzo::Testing;

TEST(IpAddressRange, APatternGivesBoundsAndAListOverItsFourthPart)
{
    const auto describe = [](const char* pattern) {
        const IpAddressRange range(pattern);
        std::vector<std::string> all;
        range.GetAllIpAddress(all);
        return Sprintf("%s %s %u %s", range.GetFirst(), range.GetLast(), all.size(), all.empty() ? "" : all.back());
    };

    EXPECT_EQ(describe("172.16.5.10-20"), "172.16.5.10 172.16.5.20 11 172.16.5.20");
    EXPECT_EQ(describe("172.16.5.*"), "172.16.5.0 172.16.5.255 0 ");
    EXPECT_EQ(describe("10.1-2.*.*"), "10.1.0.0 10.2.255.255 256 10.1.0.255");
    EXPECT_EQ(describe("172.16.5.05"), "0.0.0.0 0.0.0.0 1 172.16.5.05");

    for (const char* bad : {"*.16.5.5", "1-2.3.4.*", "1.2.3.20-10", "1.2.3.1-300", "1.2.3.1-2-3", "1.2.*", "1.2.3.*1",
                            "a.b.c.d", "999.1.1.1"})
        EXPECT_THAT([&] { IpAddressRange{bad}; }, ThrowsTezzo("Invalid argument")) << bad;
}

TEST(IpAddressFilter, AStarStandsForOneToken)
{
    const IpAddressFilter filter("10.0.0.1, 192.168.*.*;172.*");

    EXPECT_TRUE(filter.Matches("10.0.0.1"));
    EXPECT_TRUE(filter.Matches(IpEndpoint::FromString("192.168.5.6:80")));
    for (const char* other : {"10.0.0.10", "192.168.0", "172.16.0.1", ""})
        EXPECT_FALSE(filter.Matches(other)) << other;

    EXPECT_TRUE(IpAddressFilter("*").Matches(""));
    EXPECT_FALSE(IpAddressFilter(" , ").Matches(""));
}

TEST(PropertyList, NamesIgnoreCaseAndBadPairsThrow)
{
    const PropertyList list(" b = 2 ; ; A=/usr/x.ini;_c=3;");

    std::string all;
    for (auto properties = list.GetProperties(); properties.MoveNext();)
        all += properties.Current().ToString() + ' ';
    EXPECT_EQ(all, "A=/usr/x.ini b=2 _c=3 ");
    EXPECT_EQ(list.GetValue("B"), "2");
    EXPECT_THAT([&] { list.GetValue("bb"); }, ThrowsTezzo("Invalid operation"));

    for (const char* bad : {"a=1;A=2", "a=hello world", "a=", "=1", "a-b=1", "path=C:/x"})
        EXPECT_THAT([&] { PropertyList{bad}; }, ThrowsTezzo("Invalid operation")) << bad;
}

TEST(MacAddress, TheFirstFieldIsTheLowestByte)
{
    EXPECT_EQ(MacAddress("1:02-3:4-0a:Ff").ToUint64(), 0xFF0A04030201u);
    EXPECT_EQ(MacAddress().ToUint64(), 0u);

    for (const char* bad : {"001A2B3C4D5E", "0:1:2:3:4", "0:1:2:3:4:5G", "100:1:2:3:4:5", " 0:1:2:3:4:5"})
        EXPECT_THAT([&] { MacAddress{bad}; }, ThrowsTezzo("Invalid argument")) << bad;
}

TEST(Amounts, PrintOnlyTheDigitsThatMatter)
{
    const std::pair<std::uint32_t, const char*> counts[] = {
        {999, "999"},      {1000, "0.977 K"},    {1024, "1 K"},    {1536, "1.50 K"},       {12345, "12.1 K"},
        {999999, "977 K"}, {1000000, "0.954 M"}, {1048576, "1 M"}, {4294967295, "4.00 G"},
    };
    for (const auto& [count, text] : counts)
        EXPECT_EQ(BigUint(count).ToString(), text);

    for (const auto& [amount, text] : {std::pair{12.5, "12.5"}, {1200.0, "1200"}, {0.0000001, "0"}, {-0.25, "-0.25"}})
        EXPECT_EQ(Currency(amount).ToString(), text);
}
