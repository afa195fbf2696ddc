// The picture that a player must read after a suspicious denial.

#include <Kestrin/net/NetComp.h>

#include <Kestrin/core/utils/Decimal.h>

#include <Engine/FileSystem.h>
#include <Engine/Image.h>
#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

using enum VerifyCodeModel::VERIFY_STATE;

constexpr char PICTURE_FILE[] = "verifyCode.png";
constexpr char VERIFY_FAILED[] = "verifyCode OnConnectFailed";
constexpr std::uint32_t DENIED_WRONG_ANSWER = 29;

// Builds the RGBA bytes row by row from the top left, four for each pixel, so the buffer ends at
// width * height * 4 bytes. A dark pixel becomes 0, 0, 0, 255 and a light one 255, 255, 255, 255.
Engine::Image DrawPicture(const VerifyCodeModel& model)
{
    constexpr std::uint8_t FULL = 255;

    Engine::Bytes pixels;
    for (std::size_t row = 0; row < model.PICTURE_HEIGHT; ++row)
        for (std::size_t column = 0; column < model.PICTURE_WIDTH; ++column)
        {
            const std::uint8_t shade = model.IsDark(row, column) ? 0 : FULL;
            pixels.insert(pixels.end(), {shade, shade, shade, FULL});
        }
    return Engine::Image::FromRgba(std::move(pixels), model.PICTURE_WIDTH, model.PICTURE_HEIGHT).value();
}

} // namespace

// The verifier calls this from inside its own `MainProcess`, and `AwaitPicture` reads `m_verifier`
// again afterwards, so the verifier must not be destroyed here.
void NetComp::ConnectFailedWithHSServer()
{
    Fail(STATE_CONNECT_FAILED, "ConnectFailedWithHSServer");
}

void NetComp::StartVerification()
{
    SettingProblem problem;
    const std::optional<std::uint16_t> port = problem.Decimal<std::uint16_t>(SettingXML::TAG_VERIFY_PORT);
    // Without a usable port no verifier is created, and the sentence in `problem` becomes the
    // failure text.
    if (!port)
        return Fail(STATE_CONNECT_FAILED, problem.GetSentence());
    std::vector<VerifyConnectEntry> servers = {{ReadSetting(SettingXML::TAG_VERIFY_IP_1), *port},
                                               {ReadSetting(SettingXML::TAG_VERIFY_IP_2), *port}};
    m_verifier = std::make_unique<VerifyCodeModel>(this, std::move(servers));
    // Puts the model into VERIFY_STATE_START; in VERIFY_STATE_INITIAL its `MainProcess` would
    // never begin to connect.
    m_verifier->Reset();
}

void NetComp::AwaitPicture()
{
    m_verifier->MainProcess();
    // Must be read directly after `MainProcess`: the next call resets VERIFY_STATE_ALL_FAILED to
    // the start, and the failure would go unseen.
    if (m_verifier->GetState() == VERIFY_STATE_ALL_FAILED || m_verifier->IsConnectionLost())
        return Fail(STATE_CONNECT_FAILED, VERIFY_FAILED);
    if (m_verifier->GetState() != VERIFY_STATE_PICTURE_READY)
        return;

    // The file has to exist before the script hears of its path.
    const Text path = ConvertVerifyCodeToImageAndWriteToFile();
    CallScriptMethod(m_callbacks, "OnAccessDenied", m_accessDenyReason.load(), true, path);
    FollowWith(STATE_VERIFY_CODE_INPUT);
}

void NetComp::AwaitVerdict()
{
    // An answer that found the connection closed has started over.
    if (m_verifier->GetState() < VERIFY_STATE_PICTURE_READY)
        return AwaitPicture();

    m_verifier->MainProcess();
    if (m_verifier->GetState() == VERIFY_STATE_REJECTED)
    {
        // Replaces the reason of the first denial; `AwaitPicture` passes this value to
        // `OnAccessDenied` when the next picture arrives.
        m_accessDenyReason = DENIED_WRONG_ANSWER;
        m_state = STATE_ACCESS_DENIED;
    }
    else if (m_verifier->GetState() == VERIFY_STATE_RESULT_READY)
    {
        const VerifyCodeModel::Result& result = m_verifier->GetResult();
        m_parameters.m_checkKey = result.checkKey;
        // The head takes slot 0 and the ticket follows from slot 1, so `verification` needs one
        // element more than the ticket has.
        m_transferRequest.verification[0] = result.head;
        std::ranges::copy(result.ticket, m_transferRequest.verification + 1);
        m_state = STATE_ACCOUNT_LOGIN;
    }
    else if (m_verifier->IsConnectionLost())
        Fail(STATE_CONNECT_FAILED, VERIFY_FAILED);
}

/// Returns the file's path. Throws when it cannot be written, since an older picture would be shown in its place.
NetComp::Text NetComp::ConvertVerifyCodeToImageAndWriteToFile() const
{
    const Text path = Engine::FileSystem::Instance().GetWritablePath() + PICTURE_FILE;
    // Dropping alpha loses nothing, since `DrawPicture` makes each pixel opaque.
    if (!DrawPicture(*m_verifier).Save(path, Engine::Image::Alpha::DROP))
        Tezzo::Report::Fail("ConvertVerifyCodeToImageAndWriteToFile", "Cannot write the picture")
            .Detail("  path: %s", path)
            .Throw(Tezzo::Exception::FUNCTION_FAILED);
    return path;
}

} // namespace Kestrin
