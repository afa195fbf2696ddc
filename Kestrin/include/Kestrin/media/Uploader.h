#pragma once

#include <Engine/Image.h>

#include <string>

/// Sends the picture that goes with a player's issue. Nobody hears how the upload ends. GL thread only.
class Uploader
{
public:
    /// Sends the file once the log-in code has come. It replaces one that still waits.
    static void UploadImage(const std::string& path, const std::string& issueId);

    /// Empty for a file that cannot be read.
    static std::string GetImageBase64(const std::string& path);

private:
    static void DoUploadImage(const std::string& code);

    static inline Engine::Bytes m_tempImageData;
    static inline bool m_isWaitLcForUpLoad = false;
    static inline std::string m_issueId;
};
