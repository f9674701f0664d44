// The placement a newly queued picture gets, from its size (its header alone, orientation
// applied) and the screen's.
#include <windows.h>

#include "app/QueueEditor.h"
#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "wallpaper/QueuePicking.h"
#include "wallpaper/picture/PictureFile.h"

namespace {

constexpr ULONGLONG kAnswerEveryMs = 50;

} // namespace

std::vector<settings::QueueEntry> CQueueEditor::WithDefaultPlacements(const std::vector<std::u16string>& paths) const
{
    platform::WindowDC dc(m_dialog);
    const auto screenWidth = static_cast<uint32_t>(GetDeviceCaps(dc.Get(), HORZRES));
    const auto screenHeight = static_cast<uint32_t>(GetDeviceCaps(dc.Get(), VERTRES));
    std::vector<settings::QueueEntry> entries;
    entries.reserve(paths.size());
    ULONGLONG answered = GetTickCount64();
    for (const std::u16string& path : paths) {
        const picture::Size size = picture::ShownSizeOfFile(platform::ToWide(path));
        entries.push_back({path, wallpaper::DefaultPlacementFor(size.width, size.height, screenWidth, screenHeight)});
        // Thousands of headers take seconds (each file opened, under Wine well over a
        // millisecond): messages other threads and programs send the dialog are answered
        // meanwhile, so that it never looks hung. Posted input waits; nothing can start a second
        // edit of the queue before this one is done.
        if (GetTickCount64() - answered >= kAnswerEveryMs) {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            answered = GetTickCount64();
        }
    }
    return entries;
}
