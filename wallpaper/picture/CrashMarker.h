// A picture whose decoding ends the program is not decoded again: while a picture is decoded, the
// run marks it in the profile, and the next start reads the marks of a run that ended without
// reaching its normal end, by the rules of CrashMarkerRules.h: a fault that the run's own handler
// saw while the picture was decoded lists it at once; an end that no handler saw strikes every
// picture that was being decoded, and a second strike on the same file lists it; the end of the
// session counts against nothing, and a copy that still runs keeps its marks. A listed picture is
// tried again once its file changes (size or last write time), or when the user asks.
#pragma once

#include <cstdint>
#include <string>

namespace picture {

// Whether the picture is listed as unreadable for its file as it is now. A listing whose file
// changed is dropped here. The first call of a run (or the first mark) reads what ended runs left.
bool KnownToCrash(const std::wstring& path);

// Marks the picture as being decoded, by this run and on this thread, for as long as it lives.
// The first mark of a run sets up its record and the fault handler that names the picture whose
// decoding faulted.
class ReadingMark {
public:
    explicit ReadingMark(const std::wstring& path);
    ~ReadingMark();
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

    // The whole picture was decoded (whether or not it gave rows): a strike on it goes, since
    // the decoder ran to its end.
    void DecodedWhole() { m_decodedWhole = true; }

    // For the fault handler, which may not allocate.
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    uint32_t m_fingerprint = 0;
    const ReadingMark* m_outer = nullptr; // a mark this thread held when this one was made
    bool m_decodedWhole = false;
};

// Whether any picture is listed or struck, for the options dialog's retry.
bool AnyUnreadablePictures();
// Forgets the list and every strike: each picture is tried again.
void ForgetUnreadablePictures();

// The session ends (WM_ENDSESSION): whatever this run is decoding when it is ended is not held
// against the picture.
void NoteSessionEnd();
// The run reached its normal end: its record goes.
void EndDecodingRun();

} // namespace picture
