// The test pictures that only the crash marker's test program reads: the signature, then a kind
// byte, then the colour (blue, green, red). Each is 64 x 48 pixels of its colour.
#pragma once

#include <cstddef>

namespace test_picture {

inline constexpr char kSignature[] = "QuillonTestPicture";
inline constexpr size_t kSignatureSize = sizeof(kSignature) - 1;
inline constexpr size_t kFileSize = kSignatureSize + 4; // at least: padding may follow

inline constexpr char kFaults = 'F'; // faults on purpose while decoding (a write to address 0)
// Faults the same way once a holding decoding of the same process has begun (or after 10 s), so
// that another picture is being decoded at the moment of the fault.
inline constexpr char kFaultsBesideAHold = 'B';
inline constexpr char kHolds = 'H';  // decodes once the test lets it (at once when it does not ask)

inline constexpr unsigned kWidth = 64;
inline constexpr unsigned kHeight = 48;

// A holding decoder waits while this event exists and is not set...
inline constexpr wchar_t kReleaseEvent[] = L"QuillonTestRelease";
// ...after writing a DWORD 1 under this key, named by its process id in decimal.
inline constexpr wchar_t kDecodingKey[] = L"Software\\Quillon Test\\Decoding";

} // namespace test_picture
