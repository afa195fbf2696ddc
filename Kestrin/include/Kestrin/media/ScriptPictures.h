#pragma once

#include <Engine/Bytes.h>

#include <string>

namespace luabridge
{
class LuaRef;
}

// The pickers as scripts use them. Each pick is answered once, as `PictureCross` answers it: a pick that the next of
// its kind overtakes is answered as cancelled. GL thread only; the callbacks run there too.

namespace Kestrin
{

/// Saves an avatar picture as "Avatar/ACCOUNT_N.png", where N counts up through the run. Returns the full path, or the
/// empty text when the bytes are no such picture or the file cannot be written.
std::string SaveImageToFile(int accountId, Engine::ByteView encoded, bool circle);

/// The picked picture is saved as a disc and uploaded as the account's avatar. The script hears of it, or of a cancel,
/// through `callbackTable:PickAndClipImageForLuaCallback(ok, savedPath)`. A pick at another size than an avatar's is
/// refused at once, and a picture that cannot be saved is reported as a failure; each with a warning that says why.
void PickAndClipImageForLua(int width, int height, int accountId, const luabridge::LuaRef& callbackTable, bool flag1,
                            bool flag2);

/// Calls `callback(ok, path, width, height, name)` with what the Java side reports.
void PickImageFromGalleryForLua(bool open, const luabridge::LuaRef& callback);

} // namespace Kestrin
