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
    void Show(const std::optional<std::wstring>& path);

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
    void SetLabels(const std::wstring& width, const std::wstring& height, const std::wstring& type) const;

    Controls m_controls;
    platform::CWnd m_thumbnail;
    platform::CWnd m_widthLabel;
    platform::CWnd m_heightLabel;
    platform::CWnd m_typeLabel;

    Content m_content = Content::Blank;
    std::wstring m_path;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
