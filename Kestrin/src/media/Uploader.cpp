#include <Kestrin/media/Uploader.h>

#include <Kestrin/core/Environment.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Kestrin/files/ResourceManager.h>
#include <Kestrin/media/AvatarPicture.h>
#include <Kestrin/net/NetComp.h>
#include <Tezzo/Sprintf.h>

using namespace Kestrin;

void Uploader::UploadImage(const std::string& path, const std::string& issueId)
{
    m_tempImageData = ReadPicture(path);
    m_issueId = issueId;
    m_isWaitLcForUpLoad = true;
    if (const auto net = FindComp<NetComp>())
        net->QueryLcEncode("UploadImage", DoUploadImage);
}

void Uploader::DoUploadImage(const std::string& code)
{
    if (!std::exchange(m_isWaitLcForUpLoad, false) || m_tempImageData.empty() || code.empty())
        return;

    const std::string image = PictureToBase64(std::exchange(m_tempImageData, {}));
    if (const auto requests = FindComp<ResourceManager>())
        requests->LoadHttpRequest(
            MakeUploadPost(ReadSetting(SettingXML::TAG_UPLOAD_ISSUE_PICTURE),
                           Tezzo::Sprintf("issuesId=%s&image=%s", PercentEncode(m_issueId), image)));
}

std::string Uploader::GetImageBase64(const std::string& path)
{
    return PictureToBase64(ReadPicture(path));
}
