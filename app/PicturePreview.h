// CPicturePreview: one picture preview, its owner-drawn thumbnail control and its width, height and
// type labels; it is told which picture to show and draws it in its control's own paint.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DataExchange.h"
#include "platform/Dialog.h"

namespace picture {
struct Pixels;
}

class CPicturePreview {
public:
    // The thumbnail control and its three labels.
    struct Controls {
        int thumbnail;
        int widthLabel;
        int heightLabel;
        int typeLabel;
    };

    explicit CPicturePreview(const Controls& controls) : m_controls(controls) {}
    CPicturePreview(const CPicturePreview&) = delete;
    CPicturePreview& operator=(const CPicturePreview&) = delete;

    // Binds the thumbnail and the labels, as part of the dialog's data exchange.
    void Exchange(platform::CDataExchange& dx);

    // The picture to show: nothing while its list is empty (a white area, the labels as they
    // are), an empty path while the list has no selection (bare captions). Sets the labels from
    // the file's header now and leaves the thumbnail to the control's next paint.
    // Before the dialog is first shown (while it opens the folder tree along the folder last
    // browsed, each level's listing selects a picture) the picture is only noted, and read when
    // ShowNoted is called.
    void Show(const std::optional<std::wstring>& path);
    // The picture noted while the dialog was not shown yet, if any.
    void ShowNoted();

    // True when `item` is this preview's control; it is then drawn.
    bool OnDrawItem(const DRAWITEMSTRUCT& item) const;
    // The preview inside `item` of `dc`: the paint's DC, or a memory DC.
    void PaintContent(HDC dc, const RECT& item) const;

private:
    // What Show found, which the paint draws.
    enum class Content { Blank, CaptionsOnly, Missing, Unreadable, NotAPicture, Picture };

    // The thumbnail of `path` at exactly `width` x `height`, over white; false when the picture does
    // not decode (`pixels` unspecified then). Every thumbnail the preview draws comes from here.
    static bool MakeThumbnail(const std::wstring& path, int width, int height, picture::Pixels& pixels);
    // What Show does once the dialog is shown: the header read, the labels set, a repaint asked.
    // By value: ShowNoted hands it the note that it clears.
    void Read(std::optional<std::wstring> path);
    void SetLabels(const std::wstring& width, const std::wstring& height, const std::wstring& type) const;

    Controls m_controls;
    platform::CWnd m_thumbnail;
    platform::CWnd m_widthLabel;
    platform::CWnd m_heightLabel;
    platform::CWnd m_typeLabel;

    // What Show was given while the dialog was not shown yet.
    std::optional<std::optional<std::wstring>> m_noted;
    Content m_content = Content::Blank;
    std::wstring m_path;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
