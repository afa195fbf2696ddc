#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Vek/JsonRecord.h>

using namespace Vek;
using namespace Tezzo::Testing;

namespace
{

JsonValue Parse(const std::string& text)
{
    JsonValue json;
    EXPECT_TRUE(json.TryParse(text).first) << text;
    return json;
}

} // namespace

TEST(JsonValue, AQueryThatFailsLeavesItsOutput)
{
    const auto query = [](const char* text) {
        int out = -1;
        Parse(text).QueryInt("k", out);
        return out;
    };
    EXPECT_EQ(query(R"({"k":3.7} trailing text)"), 3);
    EXPECT_EQ(query(R"({"k":null})"), 0);
    for (const char* text : {R"({"k":"12"})", R"({"k":3e10})", "{}", "[1]", "5"})
        EXPECT_EQ(query(text), -1) << text;

    std::int64_t wide = 0;
    EXPECT_TRUE(Parse("9223372036854775807").TryAsInt64(wide));
    for (const char* text : {"9223372036854775808", "9.223372036854775808e18", "-1e30", "\"1\""})
        EXPECT_FALSE(Parse(text).TryAsInt64(wide)) << text;
    EXPECT_EQ(wide, INT64_MAX);

    std::wstring name = L"kept";
    EXPECT_FALSE(Parse("{\"k\":\"\xE6\x97\"}").QueryWstring("k", name));
    EXPECT_EQ(name, L"kept");
    EXPECT_FALSE(Parse("5").IsMemberConvertibleTo("k", JSON_INT));
}

TEST(JsonValue, BadTextIsAResultNotAnException)
{
    for (const std::string& text : {std::string("{"), std::string("1e309"), std::string(5000, '[')})
    {
        const auto [isParsed, error] = JsonValue().TryParse(text);
        EXPECT_FALSE(isParsed);
        EXPECT_NE(error, "");
    }
    EXPECT_THAT([] { JsonArray{JsonValue()}; }, ThrowsTezzo("Invalid argument"));
}

TEST(JsonValue, HandlesShareButMembersAreCopies)
{
    JsonValue first;
    auto second = first;
    second.SetInt("b", 1);
    second.SetValue("a", first);
    second.SetArray("c", {JsonValue::FromBool(true), JsonValue::FromWstring(L"x")});
    second.SetValue(JsonValue::EmptyObject());

    EXPECT_EQ(first.ToString(), "{\"a\":{\"b\":1},\"b\":1,\"c\":[true,\"x\"]}\n");
    EXPECT_EQ(second.ToString(), "{}\n");

    std::vector<JsonValue> elements;
    EXPECT_TRUE(first.QueryArray("c", elements));
    EXPECT_EQ(elements.at(1).GetType(), JSON_STRING);
}

TEST(JsonValue, TextIsWrittenAsUtf8WithEachMalformedByteReplaced)
{
    const struct
    {
        const char* stored;
        const char* written;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\\u00e9 \\u20ac"},
        {"a\xC3(b", "a\\ufffd(b"},                   // A lead byte takes no plain character with it.
        {"\xC0\xAF\xBB", "\\ufffd\\ufffd\\ufffd"},   // Overlong, then a lone continuation.
        {"\xED\xA0\x80x", "\\ufffd\\ufffd\\ufffdx"}, // A surrogate is no character.
        {"\xF0\x9F\x98", "\\ufffd\\ufffd\\ufffd"},   // Cut short at the end.
    };
    for (const auto& [stored, written] : cases)
    {
        JsonValue json;
        json.SetString(stored, stored);
        const std::string text = std::string("{\"") + written + "\":\"" + written + "\"}\n";
        EXPECT_EQ(json.ToString(), text) << stored;
        EXPECT_EQ(Parse(text).ToString(), text);
    }
}

TEST(JsonValue, NamesThatAreOneOnceMendedAreWrittenOnce)
{
    const auto json = Parse("{\"\xFF\":{},\"\xBB\":\"\",\"\xEF\xBF\xBD\":1,\"ok\":[\"\xFE\"]}");
    const std::string text = "{\"ok\":[\"\\ufffd\"],\"\\ufffd\":{}}\n";
    EXPECT_EQ(json.ToString(), text);
    EXPECT_EQ(Parse(text).ToString(), text);
    EXPECT_EQ(json.ToStyledString(), "{\n   \"ok\" : [ \"\\ufffd\" ],\n   \"\\ufffd\" : {}\n}\n");
}

TEST(JsonRecord, TimesTravelAsText)
{
    auto time = Tezzo::DateTime::Min();

    EXPECT_FALSE(Detail::FindFromJson(Parse(R"({"t":20240305})"), "t", time));
    EXPECT_TRUE(Detail::FindFromJson(Parse(R"({"t":"2024-03-05 07:08:09"})"), "t", time));
    EXPECT_EQ(MakeJson("u", time), "{\"u\":\"2024-03-05 07:08:09\"}\n");
}
