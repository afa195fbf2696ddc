#include <Tezzo/IpEndpoint.h>

#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>

using namespace Tezzo;
using namespace Tezzo::Testing;
using namespace std::string_literals;

TEST(IpAddress, TextAndValueAgreeHoweverLooseTheInput)
{
    const struct
    {
        const char *input, *text;
        std::uint32_t value;
    } cases[] = {
        {"172.16.5.2", "172.16.5.2", 0xAC100502},
        {"010.001.000.255", "10.1.0.255", 0x0A0100FF},
        {".1..2.3.4.", "1.2.3.4", 0x01020304},
        {" -0. 2.+3.4\n", "0.2.3.4", 0x00020304},
        {"ANY", "0.0.0.0", 0},
        {"LocalHost", "127.0.0.1", 0x7F000001},
    };
    for (const auto& [input, text, value] : cases)
    {
        EXPECT_EQ(IpAddress(input).ToUint32(), value) << input;
        EXPECT_EQ(IpAddress(input).ToString(), text);
        EXPECT_EQ(Sprintf("%s", IpAddress(value)), text);
    }
}

TEST(IpAddress, MalformedTextIsRefused)
{
    const TraceCapture trace;
    IpAddress address(0x01020304);

    for (const auto& text : {""s, "1.2.3"s, "1.2.3.4.5"s, "0x1.2.3.4"s, "1 .2.3.4"s, "256.1.1.1"s, "-1.1.1.1"s,
                             "4294967296.1.1.1"s, "1.2.3.5\0"s, "localhost"s})
        EXPECT_FALSE(address.TryParse(text)) << text;
    EXPECT_EQ(address.ToString(), "1.2.3.4");

    EXPECT_THAT([] { IpAddress(" any"); }, ThrowsTezzo("Invalid operation"));
    EXPECT_EQ(trace.Text(), "FAIL: InitFromString - Not a valid IP address\n  address:  any\n");
}

TEST(IpEndpoint, IsAnAddressAColonAndAPort)
{
    EXPECT_EQ(IpEndpoint().ToString(), "0.0.0.0:0");
    EXPECT_EQ(IpEndpoint::FromString(" 10.0.0.1 : 65535").ToString(), "10.0.0.1:65535");
}

TEST(IpEndpoint, SaysWhyATextIsRefused)
{
    const std::pair<std::string, std::string> cases[] = {
        {"10.0.0.1", "Port not found"},
        {"localhost:80", "Invalid IP address"},
        {"1.2.3.4:5:6", "Invalid IP address"},
        {"1.2.3.4:", "Invalid Port"},
        {"1.2.3.4:80 ", "Invalid Port"},
        {"1.2.3.4:65536", "Port number is too large"},
        {"1.2.3.4:-1", "Port number is too large"},
    };
    for (const auto& [text, reason] : cases)
    {
        const TraceCapture trace;
        EXPECT_THAT([&input = text] { IpEndpoint::FromString(input); }, ThrowsTezzo("Invalid argument"));
        EXPECT_EQ(trace.Text(), "FAIL: FromString - " + reason + "\n  inputString: " + text + '\n');
    }
}
