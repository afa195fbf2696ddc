// The member web service's forms. None of them touches the log-in.

#include <Kestrin/net/NetComp.h>

#include "MemberRequest.h"

#include <Kestrin/core/Script.h>
#include <Tezzo/Unicode.h>

namespace Kestrin
{
namespace
{

constexpr char FORM_FAILED[] = "-1";

struct Answer
{
    std::string state = FORM_FAILED;
    std::string message = {};
};

/// Nothing unless the text is XML.
std::optional<Answer> ReadXmlAnswer(const std::string& text)
{
    const auto fields = ReadXmlFields(text);
    if (!fields)
        return std::nullopt;

    Answer answer;
    for (const auto& [name, value] : *fields)
        if (name == "STATE")
            answer.state = value;
        else if (name == "MESSAGE")
            answer.message = value;
    return answer;
}

Answer ReadMemberAnswer(const std::string& body)
{
    return ReadXmlAnswer(body).value_or(Answer{FORM_FAILED, "parse xml error"});
}

Answer ReadNicknameAnswer(const std::string& body)
{
    return ReadXmlAnswer(Tezzo::ConvertString_BIG5_TO_UTF8(body)).value_or(Answer());
}

Answer ReadNicknameProposal(const std::string& body)
{
    const auto json = ParseJson(Tezzo::ConvertString_BIG5_TO_UTF8(body));
    Vek::JsonValue member;
    std::string nickname;
    if (json && json->QueryValue("strNickname", member) && member.GetType() == Vek::JSON_STRING)
        member.TryAsString(nickname);
    return nickname.empty() ? Answer() : Answer{"0", nickname};
}

/// A reader that throws, as over a body that is not Big5, gives the failed state and no message.
void Submit(HttpReqElement request, Answer (*read)(const std::string&), const LuaRef& callbacks, const char* method)
{
    SendMemberRequest(std::move(request), [=](const Engine::HttpResponse& response) {
        const Answer answer = response.succeeded ? Tezzo::ExceptionCatcher<Answer>(read, response.body).GetResult()
                                                 : Answer{FORM_FAILED, response.errorText};
        CallScriptMethod(callbacks, method, answer.state, answer.message);
    });
}

} // namespace

// The names of the variables and of the methods are spelled as the service and the scripts know them.

void NetComp::RegisterMember(const Text& account, const Text& password, const Text& passwordAgain, const Text& email,
                             const Text& guid, const Text& registerCode, const LuaRef& callbacks) const
{
    const HttpReqElement::Variables form = {
        {"f_bConsent", "true"},
        {"f_strID", account},
        {"f_strPasswordTemp", password},
        {"f_strPasswordTempCheck", passwordAgain},
        {"f_strRegisterEMail", email},
        {"f_strAreaCode", "TW"},
        {"f_strGuid", guid},
        {"f_strRegisterCode", registerCode},
    };
    Submit(FormRequest(ReadSetting(SettingXML::TAG_REGISTER_URL), form, {RefererOf(SettingXML::TAG_REFER_URL)}),
           ReadMemberAnswer, callbacks, "OnRegisterReponse");
}

void NetComp::RegisterNickname(std::int32_t avatar, const Text& nickname, const LuaRef& callbacks) const
{
    using enum Tezzo::TextEncodingType;

    const Text code = m_firstStage ? m_firstStage->GetLoginCode() : m_nicknameCode;
    const HttpReqElement::Variables form = {
        {"f_nAvatraNo", std::to_string(avatar)},
        {"f_strNickname", Tezzo::ConvertString(nickname, Big5, Utf8)},
    };
    Submit(FormRequest(FormatAddress(SettingXML::TAG_NICKNAME_REGISTER_URL, FormEncode(code)), form,
                       {RefererOf(SettingXML::TAG_NICKNAME_REFER_URL)}),
           ReadNicknameAnswer, callbacks, "OnRegisterNicknameReponse");
}

void NetComp::RequestRandomNickname(const LuaRef& callbacks) const
{
    Submit({.url = ReadSetting(SettingXML::TAG_RANDOM_NICKNAME_URL)}, ReadNicknameProposal, callbacks,
           "OnRegisterRandomNicknameReponse");
}

} // namespace Kestrin
