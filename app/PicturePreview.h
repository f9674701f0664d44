// CPicturePreview: one picture preview, its owner-drawn thumbnail control and its width, height and
// type labels; it is told which picture to show and draws it in its control's own paint. The
// thumbnail is made once per selection, on a worker thread, and kept; a paint only draws it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/Thumbnails.h"
#include "calendar/PreviewRules.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"

class CPicturePreview {
public:
    // The thumbnail control and its three labels.
    struct Controls {
        int thumbnail;
        int widthLabel;
        int heightLabel;
        int typeLabel;
    };

    // `thumbnails` are shared with the other preview: a picture of the queue is often the one
    // the folder shows.
    CPicturePreview(const Controls& controls, app::ThumbnailCache& thumbnails);
    CPicturePreview(const CPicturePreview&) = delete;
    CPicturePreview& operator=(const CPicturePreview&) = delete;

    // Binds the thumbnail and the labels, as part of the dialog's data exchange.
    void Exchange(platform::CDataExchange& dx);

    // The picture to show: nothing while its list is empty (a white area, the labels as they
    // are), an empty path while the list has no selection (bare captions). Sets the labels from
    // the file's header now. The thumbnail is the one kept for the file as it is, or made by the
    // worker: when that takes more than a moment (kThumbnailPatience), the selection shows its
    // labels and a white area, and the thumbnail when it is made (OnThumbnailMade).
    // Before the dialog is first shown (while it opens the folder tree along the folder last
    // browsed, each level's listing selects a picture) the picture is only noted, and read when
    // ShowNoted is called.
    void Show(const std::optional<std::wstring>& path);
    // The picture noted while the dialog was not shown yet, if any.
    void ShowNoted();

    // The worker made a thumbnail that this preview asked for (the message the worker posts to
    // the dialog names the preview's thumbnail control): kept, and drawn when it is still the
    // selection's.
    void OnThumbnailMade();
    int ThumbnailControl() const { return m_controls.thumbnail; }

    // How long a selection waits for its thumbnail before the dialog goes on without it.
    static constexpr int kThumbnailPatienceMs = 50;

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
    // The thumbnail of the picture read, kept or asked of the worker.
    void FindThumbnail();
    void Repaint() const;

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

    app::ThumbnailCache& m_thumbnails;
    // Where the thumbnail goes in the control, and what it shows; null while it is being made.
    calendar::Thumbnail m_fit;
    app::ThumbnailPixels m_shown;
    // The selection's request to the worker; a thumbnail of another ticket is not shown.
    uint32_t m_ticket = 0;
    // Where the worker tells that a thumbnail is made: set once, before the first request.
    HWND m_dialog = nullptr;
    // Declared last: its thread ends before the fields it reads go.
    app::ThumbnailWorker m_worker;
};
