// One input as everything that is parsed whole: XML for scripts, settings, a property list, JSON and a picture.

#include "Target.h"

#include <Engine/Image.h>
#include <Engine/PropertyList.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/core/SettingXML.h>
#include <Vek/JsonValue.h>

namespace
{

struct Documents : Kestrin::Testing::TestFramework
{
    Documents() { Boot(); }

    void Take(std::string_view input)
    {
        const std::string text(input);

        Kestrin::CallScript(RunScript("return ParseXML"), text);
        TakeScriptErrors();

        Kestrin::SettingXML().LoadSetting(text, "production");

        if (const auto map = Engine::ParsePropertyList(text))
            for (const auto& [key, value] : *map)
                value.ToText();

        if (Vek::JsonValue json; json.TryParse(text).first)
            json.ToString();

        if (const auto image = Engine::Image::Decode(Engine::AsBytes(text)))
            image->ToRgba();
    }
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<Documents>();
}
