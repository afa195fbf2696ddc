// One input as everything that is parsed whole: XML for scripts, settings, a property list, JSON and a picture. Each
// is then asked what its readers ask of it. The texts between double quotes serve as the names to look up.

#include "Target.h"
#include "Values.h"

#include <Engine/Image.h>
#include <Engine/PropertyList.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/core/SettingXML.h>
#include <Vek/JsonValue.h>

namespace
{

using namespace Vek;

constexpr std::size_t MAX_NAMES = 16;
constexpr unsigned int MAX_DEPTH = 64;

/// The texts between pairs of double quotes, and the empty name.
std::vector<std::string> FindNames(const std::string& text)
{
    std::vector<std::string> names{""};
    for (std::size_t open = text.find('"'); open != std::string::npos && names.size() < MAX_NAMES;)
    {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        names.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return names;
}

void AskValue(const JsonValue& value, const std::vector<std::string>& names, unsigned int depth);

void AskMembers(const JsonValue& value, const std::vector<std::string>& names, unsigned int depth)
{
    for (const auto& name : names)
    {
        if (!value.Contains(name))
            continue;
        for (int type = JSON_NULL; type <= JSON_OBJECT; ++type)
            value.IsMemberConvertibleTo(name, static_cast<JsonValueType>(type));
        bool flag = false;
        int number = 0;
        unsigned int natural = 0;
        double real = 0;
        std::string text;
        std::wstring wide;
        value.QueryBool(name, flag), value.QueryInt(name, number), value.QueryUint(name, natural);
        value.QueryDouble(name, real), value.QueryString(name, text), value.QueryWstring(name, wide);

        JsonValue member;
        if (value.QueryValue(name, member))
            AskValue(member, names, depth + 1);
        std::vector<JsonValue> items;
        value.QueryArray(name, items);
    }
}

void AskValue(const JsonValue& value, const std::vector<std::string>& names, unsigned int depth)
{
    if (depth > MAX_DEPTH)
        return;
    for (int type = JSON_NULL; type <= JSON_OBJECT; ++type)
        value.IsConvertibleTo(static_cast<JsonValueType>(type));
    bool flag = false;
    int number = 0;
    unsigned int natural = 0;
    std::int64_t large = 0;
    double real = 0;
    std::string text;
    std::wstring wide;
    value.TryAsBool(flag), value.TryAsInt(number), value.TryAsUint(natural), value.TryAsInt64(large);
    value.TryAsDouble(real), value.TryAsString(text), value.TryAsWstring(wide);

    if (value.GetType() == JSON_OBJECT)
        AskMembers(value, names, depth);
    else if (value.GetType() == JSON_ARRAY)
    {
        const JsonArray array(value);
        for (unsigned int i = 0; i < array.Size(); ++i)
            AskValue(array.At(i), names, depth + 1);
    }
}

struct Documents : Kestrin::Testing::TestFramework
{
    Documents() { Boot(); }

    void Take(std::string_view input)
    {
        const std::string text(input);
        const auto names = FindNames(text);

        Kestrin::CallScript(RunScript("return ParseXML"), text);
        TakeScriptErrors();

        Kestrin::SettingXML settings;
        settings.LoadSetting(text, "production");
        for (const auto& name : names)
            settings.GetTagData(name);

        if (const auto map = Engine::ParsePropertyList(text))
            Fuzz::WalkValue(Engine::Value(*map), MAX_DEPTH * MAX_DEPTH);

        if (JsonValue json; json.TryParse(text).first)
        {
            AskValue(json, names, 0);
            json.ToStyledString();
            // The text is UTF-8 whatever bytes the value holds, so it reads back as what it says.
            JsonValue again;
            TEZZO_CHECK(again.TryParse(json.ToString()).first && again.ToString() == json.ToString());
        }

        Engine::Image::Refusal refusal = Engine::Image::Refusal::NONE;
        if (const auto image = Engine::Image::Decode(
                Engine::AsBytes(text), [](auto) { return true; }, refusal))
            Save(*image);
        // A JPEG is refused for its scans only when it has more than the limit, each of which begins with its marker.
        TEZZO_CHECK(refusal != Engine::Image::Refusal::SCANS || CountScans(text) > Engine::Image::MAX_SCANS);
    }

    static int CountScans(const std::string& text)
    {
        int count = 0;
        for (std::size_t at = text.find("\xFF\xDA"); at != std::string::npos; at = text.find("\xFF\xDA", at + 1))
            ++count;
        return count;
    }

    /// Each picture saves in both forms, and the lossless one decodes to the same pixels.
    void Save(const Engine::Image& image) const
    {
        image.ToRgba();
        TEZZO_CHECK(image.Save(writable.Path("a.png")) && image.Save(writable.Path("a.jpg")));
        const auto saved = Engine::Image::Decode(Engine::AsBytes(writable.Read("a.png")));
        TEZZO_CHECK(saved && saved->GetPixels() == image.GetPixels());
    }
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<Documents>();
}
