#pragma once

#include <Engine/Immortal.h>
#include <Engine/Watchable.h>

namespace Engine
{

/// The purges of a renderer's caches. The headless engine caches nothing, so it only announces them to whoever
/// watches. GL thread only.
class Caches : public Immortal<Caches>, public Watchable
{
public:
    void PurgeSkeletalAnimations() const { Announce("PurgeSkeletalAnimations"); }
    void PurgeBitmapFonts() const { Announce("PurgeBitmapFonts"); }
    void PurgeFontAtlases() const { Announce("PurgeFontAtlases"); }
    void PurgeSceneFiles() const { Announce("PurgeSceneFiles"); }
    void PurgeUnusedSpriteFrames() const { Announce("PurgeUnusedSpriteFrames"); }
    void PurgeUnusedTextures() const { Announce("PurgeUnusedTextures"); }
    void PurgeFilePaths() const { Announce("PurgeFilePaths"); }

    /// For when memory runs low.
    void PurgeAll() const { Announce("PurgeAll"); }

    /// For when the picture file of a texture has changed.
    void ReloadTexture(const std::string& path) const { Announce("ReloadTexture", path); }
};

} // namespace Engine
