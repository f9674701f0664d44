// The picture of a bitmap button, from the program's resources.
#pragma once

#include <windows.h>

#include "platform/Dialog.h"

namespace app {

// The bitmap is shared (LR_SHARED): the system frees it with the module, so buttons may swap
// pictures as often as they like.
inline void SetButtonBitmap(HWND button, int bitmapId)
{
    HANDLE bitmap = LoadImageW(platform::ResourceModule(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_SHARED);
    SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

} // namespace app
