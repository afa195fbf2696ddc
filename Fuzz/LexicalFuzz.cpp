// The parsers of short texts that come from servers, settings and files. The first byte picks the parser, the rest is
// its text. Where a parser's output reads back, it must read back the same.

#include "Target.h"
#include "Values.h"

#include <Engine/PropertyList.h>
#include <Tezzo/Base64.h>
#include <Tezzo/ConfigFile.h>
#include <Tezzo/DateTime.h>
#include <Tezzo/IpEndpoint.h>
#include <Tezzo/Lexical/Calendar.h>
#include <Tezzo/Lexical/IntegerPair.h>
#include <Tezzo/Lexical/IpAddressFilter.h>
#include <Tezzo/Lexical/IpAddressRange.h>
#include <Tezzo/Lexical/MacAddress.h>
#include <Tezzo/Lexical/PropertyList.h>
#include <Tezzo/Lexical/StringList.h>
#include <Tezzo/Lexical/TextToNumber.h>
#include <Tezzo/Lexical/Version.h>
#include <Tezzo/Memory.h>
#include <Tezzo/SharedBuffer.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/TextConverter.h>
#include <Tezzo/TimeSpan.h>
#include <Tezzo/Unicode.h>
#include <Vek/Types/PrizeCode.h>

namespace
{

using namespace Tezzo;

/// The nesting past which a decoded property list counts as running away.
constexpr unsigned int MAX_NESTING = 10000;

/// Calls `parse`, for which a malformed text may throw.
template <class F>
void Tolerate(F&& parse)
{
    try
    {
        parse();
    }
    catch (const std::exception&)
    {}
}

// Goes from text to file to object and back: the text is loaded as a.ini, each value is asked for
// in every type, and the object is saved as b.ini, which must load with the same sections in the
// same order and the same strings.
void Ini(const std::string& text)
{
    const Testing::TempFolder folder;
    ConfigFile file;
    // A load that throws does not end the run. Whatever the object holds by then is still queried
    // and saved below.
    Tolerate([&] { file.LoadFromFile(folder.Write("a.ini", text)); });

    std::vector<std::string> sections;
    file.GetAllSectionNames(sections);
    for (const auto& section : sections)
    {
        std::vector<std::string> names;
        file.GetSection(section).GetAllValueNames(names);
        for (const auto& name : names)
        {
            // Each getter has its own guard, so a value that fails as one type is still asked for
            // as the next.
            Tolerate([&] { file.GetWstringValue(section, name); });
            Tolerate([&] { file.GetUintValue(section, name); });
            Tolerate([&] { file.GetSintValue(section, name); });
            Tolerate([&] { file.GetFloatValue(section, name); });
            Tolerate([&] { file.GetBoolValue(section, name); });
        }
    }

    bool saved = false;
    // The flag is set only after SaveToFile has returned, so a save that throws leaves it false
    // and there is nothing to compare.
    Tolerate([&] { file.SaveToFile(folder.Path("b.ini")), saved = true; });
    if (!saved)
        return;
    // This load stands outside Tolerate: a file that SaveToFile has written must be readable, and
    // an exception here is not swallowed.
    const ConfigFile again(folder.Path("b.ini"));
    std::vector<std::string> sectionsAgain;
    again.GetAllSectionNames(sectionsAgain);
    TEZZO_CHECK(sectionsAgain == sections);
    for (const auto& section : sections)
    {
        std::vector<std::string> names;
        file.GetSection(section).GetAllValueNames(names);
        for (const auto& name : names)
            TEZZO_CHECK(again.GetStringValue(section, name) == file.GetStringValue(section, name));
    }
}

void Base64(const std::string& text)
{
    std::string bytes;
    // When decoding throws, the assignment does not happen and the check below runs on no bytes.
    // It compares bytes rather than texts, as the input need not be spelled the way the encoder
    // would spell it.
    Tolerate([&] { bytes = Base64Decode(text); });
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    TEZZO_CHECK(Base64Decode(Base64Encode(data, static_cast<unsigned int>(bytes.size()))) == bytes);

    SharedBuffer buffer(64);
    Tolerate([&] { Base64Decode(text, buffer); });
}

void Versions(const std::string& text)
{
    Lexical::Version version(1, 2, 3, 4);
    // The result is ignored on purpose: the calls below must work on whatever the version holds,
    // parsed or not.
    version.DoTryParse(text);
    for (unsigned int count = 0; count <= 4; ++count)
        version.PartialToString(count), version.PartialToUint64(count);
    version.ToStringWithAlphabetRevision();
    // Here the input serves as a format rather than as a version.
    version.Format(text);

    Lexical::Version again(0, 0, 0, 0);
    TEZZO_CHECK(again.TryParse(version.ToString()) && again.ToString() == version.ToString());
}

void Properties(const std::string& text)
{
    Lexical::Property(text).ToString();
    Tolerate([&] {
        const Lexical::PropertyList list(text);
        // Looking a name up must give the value that the enumeration shows beside it, so a name
        // listed twice with different values would fail the check.
        for (auto properties = list.GetProperties(); properties.MoveNext();)
            TEZZO_CHECK(list.GetValue(properties.Current().GetName()) == properties.Current().GetValue());
    });
}

void PropertyLists(const std::string& text)
{
    if (const auto map = Engine::ParsePropertyList(text))
        Fuzz::WalkValue(Engine::Value(*map), MAX_NESTING);
}

void PrizeCodes(const std::string& text)
{
    Vek::PrizeCode code;
    if (!code.TryParse(text))
        return;
    // A code that has parsed may still throw when asked for its number, but its text must always
    // be accepted again.
    Tolerate([&] { code.GetNumber(); });
    TEZZO_CHECK(Vek::PrizeCode(code.ToString()).ToString() == code.ToString());
}

void Addresses(std::string_view input)
{
    // The pattern has to be taken first, since that shortens the input and the rest becomes the
    // text.
    const std::string pattern(Fuzz::TakePage(input));
    const std::string text(input);

    IpAddress address;
    if (address.TryParse(text))
        TEZZO_CHECK(IpAddress(address.ToString()) == address);
    Tolerate([&] { address.InitFromString(text); });
    Tolerate([&] {
        const auto endpoint = IpEndpoint::FromString(text);
        TEZZO_CHECK(IpEndpoint::FromString(endpoint.ToString()) == endpoint);
    });

    Lexical::IpAddressRange range("127.0.0.1");
    std::vector<std::string> addresses;
    if (range.TryParse(pattern))
        range.GetAllIpAddress(addresses);
    // The filter is built and asked outside Tolerate, so a malformed pattern must not make it
    // throw.
    Lexical::IpAddressFilter(pattern).Matches(text);

    std::array<unsigned int, Lexical::MacAddress::FIELD_COUNT> fields{};
    // Split is called only for a text that Validate accepts, and must then succeed: the two have
    // to agree on what an address is.
    if (Lexical::MacAddress::Validate(text))
        TEZZO_CHECK(Lexical::MacAddress::Split(text, fields.data()));
}

void Conversions(std::string_view input)
{
    constexpr TextEncodingType TYPES[] = {
        TextEncodingType::ShiftJis, TextEncodingType::Gbk,   TextEncodingType::Big5, TextEncodingType::Utf16Le,
        TextEncodingType::Utf32Le,  TextEncodingType::Ascii, TextEncodingType::Utf8,
    };
    // One byte picks both encodings, the remainder giving the source and the quotient the target.
    // For 100, 100 % 7 = 2 is Big5 and 100 / 7 % 7 = 0 is ShiftJis. Values 0 to 48 cover every
    // pair, equal ones included.
    const auto choice = Fuzz::TakeByte(input);
    const auto from = TYPES[choice % std::size(TYPES)];
    const auto to = TYPES[choice / std::size(TYPES) % std::size(TYPES)];
    const std::string text(input);

    Tolerate([&] { ConvertString(text, to, from); });
    Tolerate([&] { NarrowString(WidenString(text, from), to); });
    // The suffix goes on one name at a time, first the target's and then the source's.
    Tolerate([&] { TextConverter(GetCodeName(to) + "//ignore", GetCodeName(from)).Apply(text); });
    Tolerate([&] { TextConverter(GetCodeName(to), GetCodeName(from) + "//ignore").Apply(text); });
}

void Query(const DateTime& time)
{
    Tolerate([&] {
        time.ToString(), time.ToStringWithoutSecond(), time.Format("%Y-%m-%d %H:%M:%S.%f %a %b %j");
        time.EndOfMonth(), time.DaysUntilWeekday(3), time.ToTimeT();
        // The shifts cross boundaries: 40 days exceed any month, 13 months exceed a year, and a
        // year back from 29 February meets a year without that day.
        time.AddDays(-40), time.AddMonths(13), time.AddYears(-1);
    });
}

void Dates(std::string_view input)
{
    // The remainder picks the form: 0 is a date as text, 1 a date as raw bytes, 2 a time span. A
    // byte of 7 gives 1.
    const auto form = Fuzz::TakeByte(input);
    const std::string text(input);
    if (form % 3 == 0)
    {
        DateTime time = DateTime::Min();
        if (time.TryParse(text))
        {
            Query(time);
            DateTime again = DateTime::Min();
            TEZZO_CHECK(again.TryParse(time.ToString()) && again == time);
        }
    }
    else if (form % 3 == 1)
    {
        MemoryReader reader(text.data(), text.size());
        DateTime time;
        // Raw bytes need not make a valid date. Query runs even after a failed read, on what the
        // object then holds.
        Tolerate([&] { time.ReadFromStream(reader); });
        Query(time);
    }
    else
        Tolerate([&] { TimeSpan::FromString(text).ToString(); });
}

void Numbers(const std::string& text)
{
    for (const int base : {0, 2, 10, 16, 36})
    {
        const Lexical::StringToIntegerConverter converter(base);
        int small = 0;
        unsigned long long large = 0;
        long long signedLarge = 0;
        converter.Apply(small, text), converter.Apply(large, text), converter.Apply(signedLarge, text);
    }
    float single = 0;
    double real = 0;
    const Lexical::StringToFloatingConverter floating;
    floating.Apply(single, text), floating.Apply(real, text);
    Lexical::IntegerPair<std::uint16_t, '-'>().TryParse(text);
    Lexical::SplitAtDots(text);
    Lexical::StringList(text, ",; ");
    // The constructor is tried only on texts that pass Validate, and may still throw for them.
    if (Lexical::TimeOfDay::Validate(text))
        Tolerate([&] { Lexical::TimeOfDay{text}; });
    if (Lexical::DayOfYear::Validate(text))
        Tolerate([&] { Lexical::DayOfYear{text}; });
    unsigned int month = 0;
    Lexical::MonthTable().Find(text, month);
}

void Take(std::string_view input)
{
    const auto parser = Fuzz::TakeByte(input);
    const std::string text(input);
    // A byte of 27 picks case 7, and 139 leaves 9, which falls to the default. A new parser needs
    // both a case and a larger divisor.
    switch (parser % 10)
    {
    case 0:
        return Ini(text);
    case 1:
        return Base64(text);
    case 2:
        return Versions(text);
    case 3:
        return Properties(text);
    case 4:
        return PropertyLists(text);
    case 5:
        return PrizeCodes(text);
    case 6:
        // This parser and the next two get the view instead of the copy, because they take a
        // further part off its front.
        return Addresses(input);
    case 7:
        return Conversions(input);
    case 8:
        return Dates(input);
    default:
        return Numbers(text);
    }
}

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    // Take keeps no state between inputs, so the plain function serves as the target without a
    // fixture.
    return Take;
}
