// The placement a newly queued picture gets, from its size (its header alone, orientation
// applied) and the screen's.
#include <windows.h>

#include "app/QueueEditor.h"
#include "platform/Handles.h"
#include "wallpaper/QueuePicking.h"
#include "wallpaper/picture/PictureFile.h"

int CQueueEditor::DefaultPlacement(const std::wstring& path) const
{
    const picture::Size size = picture::ShownSizeOfFile(path);
    platform::WindowDC dc(m_dialog);
    return wallpaper::DefaultPlacementFor(size.width, size.height,
                                          static_cast<uint32_t>(GetDeviceCaps(dc.Get(), HORZRES)),
                                          static_cast<uint32_t>(GetDeviceCaps(dc.Get(), VERTRES)));
}
